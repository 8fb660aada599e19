/*
 * Checks how a block is read from its stored text line and written back to it. A table of regular
 * and malformed lines fixes what ParseLine leaves in the five fields of a TBlock. Further tests
 * cover FormatLine, then send blocks through both methods and compare, including the cases where a
 * separator inside a text shifts the split. The last test covers the type names and the rules on
 * centring and double lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "OrnGlob.h"

namespace {

// One stored line and the fields it must give. Type 0 means that the type word was not recognised.
struct TBlockCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string line;
  int type;
  bool centered;
  int pauses;
  std::string line1;
  std::string line2;
};

// GoogleTest finds this by argument lookup and prints the short name instead of the parameter's
// contents.
void PrintTo(const TBlockCase& c, std::ostream* os) { *os << c.name; }

class ParseLineTest : public ::testing::TestWithParam<TBlockCase> {};

TEST_P(ParseLineTest, ReadsFields) {
  const TBlockCase& c = GetParam();
  TBlock b;
  // Earlier contents must not survive a read.
  b.BlockType = 9;
  b.Centered = true;
  b.Pauses = 77;
  b.Line1 = "old1";
  b.Line2 = "old2";
  b.ParseLine(c.line);
  EXPECT_EQ(b.BlockType, c.type);
  EXPECT_EQ(b.Centered, c.centered);
  EXPECT_EQ(b.Pauses, c.pauses);
  EXPECT_EQ(b.Line1, c.line1);
  EXPECT_EQ(b.Line2, c.line2);
}

// Longer than the 255 characters that a text keeps.
const std::string s300(300, 'x');

// Type and centring words must match in case, and types 1 and 2 are never centred. Pauses are read
// from leading digits only: "12 Pauses" gives 12, while a blank, sign or letter in front gives 0,
// and numbers too large stop at 2147483647. Without a third comma the first text starts at the
// line's second character, so "Hello" gives "ello". A third comma behind the separator still lets
// the pauses be read, but leaves Line1 empty.
INSTANTIATE_TEST_SUITE_P(
    StoredLines, ParseLineTest,
    ::testing::Values(
        TBlockCase{"TwoLines", "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD", 3, true, 2,
                   "^R^HELLO", "^G^WORLD"},
        TBlockCase{"OneLine", "Scroll,NotCentered,0 Pauses,Hi", 1, false, 0, "Hi", ""},
        TBlockCase{"EveryType", "DoubleJump,Centered,255 Pauses,a$#$b", 12, true, 255, "a", "b"},
        TBlockCase{"CommasInTexts", "Wipe,Centered,1 Pauses,a,b,,c$#$d,e", 4, true, 1, "a,b,,c",
                   "d,e"},
        TBlockCase{"LowerCaseCentred", "Open,centered,0 Pauses,x", 3, false, 0, "x", ""},
        TBlockCase{"LowerCaseType", "open,Centered,0 Pauses,x", 0, false, 0, "x", ""},
        TBlockCase{"ScrollNeverCentred", "Scroll,Centered,0 Pauses,A", 1, false, 0, "A", ""},
        TBlockCase{"DoubleScrollNeverCentred", "DoubleScroll,Centered,0 Pauses,A$#$B", 2, false,
                   0, "A", "B"},
        TBlockCase{"Empty", "", 0, false, 0, "", ""},
        TBlockCase{"NoComma", "Hello", 0, false, 0, "ello", ""},
        TBlockCase{"OneComma", "Open,xyz", 3, false, 0, "pen,xyz", ""},
        TBlockCase{"TwoCommas", "Jump,Centered,5 Pauses", 7, true, 0,
                   "ump,Centered,5 Pauses", ""},
        TBlockCase{"TwoCommasThenLine2Comma", "Open,Centered,2 Pauses$#$a,b", 3, true, 2, "",
                   "a,b"},
        TBlockCase{"SeparatorInLine1", "Up,NotCentered,0 Pauses,a$#$b$#$c", 5, false, 0, "a",
                   "b$#$c"},
        TBlockCase{"EndsWithSeparator", "Down,NotCentered,0 Pauses,a$#$", 6, false, 0, "a", ""},
        TBlockCase{"PausesWithWord", "Blink,NotCentered,12 Pauses,x", 8, false, 12, "x", ""},
        TBlockCase{"PausesLeadingZeros", "Blink,NotCentered,007,x", 8, false, 7, "x", ""},
        TBlockCase{"PausesLeadingBlank", "Blink,NotCentered, 5 Pauses,x", 8, false, 0, "x", ""},
        TBlockCase{"PausesSign", "Blink,NotCentered,+5 Pauses,x", 8, false, 0, "x", ""},
        TBlockCase{"PausesLetter", "Blink,NotCentered,x5,x", 8, false, 0, "x", ""},
        TBlockCase{"PausesSaturate", "Open,NotCentered,99999999999999999999 Pauses,x", 3, false,
                   2147483647, "x", ""},
        TBlockCase{"PausesJustInRange", "Open,NotCentered,2147483647 Pauses,x", 3, false,
                   2147483647, "x", ""},
        TBlockCase{"UnknownTypeKeepsTexts", "Foo,Centered,3 Pauses,abc", 0, false, 3, "abc", ""},
        TBlockCase{"LongTextsCut", "Open,Centered,0 Pauses," + s300 + "$#$" + s300, 3, true, 0,
                   std::string(255, 'x'), std::string(255, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty Line2 writes no separator, while the comma after the pauses stays even when both texts
// are empty.
TEST(BlockLine, NewBlockDefaults) {
  TBlock b;
  EXPECT_EQ(b.BlockType, 1);
  EXPECT_FALSE(b.Centered);
  EXPECT_EQ(b.Pauses, 0);
  EXPECT_EQ(b.FormatLine(), "Scroll,NotCentered,0 Pauses,");
}

TEST(BlockLine, FormatLineExamples) {
  TBlock b;
  b.BlockType = 3;
  b.Centered = true;
  b.Pauses = 2;
  b.Line1 = "^R^HELLO";
  b.Line2 = "^G^WORLD";
  EXPECT_EQ(b.FormatLine(), "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD");
  // Starts from the defaults again; the old Line2 would otherwise add a separator to the output.
  b = TBlock{};
  b.Line1 = "Hi";
  EXPECT_EQ(b.FormatLine(), "Scroll,NotCentered,0 Pauses,Hi");
}

// Type 0 cannot be centred, so "Centered" comes back as "NotCentered". The empty type word keeps
// its comma, so the line still has three and the pauses and texts land in their fields when read
// again.
TEST(BlockLine, UnknownTypeWritesEmptyTypeWordAndReadsBackTheSame) {
  TBlock b;
  b.ParseLine("Bogus,Centered,4 Pauses,a,b$#$c");
  const std::string line = b.FormatLine();
  EXPECT_EQ(line, ",NotCentered,4 Pauses,a,b$#$c");
  TBlock again;
  again.ParseLine(line);
  EXPECT_EQ(again.BlockType, 0);
  EXPECT_EQ(again.Pauses, 4);
  EXPECT_EQ(again.Line1, "a,b");
  EXPECT_EQ(again.Line2, "c");
  EXPECT_EQ(again.FormatLine(), line);

  // 13 and -1 lie on either side of the known types; both must give an empty type word, seen as a
  // comma in first place.
  b.BlockType = 13;
  EXPECT_EQ(b.FormatLine().substr(0, 1), ",");
  b.BlockType = -1;
  EXPECT_EQ(b.FormatLine().substr(0, 1), ",");
}

// Uses only blocks that the stored form can hold: known types, texts of up to 255 characters and
// no "$#$" in Line1. "a$" and "#$" come close: "a$" before a separator gives "a$$#$", where the
// first full match still starts after the text.
TEST(BlockLine, RoundTripOverEveryTypeAndEdgeTexts) {
  const std::string texts[] = {"", "a", ",", "a,b,c", "^G^x^F^y", "|TIME| |DATE|",
                               std::string(255, 'z'), "a$", "#$"};
  for (int type = 1; type <= BlockTypeCount; ++type) {
    for (bool centered : {false, true}) {
      for (int pauses : {0, 1, 255}) {
        for (const auto& l1 : texts) {
          for (const auto& l2 : {std::string(), std::string("x,y"), std::string(255, 'q')}) {
            TBlock b;
            b.BlockType = type;
            // A centred block of a type that cannot be centred would come back uncentred, so it is
            // not built here.
            b.Centered = centered && CanCenter(type);
            b.Pauses = pauses;
            b.Line1 = l1;
            b.Line2 = l2;
            TBlock r;
            r.ParseLine(b.FormatLine());
            // Stops at the first mismatch; the loops make 1944 blocks, and one cause could
            // otherwise fail in hundreds of them.
            ASSERT_EQ(r.BlockType, b.BlockType) << b.FormatLine();
            ASSERT_EQ(r.Centered, b.Centered) << b.FormatLine();
            ASSERT_EQ(r.Pauses, b.Pauses) << b.FormatLine();
            ASSERT_EQ(r.Line1, b.Line1) << b.FormatLine();
            ASSERT_EQ(r.Line2, b.Line2) << b.FormatLine();
          }
        }
      }
    }
  }
}

// Reading splits at the first separator: "a$#$b$#$c" gives "a" and "b$#$c", so such a block does
// not come back as it was.
TEST(BlockLine, Line1WithSeparatorMovesIntoLine2) {
  TBlock b;
  b.BlockType = 9;
  b.Line1 = "a$#$b";
  b.Line2 = "c";
  TBlock r;
  r.ParseLine(b.FormatLine());
  EXPECT_EQ(r.Line1, "a");
  EXPECT_EQ(r.Line2, "b$#$c");

  // A line 1 cut at 255 characters that ends in "$#" forms an earlier
  // separator with the one written behind it.
  TBlock cut;
  // The first text has 253 + 6 = 259 characters; the cut at 255 drops "tail" and leaves "$#" at
  // the end.
  cut.ParseLine("Open,NotCentered,0 Pauses," + std::string(253, 'a') + "$#tail$#$two");
  ASSERT_EQ(cut.Line1, std::string(253, 'a') + "$#");
  ASSERT_EQ(cut.Line2, "two");
  // Now "$#" and "$#$two" meet as "$#$#$two". The first match begins with the text's own "$", so
  // "#$two" is left for Line2.
  r.ParseLine(cut.FormatLine());
  EXPECT_EQ(r.Line1, std::string(253, 'a'));
  EXPECT_EQ(r.Line2, "#$two");
}

TEST(BlockLine, Tables) {
  const char* names[] = {"Scroll",     "DoubleScroll", "Open",       "Wipe",
                         "Up",         "Down",         "Jump",       "Blink",
                         "DoubleOpen", "DoubleUp",     "DoubleDown", "DoubleJump"};
  for (int t = 1; t <= BlockTypeCount; ++t) {
    // BlockTypeNames is indexed by type, from 1, while the local array starts at 0.
    EXPECT_STREQ(BlockTypeNames[t], names[t - 1]);
    EXPECT_EQ(CanCenter(t), t >= 3) << t;
    EXPECT_EQ(IsDoubleLine(t), t == 2 || t >= 9) << t;
  }
  // Numbers outside 1 to 12 must be answered with false.
  EXPECT_FALSE(CanCenter(0));
  EXPECT_FALSE(CanCenter(13));
  EXPECT_FALSE(IsDoubleLine(0));
}

}  // namespace
