/*
 * Checks how ParseMarkup splits a line into plain text and two parallel lists, colour and flash,
 * with one entry for each plain character. Markers such as ^G^ leave no entry themselves; they set
 * the state given to the characters after them. The screen colour table is checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrnGlob.h"

namespace {

struct TMarkupCase {
  const char* name;
  std::string text;
  std::string plain;
  std::vector<std::uint8_t> colour;
  std::vector<std::uint8_t> flash;
};

void PrintTo(const TMarkupCase& c, std::ostream* os) { *os << c.name; }

class ParseMarkupTest : public ::testing::TestWithParam<TMarkupCase> {};

TEST_P(ParseMarkupTest, SplitsPlainTextAndAttributes) {
  const TMarkupCase& c = GetParam();
  const TMarkupResult r = ParseMarkup(c.text);
  EXPECT_EQ(r.Plain, c.plain);
  EXPECT_EQ(r.Colour, c.colour);
  EXPECT_EQ(r.Flash, c.flash);
}

// Text starts red (0) and not flashing. A caret that opens no marker is kept as text and the scan
// moves on by one character, so in ^^G^A the second caret still opens ^G^, and in ^X^Y^ the caret
// after X opens ^Y^. The long lists use parentheses because {9, 0} would be a list of two entries.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseMarkupTest,
    ::testing::Values(
        TMarkupCase{"NoMarkers", "Hi, there", "Hi, there", std::vector<std::uint8_t>(9, 0),
                    std::vector<std::uint8_t>(9, 0)},
        TMarkupCase{"GreenThenRed", "^G^AB^R^C", "ABC", {1, 1, 0}, {0, 0, 0}},
        TMarkupCase{"FlashToggles", "^F^AB^F^C", "ABC", {0, 0, 0}, {1, 1, 0}},
        TMarkupCase{"SecondColourWins", "^G^^Y^A", "A", {2}, {0}},
        TMarkupCase{"MarkerAtEnd", "A^G^", "A", {0}, {0}},
        TMarkupCase{"OnlyMarkers", "^G^^F^^Y^", "", {}, {}},
        TMarkupCase{"Empty", "", "", {}, {}},
        TMarkupCase{"CaretAtEnd", "A^", "A^", {0, 0}, {0, 0}},
        TMarkupCase{"CaretAndOneChar", "A^G", "A^G", {0, 0, 0}, {0, 0, 0}},
        TMarkupCase{"CaretBeforeMarker", "^^G^A", "^A", {0, 1}, {0, 0}},
        TMarkupCase{"CaretXThenMarker", "^X^Y^", "^X", {0, 0}, {0, 0}},
        TMarkupCase{"LowerCaseIsText", "^r^", "^r^", {0, 0, 0}, {0, 0, 0}},
        TMarkupCase{"YellowFlashing", "^Y^^F^Hi", "Hi", {2, 2}, {1, 1}},
        TMarkupCase{"PlaceholdersAreText", "^G^|DATE|^F^|TIME|", "|DATE||TIME|",
                    std::vector<std::uint8_t>(12, 1),
                    {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The 403 characters lose the three of the marker, and 400 entries show that no list stops at 255.
TEST(Markup, LongTextKeepsOneEntryPerCharacter) {
  std::string text = "^G^" + std::string(400, 'a');
  const TMarkupResult r = ParseMarkup(text);
  EXPECT_EQ(r.Plain.size(), 400u);
  EXPECT_EQ(r.Colour, std::vector<std::uint8_t>(400, 1));
  EXPECT_EQ(r.Flash.size(), 400u);
}

TEST(Markup, ScreenColours) {
  EXPECT_EQ(ScreenColours[cvRed].r, 255);
  EXPECT_EQ(ScreenColours[cvRed].g, 0);
  EXPECT_EQ(ScreenColours[cvGreen].g, 128);
  EXPECT_EQ(ScreenColours[cvGreen].r, 0);
  EXPECT_EQ(ScreenColours[cvYellow].r, 128);
  EXPECT_EQ(ScreenColours[cvYellow].g, 128);
  EXPECT_EQ(ScreenColours[cvYellow].b, 0);
}

}  // namespace
