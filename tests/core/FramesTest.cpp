/*
 * Checks, byte for byte, the frames that the builders put into a TTxBuffer: message lists, scroll
 * and flash settings, date and time, and the 32-slot schedule. Blocks verifies and strips the
 * fixed head and end of a message frame, so the parameterized cases list only block bytes. Several
 * tests reuse one buffer, and so depend on each build starting from an empty one.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Frames.h"
#include "HexBytes.h"

namespace {

using namespace std::string_literals;

// The message frame of `lines` to sign 0 as message 1, without its head
// (04 07 30 30 30 0A 30 31) and end byte.
std::string Blocks(const std::vector<std::string>& lines) {
  TTxBuffer buf;
  TBlock send;
  // EXPECT_ is needed here because ASSERT_ returns without a value, which a function returning a
  // string cannot do. An empty list gives a 9-byte frame, so an empty string is returned.
  EXPECT_TRUE(BuildMessageFrame(buf, lines, 0, 1, send));
  const std::string frame = buf.Bytes();
  EXPECT_EQ(Hex(frame.substr(0, 8)), "04 07 30 30 30 0A 30 31");
  EXPECT_EQ(frame.back(), '\x12');
  return Hex(frame.substr(8, frame.size() - 9));
}

// The first block is 1E for Open, 17 48 49 for red HI, 10 10 for two pauses and 02 for Centered;
// the leading ^R^ adds no second 17. The Scroll block has no mode code and no centring byte. The
// length is 8 + 7 + 4 + 1 = 20.
TEST(MessageFrame, WorkedExample) {
  TTxBuffer buf;
  TBlock send;
  ASSERT_TRUE(BuildMessageFrame(
      buf, {"Open,Centered,2 Pauses,^R^HI", "Scroll,NotCentered,0 Pauses,^G^OK"}, 5, 3, send));
  EXPECT_EQ(Hex(buf.Bytes()),
            "04 07 30 30 35 0A 30 33 1E 17 48 49 10 10 02 17 05 4F 4B 12");
  EXPECT_EQ(buf.Length(), 20);
}

// A double block sends its lines column by column: AB over CD becomes 41 43 42 44. The 18 before X
// is there because a DoubleScroll came earlier; ScrollFirstNoModeCode shows a Scroll without it.
TEST(MessageFrame, DoubleScrollThenScrollToAllSigns) {
  TTxBuffer buf;
  TBlock send;
  ASSERT_TRUE(BuildMessageFrame(
      buf, {"DoubleScroll,NotCentered,1 Pauses,AB$#$CD", "Scroll,NotCentered,0 Pauses,X"}, 0, 1,
      send));
  EXPECT_EQ(Hex(buf.Bytes()),
            "04 07 30 30 30 0A 30 31 14 17 41 43 42 44 10 18 17 58 12");
}

struct TBlocksCase {
  const char* name;
  std::vector<std::string> lines;
  const char* hex;
};

void PrintTo(const TBlocksCase& c, std::ostream* os) { *os << c.name; }

class MessageBlocksTest : public ::testing::TestWithParam<TBlocksCase> {};

TEST_P(MessageBlocksTest, Encodes) { EXPECT_EQ(Blocks(GetParam().lines), GetParam().hex); }

// The scroll mode carries over between blocks: a second DoubleScroll does not repeat 14, and the
// next Scroll sends 18 even when an Open stands between. A missing second line is padded with
// blanks (41 20). Empty text sends no colour byte, so each effect in EffectCodes takes two bytes,
// the second being 02 when centred and 03 when not. In DoubleJumpDate code 15 fills eight columns,
// with x under the first and blanks under the other seven.
INSTANTIATE_TEST_SUITE_P(
    Lists, MessageBlocksTest,
    ::testing::Values(
        TBlocksCase{"TwoDoubleScrolls",
                    {"DoubleScroll,NotCentered,0 Pauses,A", "DoubleScroll,NotCentered,0 Pauses,B"},
                    "14 17 41 20 17 42 20"},
        TBlocksCase{"OpenKeepsDoubleMode",
                    {"DoubleScroll,NotCentered,0 Pauses,A", "Open,NotCentered,0 Pauses,B",
                     "Scroll,NotCentered,0 Pauses,C"},
                    "14 17 41 20 1E 17 42 03 18 17 43"},
        TBlocksCase{"ScrollFirstNoModeCode", {"Scroll,NotCentered,0 Pauses,A"}, "17 41"},
        TBlocksCase{"OpenTime", {"Open,NotCentered,0 Pauses,|TIME|"}, "1E 17 16 03"},
        TBlocksCase{"OpenCentredEmpty", {"Open,Centered,0 Pauses,"}, "1E 02"},
        TBlocksCase{"UpNeverSendsLine2", {"Up,Centered,0 Pauses,A$#$B"}, "0B 17 41 02"},
        TBlocksCase{"ScrollCentredWordIgnored", {"Scroll,Centered,0 Pauses,A"}, "17 41"},
        TBlocksCase{"UnknownTypeOnlyPauses", {"Marquee,Centered,3 Pauses,abc"}, "10 10 10"},
        TBlocksCase{"EffectCodes",
                    {"Wipe,Centered,0 Pauses,", "Up,Centered,0 Pauses,",
                     "Down,Centered,0 Pauses,", "Jump,Centered,0 Pauses,",
                     "Blink,Centered,0 Pauses,", "DoubleOpen,NotCentered,0 Pauses,",
                     "DoubleUp,NotCentered,0 Pauses,", "DoubleDown,NotCentered,0 Pauses,",
                     "DoubleJump,NotCentered,0 Pauses,"},
                    "1F 02 0B 02 0E 02 09 02 08 02 13 03 0D 03 11 03 0C 03"},
        TBlocksCase{"DoubleJumpDate", {"DoubleJump,Centered,1 Pauses,|DATE|$#$^Y^x"},
                    // The blanks of line 2 are red like the dates above them.
                    "0C 17 15 06 78 17 15 20 15 20 15 20 15 20 15 20 15 20 15 20 15 20 10 02"},
        TBlocksCase{"EmptyList", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageFrame, PauseCountsAndNumberFields) {
  TTxBuffer buf;
  TBlock send;
  ASSERT_TRUE(BuildMessageFrame(buf, {"Blink,NotCentered,255 Pauses,"}, 0, 1, send));
  // The literal is split because a hex escape takes in all hex digits that follow: \x07000 would
  // be one number.
  EXPECT_EQ(buf.Bytes(), "\x04\x07" "000\x0A" "01\x08"s + std::string(255, '\x10') + "\x03\x12");

  // Both number fields are clamped: address 300 is sent as 255, message 40 as 32 and message 0 as
  // 01. With no lines, only the head and 12 remain.
  struct {
    int address, msgNum;
    const char* head;
  } cases[] = {{0, 7, "30 30 30 0A 30 37"},
               {0, 32, "30 30 30 0A 33 32"},
               {300, 40, "32 35 35 0A 33 32"},
               {12, 0, "30 31 32 0A 30 31"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(BuildMessageFrame(buf, {}, c.address, c.msgNum, send));
    EXPECT_EQ(Hex(buf.Bytes()), "04 07 "s + c.head + " 12");
  }
}

TEST(MessageFrame, ListLinesAreNotChanged) {
  const std::vector<std::string> lines = {"Open,NotCentered,0 Pauses,|TIME| |DATE|",
                                          "DoubleOpen,NotCentered,0 Pauses,|TIME|$#$|DATE|"};
  const auto copy = lines;
  TTxBuffer buf;
  TBlock send;
  ASSERT_TRUE(BuildMessageFrame(buf, lines, 0, 1, send));
  EXPECT_EQ(lines, copy);
}

TEST(MessageFrame, NeverHoldsNulFromText) {
  TTxBuffer buf;
  TBlock send;
  // The s suffix keeps the NUL and B in the string. The text stops at the NUL, so B is dropped,
  // but centring byte 03 still follows.
  ASSERT_TRUE(BuildMessageFrame(buf, {"Open,NotCentered,0 Pauses,A\0B"s}, 0, 1, send));
  EXPECT_EQ(Hex(buf.Bytes()), "04 07 30 30 30 0A 30 31 1E 17 41 03 12");
}

// A block of n pauses is 1 + n + 1 bytes (code, pauses, centring); the head
// is 8 bytes and the end byte 1.
std::string PauseBlock(int pauses) {
  return "Blink,NotCentered," + std::to_string(pauses) + " Pauses,";
}

TEST(MessageFrame, SizeLimit) {
  TTxBuffer buf;
  TBlock send;
  // 8 + (1 + 19989 + 1) + 1 = 20000 bytes: fits.
  EXPECT_TRUE(BuildMessageFrame(buf, {PauseBlock(19989)}, 0, 1, send));
  EXPECT_EQ(buf.Length(), 20000);
  EXPECT_EQ(buf.Bytes().back(), '\x12');
  EXPECT_FALSE(buf.TooLarge());

  // One byte more is refused, and nothing is written past the capacity.
  EXPECT_FALSE(BuildMessageFrame(buf, {PauseBlock(19990)}, 0, 1, send));
  EXPECT_TRUE(buf.TooLarge());
  EXPECT_LE(buf.Length(), 20000);
  EXPECT_EQ(buf.Data()[buf.Length()], 0);

  // A huge pause count ends at once instead of counting to two thousand million.
  EXPECT_FALSE(BuildMessageFrame(buf, {"Up,NotCentered,99999999999 Pauses,A"}, 0, 1, send));

  // Many long two-line blocks.
  const std::string big = "DoubleOpen,NotCentered,0 Pauses," + std::string(255, 'a') + "$#$" +
                          std::string(255, 'b');
  // Each block takes 1 + 1 + 510 + 1 = 513 bytes (mode, colour, interleaved text, centring), so 40
  // of them need 20520 and pass the limit.
  EXPECT_FALSE(BuildMessageFrame(buf, std::vector<std::string>(40, big), 0, 1, send));

  // A later successful build clears the mark.
  EXPECT_TRUE(BuildMessageFrame(buf, {big}, 0, 1, send));
  EXPECT_FALSE(buf.TooLarge());
}

// Scroll items are sent as their own digit (item 3 gives 33), flash items as item + 1 (item 0
// gives 31). Address 300 becomes 255 here too.
TEST(SettingsFrames, ScrollAndFlash) {
  struct {
    bool scroll;
    int address, item;
    const char* hex;
  } cases[] = {
      {true, 5, 1, "04 07 30 30 35 1B 48 31 12"},   // Faster
      {true, 0, 3, "04 07 30 30 30 1B 48 33 12"},   // Slowest
      {true, 7, 0, "04 07 30 30 37 1B 48 30 12"},   // Fastest
      {true, 300, 2, "04 07 32 35 35 1B 48 32 12"}, // Slower
      {false, 255, 0, "04 07 32 35 35 1B 43 31 12"},  // Slowest
      {false, 12, 2, "04 07 30 31 32 1B 43 33 12"},   // Fastest
      {false, 1, 1, "04 07 30 30 31 1B 43 32 12"},    // Medium
  };
  TTxBuffer buf;
  for (const auto& c : cases) {
    ASSERT_TRUE(c.scroll ? BuildScrollFrame(buf, c.address, c.item)
                         : BuildFlashFrame(buf, c.address, c.item));
    EXPECT_EQ(Hex(buf.Bytes()), c.hex);
  }
}

// Hour, minute and second follow 1B 45; month, day and two-digit year follow 1B 46. That makes 5 +
// 8 + 8 + 1 = 22 bytes.
TEST(SettingsFrames, DateAndTime) {
  struct {
    int year, month, day, hour, minute, second;
    const char* hex;
  } cases[] = {
      {2001, 3, 9, 14, 5, 7,
       "04 07 30 30 30 1B 45 31 34 30 35 30 37 1B 46 30 33 30 39 30 31 12"},
      {2000, 1, 1, 0, 0, 0,
       "04 07 30 30 30 1B 45 30 30 30 30 30 30 1B 46 30 31 30 31 30 30 12"},
      {1999, 12, 31, 23, 59, 59,
       "04 07 30 30 30 1B 45 32 33 35 39 35 39 1B 46 31 32 33 31 39 39 12"},
  };
  TTxBuffer buf;
  for (const auto& c : cases) {
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    ASSERT_TRUE(BuildDateTimeFrame(buf, t));
    EXPECT_EQ(buf.Length(), 22);
    EXPECT_EQ(Hex(buf.Bytes()), c.hex);
  }
}

// An empty slot, with 99 in Month and Hour, still sends its record of 4 + 6 * 3 = 22 bytes, so the
// frame is 5 + 32 * 22 + 1 = 710. The text appended first must be gone after the build.
TEST(ScheduleFrame, AllEmpty) {
  TScheduleTable slots{};
  for (auto& s : slots) s.Month = s.Hour = 99;
  TTxBuffer send(TTxBuffer::ScheduleCapacity);
  send.AppendText("left over");
  ASSERT_TRUE(BuildScheduleFrame(send, slots, 0));
  std::string expected = "\x04\x07" "000";
  char rec[32];
  for (int k = 0; k < 32; ++k) {
    std::snprintf(rec, sizeof rec, "\x1BM%02d 99 00 00 99 00 00", k);
    expected += rec;
  }
  expected += '\x12';
  EXPECT_EQ(send.Bytes(), expected);
  EXPECT_EQ(send.Length(), 710);
}

// Fields are padded to two digits but never cut. Slot k starts at 5 + k * 22 only while the
// records before it keep to two digits per field, which is why the 255 sits in the last slot.
TEST(ScheduleFrame, RecordsAndAddress) {
  TScheduleTable slots{};
  slots[3] = {12, 25, 97, 8, 30, 5};
  slots[12] = {99, 1, 97, 17, 5, 12};
  slots[31] = {7, 1, 1, 23, 59, 255};
  TTxBuffer send(TTxBuffer::ScheduleCapacity);
  ASSERT_TRUE(BuildScheduleFrame(send, slots, 7));
  const std::string f = send.Bytes();
  EXPECT_EQ(f.substr(0, 5), "\x04\x07" "007");
  // 22 bytes per record; slot 31's is 23 for its message 255.
  EXPECT_EQ(f.size(), 5u + 31 * 22 + 23 + 1);
  EXPECT_EQ(Hex(f.substr(5 + 3 * 22, 22)),
            "1B 4D 30 33 20 31 32 20 32 35 20 39 37 20 30 38 20 33 30 20 30 35");
  EXPECT_EQ(f.substr(5 + 12 * 22, 22), "\x1BM12 99 01 97 17 05 12");
  EXPECT_EQ(f.substr(5, 22), "\x1BM00 00 00 00 00 00 00");
  EXPECT_EQ(f.substr(5 + 31 * 22), "\x1BM31 07 01 01 23 59 255\x12");

  ASSERT_TRUE(BuildScheduleFrame(send, slots, 255));
  EXPECT_EQ(send.Bytes().substr(2, 3), "255");

  // Largest possible: every field 65535.
  TScheduleTable full{};
  // Five-digit fields make each record 4 + 6 * 6 = 40 bytes: 5 + 32 * 40 + 1 = 1286, which must
  // fit ScheduleCapacity.
  for (auto& s : full) s = {65535, 65535, 65535, 65535, 65535, 65535};
  ASSERT_TRUE(BuildScheduleFrame(send, full, 0));
  EXPECT_EQ(send.Length(), 1286);
}

}  // namespace
