/*
 * Covers the message file in two layers: ParseMessageText and FormatMessageText turn bytes into
 * items and back, and ReadMessageFile and WriteMessageFile do the same on disk. Reading accepts
 * several kinds of line break, while writing uses CR LF only. The file tests work in a TTempDir,
 * whose entry count shows whether a stray file was left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "MessageFile.h"
#include "TempDir.h"

namespace {

using namespace std::string_literals;
using TItems = std::vector<std::string>;

// CR LF is one break, while a lone CR or LF is a break of its own, so B\r\r\n gives B and an empty
// item. A final break ends the last item without starting another. Literals holding a NUL need the
// s suffix to keep their full length.
TEST(MessageText, ReadsEveryKindOfLineBreak) {
  struct {
    std::string bytes;
    TItems items;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\rC\r\n", {"A", "B", "C"}},
      {"A\nB\r\r\n", {"A", "B", ""}},     // the example of the format
      {"A\n\rB", {"A", "", "B"}},         // LF then CR: two breaks
      {"A\r\nB", {"A", "B"}},             // no break after the last line
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}}, // blank lines keep their places
      {"AB\0CD\r\nE\r\n"s, {"AB"}},       // a NUL ends the text
      {"\0A\r\n"s, {}},
      {"x,y$#$z\t\x7F\xFF\r\n", {"x,y$#$z\t\x7F\xFF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMessageText(c.bytes), c.items) << c.bytes;
}

TEST(MessageText, WritesCrLfAfterEveryItem) {
  EXPECT_EQ(FormatMessageText({}), "");
  EXPECT_EQ(FormatMessageText({"A", "B"}), "A\r\nB\r\n");
  EXPECT_EQ(FormatMessageText({"", "x", ""}), "\r\nx\r\n\r\n");
}

TEST(MessageFile, RoundTripAndReplace) {
  TTempDir dir;
  const std::string path = dir.File("message.omx");
  const TItems items = {"Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD", "", "Scroll,NotCentered,0 Pauses,Hi",
                        std::string(300, 'x')};
  WriteMessageFile(path, items);
  EXPECT_EQ(ReadMessageFile(path), items);

  WriteMessageFile(path, {"only"});
  EXPECT_EQ(TTempDir::Read(path), "only\r\n");

  WriteMessageFile(path, {});
  EXPECT_EQ(TTempDir::Read(path), "");
  EXPECT_EQ(ReadMessageFile(path), TItems{});
  EXPECT_EQ(dir.EntryCount(), 1u);  // no temporary file left behind

  TTempDir::Write(path, "A\nB");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(ReadMessageFile(path), (TItems{"A", "B"}));
}

TEST(MessageFile, Failures) {
  TTempDir dir;
  const std::string missing = dir.File("gone.omx");
  try {
    ReadMessageFile(missing);
    // FAIL returns from the test rather than throwing, so the catch below does not see it.
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }

  const std::string nowhere = dir.File("no/such/folder.omx");
  try {
    WriteMessageFile(nowhere, {"A"});
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + nowhere);
  }
  EXPECT_EQ(dir.EntryCount(), 0u) << "no temporary file is left behind";
}

}  // namespace
