/*
 * Checks the bytes that texts with markers and placeholders turn into. Each text goes through
 * three steps: placeholders are expanded in place, ParseMarkup separates the plain characters from
 * their colour and flash values, and an encoder appends the codes to a TTxBuffer. Tables of cases
 * compare the result as hex for one line and for two interleaved lines. The remaining tests look
 * at the expansion alone, at long texts, at a NUL character and at a buffer already in use.
 */
#include <gtest/gtest.h>

#include <string>

#include "Encoder.h"
#include "HexBytes.h"

namespace {

using namespace std::string_literals;

// Takes a copy because the expansion changes the string. It has to come before ParseMarkup, so
// that there is a colour and flash value for each expanded character.
std::string EncodeOne(std::string line) {
  ExpandSingleLine(line);
  const TMarkupResult m = ParseMarkup(line);
  TTxBuffer buf;
  EncodeSingleLine(buf, m.Plain, m.Colour, m.Flash);
  return buf.Bytes();
}

// Each line is expanded and parsed on its own; they meet only in the encoder, which takes both
// sets of values.
std::string EncodeTwo(std::string line1, std::string line2) {
  ExpandDoubleLine(line1);
  ExpandDoubleLine(line2);
  const TMarkupResult m1 = ParseMarkup(line1);
  const TMarkupResult m2 = ParseMarkup(line2);
  TTxBuffer buf;
  EncodeDoubleLine(buf, m1.Plain, m2.Plain, m1.Colour, m1.Flash, m2.Colour, m2.Flash);
  return buf.Bytes();
}

struct TOneLineCase {
  const char* name;
  std::string line;
  const char* hex;
};

void PrintTo(const TOneLineCase& c, std::ostream* os) { *os << c.name; }

class SingleLineTest : public ::testing::TestWithParam<TOneLineCase> {};

TEST_P(SingleLineTest, Encodes) { EXPECT_EQ(Hex(EncodeOne(GetParam().line)), GetParam().hex); }

// A text starts with 17, which also switches back to red, as in "^G^A^R^B": 17 05 41 17 42. 0F
// turns flashing on and off, comes before a colour code due at the same character, and is sent
// once more if the text ends flashing. A line with nothing but markers gives no bytes, not even
// the start code.
INSTANTIATE_TEST_SUITE_P(
    Lines, SingleLineTest,
    ::testing::Values(TOneLineCase{"Plain", "Hi", "17 48 69"},
                      TOneLineCase{"StartCodeBeforeGreen", "^G^A", "17 05 41"},
                      TOneLineCase{"FlashOnOff", "^F^AB^F^C", "17 0F 41 42 0F 43"},
                      TOneLineCase{"FlashBeforeColourAndClosed", "^Y^^F^Hi", "17 0F 06 48 69 0F"},
                      TOneLineCase{"BackToRed", "^G^A^R^B", "17 05 41 17 42"},
                      TOneLineCase{"OnlyMarkers", "^G^^F^", ""},
                      TOneLineCase{"Empty", "", ""},
                      TOneLineCase{"TimeInGreen", "^G^|TIME|", "17 05 16"},
                      TOneLineCase{"Date", "|DATE|", "17 15"},
                      TOneLineCase{"TimeTakenFirst", "|TIME|DATE|", "17 16 44 41 54 45 7C"},
                      TOneLineCase{"LowerCasePlaceholder", "|time|",
                                   "17 7C 74 69 6D 65 7C"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TTwoLineCase {
  const char* name;
  std::string line1, line2;
  const char* hex;
};

void PrintTo(const TTwoLineCase& c, std::ostream* os) { *os << c.name; }

class DoubleLineTest : public ::testing::TestWithParam<TTwoLineCase> {};

TEST_P(DoubleLineTest, Interleaves) {
  EXPECT_EQ(Hex(EncodeTwo(GetParam().line1, GetParam().line2)), GetParam().hex);
}

// Characters alternate between the lines, and the shorter line is filled up with blanks. In
// WorkedExample, 17 41 is the start and A, 0F 58 0F a flashing X, 42 20 B with a blank, and 05 43
// 20 a green C with a blank. Both lines share one colour and flash state, so a code is repeated
// whenever the lines differ, as in SharedColourState.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DoubleLineTest,
    ::testing::Values(
        TTwoLineCase{"WorkedExample", "AB^G^C", "^F^X", "17 41 0F 58 0F 42 20 05 43 20"},
        TTwoLineCase{"SameLength", "AB", "CD", "17 41 43 42 44"},
        TTwoLineCase{"Line2Shorter", "ABC", "D", "17 41 44 42 20 43 20"},
        TTwoLineCase{"Line1EmptyTakesLine2Colours", "", "^G^XY", "17 05 20 58 20 59"},
        TTwoLineCase{"BothEmpty", "", "", ""},
        TTwoLineCase{"BothOnlyMarkers", "^G^", "^F^", ""},
        TTwoLineCase{"FlashOnLine1Only", "^F^AB", "CD", "17 0F 41 0F 43 0F 42 0F 44"},
        TTwoLineCase{"SharedColourState", "AB", "^G^CD", "17 41 05 43 17 42 05 44"},
        TTwoLineCase{"TimeFiveCodes", "|TIME|", "AB", "17 16 41 16 42 16 20 16 20 16 20"},
        TTwoLineCase{"EndsFlashing", "A", "^F^B", "17 41 0F 42 0F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Expand, Codes) {
  std::string s = "a|DATE|b|TIME|c|DATE|";
  ExpandSingleLine(s);
  // The literals are split because a hex escape would take a following "b" or "c" as another
  // digit.
  EXPECT_EQ(s, "a\x15" "b\x16" "c\x15"s);

  s = "|DATE||TIME|";
  ExpandDoubleLine(s);
  // For two lines a date becomes nine codes and a time five, instead of one each.
  EXPECT_EQ(s, std::string(9, '\x15') + std::string(5, '\x16'));

  s = "|TIME|DATE|";  // the time is taken first; no date is left
  ExpandDoubleLine(s);
  EXPECT_EQ(s, std::string(5, '\x16') + "DATE|");

  // Placeholders are matched in upper case only; others stay as text.
  s = "|Time| |date|";
  ExpandSingleLine(s);
  EXPECT_EQ(s, "|Time| |date|");

  s.clear();
  ExpandDoubleLine(s);
  EXPECT_EQ(s, "");
}

TEST(Expand, LongTwoLineDateIsSentWhole) {
  // 238 letters and two dates: 250 characters that expand to 256.
  std::string line = std::string(119, 'a') + "|DATE|" + std::string(119, 'b') + "|DATE|";
  ASSERT_EQ(line.size(), 250u);
  // 238 + 2 * 9 = 256, one more than a byte can count.
  ExpandDoubleLine(line);
  ASSERT_EQ(line.size(), 256u);
  const TMarkupResult m = ParseMarkup(line);
  TTxBuffer buf;
  EncodeDoubleLine(buf, m.Plain, "", m.Colour, m.Flash, {}, {});
  // Start code, then every character of line 1 followed by a blank.
  EXPECT_EQ(buf.Length(), 1 + 2 * 256);
  EXPECT_EQ(static_cast<unsigned char>(buf.Bytes().back()), 0x20);
  // The byte before the final blank is the last date code, so the end of the line was not cut off.
  EXPECT_EQ(static_cast<unsigned char>(buf.Bytes()[buf.Length() - 2]), 0x15);
}

TEST(Encode, TextWithNulStopsThere) {
  // The length is given because the constructor would otherwise stop at the NUL itself.
  const std::string plain("A\0B", 3);
  TTxBuffer buf;
  EncodeSingleLine(buf, plain, {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Hex(buf.Bytes()), "17 41");
}

// The buffer keeps its first byte, and the second text gets its own 17 although the first ended in
// red.
TEST(Encode, AppendsToWhatIsThere) {
  TTxBuffer buf;
  buf.AppendByte(0x1E);
  const TMarkupResult m = ParseMarkup("^F^x");
  EncodeSingleLine(buf, m.Plain, m.Colour, m.Flash);
  EncodeSingleLine(buf, m.Plain, m.Colour, m.Flash);
  // Each text starts afresh at red and steady.
  EXPECT_EQ(Hex(buf.Bytes()), "1E 17 0F 78 0F 17 0F 78 0F");
}

}  // namespace
