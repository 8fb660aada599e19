/*
 * Covers the 32-slot schedule table: how a slot is classified and shown, how the table is written
 * as text and parsed back, and how the file functions report failure. Parsing tests fill the table
 * with AllEmpty first, because its 99s tell an untouched slot from one the parser set to zeros.
 * The optional count passed to the readers tells how many slots were completed, also when they
 * throw.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "Errors.h"
#include "InChild.h"
#include "Schedule.h"
#include "TempDir.h"

namespace {

using namespace std::string_literals;

// Month and Hour must both be 99 for a slot to count as empty; a slot of six zeros is a dated one.
TScheduleTable AllEmpty() {
  TScheduleTable t{};
  for (auto& s : t) s.Month = s.Hour = 99;
  return t;
}

// Compares every field, so a field added to the slot must be added here too, or the tests would
// miss differences in it.
bool Same(const TScheduleSlot& a, const TScheduleSlot& b) {
  return a.Month == b.Month && a.Day == b.Day && a.Year == b.Year && a.Hour == b.Hour &&
         a.Minute == b.Minute && a.MsgNum == b.MsgNum;
}

// Looks at the global table itself, so it would fail if an earlier test in the same process had
// filled it. The other tests here use local tables.
TEST(ScheduleSlots, StartAllZero) {
  for (const auto& s : ScheduleSlots) EXPECT_TRUE(Same(s, TScheduleSlot{}));
}

// Month 99 with another hour means every day, while hour 99 with another month (slot 5) is still
// dated. Numbers are padded to two digits and never cut. The dated form has a blank after Msg#:
// and the everyday form has none.
TEST(SlotLines, Patterns) {
  struct {
    int k;
    TScheduleSlot s;
    TSlotKind kind;
    const char* line;
  } cases[] = {
      {0, {99, 0, 0, 99, 0, 0}, TSlotKind::Empty, "00 - Nothing in Slot"},
      {3, {12, 25, 97, 8, 30, 5}, TSlotKind::Dated, "03 - Date: 12/25/97, Time: 08:30, Msg#: 05"},
      {12, {99, 1, 97, 17, 5, 12}, TSlotKind::EveryDay, "12 - Everyday, Time: 17:05, Msg#:12"},
      {31, {7, 1, 1, 23, 59, 255}, TSlotKind::Dated, "31 - Date: 07/01/01, Time: 23:59, Msg#: 255"},
      {4, {0, 0, 0, 0, 0, 0}, TSlotKind::Dated, "04 - Date: 00/00/00, Time: 00:00, Msg#: 00"},
      {5, {65535, 1, 2, 99, 4, 6}, TSlotKind::Dated,
       "05 - Date: 65535/01/02, Time: 99:04, Msg#: 06"},
      {6, {99, 7, 7, 0, 0, 255}, TSlotKind::EveryDay, "06 - Everyday, Time: 00:00, Msg#:255"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlotKind(c.s), c.kind) << c.line;
    EXPECT_EQ(SlotLine(c.k, c.s), c.line);
  }
}

// Unlike SlotLine, the file text pads nothing. Slot 20 is empty by its two 99s, yet its day, year,
// minute and message are written and read back unchanged.
TEST(ScheduleText, Writes32CrLfLines) {
  TScheduleTable t = AllEmpty();
  t[3] = {12, 25, 97, 8, 30, 5};
  t[12] = {99, 1, 97, 17, 5, 12};
  t[20] = {99, 25, 97, 99, 30, 5};
  t[31] = {65535, 0, 0, 0, 0, 65535};
  const std::string text = FormatScheduleText(t);
  std::string expected;
  for (int k = 0; k < 32; ++k) {
    if (k == 3) expected += "12 25 97 8 30 5\r\n";
    else if (k == 12) expected += "99 1 97 17 5 12\r\n";
    else if (k == 20) expected += "99 25 97 99 30 5\r\n";
    else if (k == 31) expected += "65535 0 0 0 0 65535\r\n";
    else expected += "99 0 0 99 0 0\r\n";
  }
  EXPECT_EQ(text, expected);

  TScheduleTable back{};
  int read = -1;
  ParseScheduleText(text, back, &read);
  EXPECT_EQ(read, 32);
  for (int k = 0; k < 32; ++k) EXPECT_TRUE(Same(back[k], t[k])) << k;
}

TEST(ScheduleText, ReadsAStreamOfNumbers) {
  TScheduleTable t = AllEmpty();
  int read = -1;

  // Empty text: 32 dated slots of six zeros.
  ParseScheduleText("", t, &read);
  EXPECT_EQ(read, 32);
  for (const auto& s : t) EXPECT_TRUE(Same(s, TScheduleSlot{}));

  // Short lines take numbers from the next; the 7th of a line is skipped.
  t = AllEmpty();
  // Slot 0 takes 1 2 3 from the first line and 4 5 6 from the second; the 7 is dropped with the
  // rest of that line, so slot 1 starts at 8.
  ParseScheduleText("1 2 3\r\n4 5 6 7\r\n8 9 10 11 12 13\r\n", t);
  EXPECT_TRUE(Same(t[0], {1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(Same(t[1], {8, 9, 10, 11, 12, 13}));
  EXPECT_TRUE(Same(t[2], TScheduleSlot{}));

  // Signs, low 16 bits, tabs and other control characters as blanks, LF and CR line ends.
  t = AllEmpty();
  // Values keep their low 16 bits: -1 becomes 65535, -65535 becomes 1, and 70000 becomes 70000 -
  // 65536 = 4464. The words after the sixth number are skipped, not taken as bad tokens.
  ParseScheduleText("-1 +7 65536 65537 -65535 70000 junk after\n\t1\x01 2 3 4 5 6\r7 8 9 10 11 12", t);
  EXPECT_TRUE(Same(t[0], {65535, 7, 0, 1, 1, 4464}));
  EXPECT_TRUE(Same(t[1], {1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(Same(t[2], {7, 8, 9, 10, 11, 12}));
  EXPECT_TRUE(Same(t[3], TScheduleSlot{}));

  // 0x1A ends the file: what follows it is not read.
  t = AllEmpty();
  // The literal is split so that the 7 does not become part of the hex escape.
  ParseScheduleText("1 2 3 4 5 6\r\n\x1A" "7 8 9 10 11 12\r\n", t);
  EXPECT_TRUE(Same(t[0], {1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(Same(t[1], TScheduleSlot{}));

  // Everything after the 32nd slot is ignored, even a bad token.
  std::string many;
  for (int k = 0; k < 32; ++k) many += std::to_string(k) + " 1 2 3 4 5\r\n";
  many += "bad\r\n";
  ParseScheduleText(many, t, &read);
  EXPECT_EQ(read, 32);
  EXPECT_EQ(t[31].Month, 31);
}

// A token must be a number as a whole; 12a is not read as 12. The bad token is the third field of
// slot 4, after 1 and 2 were read, and the slot must still be empty: a slot is stored only once
// all six numbers are in.
TEST(ScheduleText, BadTokenStopsAtItsSlot) {
  const char* bad[] = {"12a", "a", "-", "+", "1-2", "0x10", "1.5"};
  for (const char* token : bad) {
    TScheduleTable t = AllEmpty();
    std::string text;
    for (int k = 0; k < 4; ++k) text += "1 2 3 4 5 " + std::to_string(k) + "\r\n";
    text += "1 2 "s + token + " 4 5 6\r\n7 7 7 7 7 7\r\n";
    int read = -1;
    try {
      ParseScheduleText(text, t, &read);
      FAIL() << token << ": no error";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), "Invalid numeric input");
    }
    EXPECT_EQ(read, 4) << token;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Same(t[k], {1, 2, 3, 4, 5, static_cast<std::uint16_t>(k)}));
    // The slot of the bad token and all later ones are left as they were.
    for (int k = 4; k < 32; ++k) EXPECT_EQ(SlotKind(t[k]), TSlotKind::Empty) << token << " " << k;
  }
}

TEST(ScheduleFile, WriteReadAndFailures) {
  TTempDir dir;
  const std::string path = dir.File("plan.sct");
  TScheduleTable t = AllEmpty();
  t[0] = {1, 2, 3, 4, 5, 6};
  WriteScheduleFile(path, t);
  // The first line is 13 bytes with its CR LF and the second 15, hence 28.
  EXPECT_EQ(TTempDir::Read(path).substr(0, 28), "1 2 3 4 5 6\r\n99 0 0 99 0 0\r\n");
  TScheduleTable back = AllEmpty();
  int read = 0;
  ReadScheduleFile(path, back, &read);
  EXPECT_EQ(read, 32);
  EXPECT_TRUE(Same(back[0], t[0]));
  EXPECT_EQ(dir.EntryCount(), 1u);

  try {
    ReadScheduleFile(dir.File("missing.sct"), back, &read);
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  // The count was 32 from the read before, so a failed open must set it to 0 and not leave the old
  // value.
  EXPECT_EQ(read, 0);
  try {
    WriteScheduleFile(dir.File("none/plan.sct"), t);
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(dir.EntryCount(), 1u) << "no temporary file is left behind";
}

// A named pipe or a device chosen as the schedule file is a file that cannot
// be read: the open neither waits for a writer nor reads a device forever.
TEST(ScheduleFile, APipeOrADeviceIsNotRead) {
  TTempDir dir;
  const std::string fifo = dir.File("plan.sct");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = dir.File("zero.sct");
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero}) {
    SCOPED_TRACE(path);
    // The read runs in a child process so that a blocked open cannot hang the test program itself.
    EXPECT_EQ(OutcomeInChild(
                  [&] {
                    TScheduleTable t = AllEmpty();
                    int read = -1;
                    try {
                      ReadScheduleFile(path, t, &read);
                    } catch (const EFileError&) {
                      // The parent cannot see the child's variables, so the count is checked here,
                      // and a wrong one leaves as a different message that fails the comparison.
                      if (read != 0) throw std::runtime_error("slots read: " + std::to_string(read));
                      throw;
                    }
                  },
                  5),
              "File access denied");
  }
}

}  // namespace
