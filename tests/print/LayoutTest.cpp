// The page layout of the printed listing, through a surface that records
// every text drawn and every page begun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ornprint.h"

namespace {

struct TDrawn {
  int page;
  int x;
  int y;
  std::string text;
  bool operator==(const TDrawn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TDrawn& d) {
  return os << "{page " << d.page << ", " << d.x << ", " << d.y << ", \"" << d.text << "\"}";
}

// Fixed metrics: every character is `charWidth` wide; "D" is h high. Any
// other text reports a height that would wreck the layout, so the row pitch
// shows which text was measured.
class TRecorder : public TPrintSurface {
 public:
  explicit TRecorder(int h = 30, int charWidth = 10) : h_(h), charWidth_(charWidth) {}

  int TextWidth(const std::string& s) override { return charWidth_ * static_cast<int>(s.size()); }
  int TextHeight(const std::string& s) override { return s == "D" ? h_ : 1000; }
  void TextOut(int x, int y, const std::string& s) override { drawn.push_back({page_, x, y, s}); }
  int NameWidth(const std::string& path) override { return TextWidth(path); }
  void NameOut(int x, int y, const std::string& path) override { TextOut(x, y, path); }
  void NewPage() override { ++page_; }
  int PageNumber() override { return page_; }

  std::vector<TDrawn> drawn;
  int Pages() const { return page_; }

 private:
  int h_;
  int charWidth_;
  int page_ = 1;
};

void Lay(TRecorder& r, int w, int h, const std::vector<std::string>& items,
         const std::string& fileName = "[new file]") {
  LayOutListing(
      r, w, h, [&] { return static_cast<int>(items.size()); },
      [&](int i) { return items.at(static_cast<std::size_t>(i)); }, fileName);
}

// The two header texts of page `page` on a 1000-pixel-wide page, 10-pixel characters.
std::vector<TDrawn> Header(int page, const std::string& fileName = "[new file]") {
  const std::string label = "Page " + std::to_string(page);
  return {{page, 500 - static_cast<int>(fileName.size()) * 10 / 2, 0, fileName},
          {page, 1000 - static_cast<int>(label.size()) * 10 - 2, 0, label}};
}

std::vector<TDrawn> operator+(std::vector<TDrawn> a, const std::vector<TDrawn>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// h = 30, so rows are 40 apart and the first one is at 40.
TEST(Layout, RowsOfOneAndTwoLineItems) {
  TRecorder r;
  Lay(r, 1000, 100000,
      {"Scroll,NotCentered,0 Pauses,Hi", "Open,Centered,2 Pauses,^R^HELLO$#$^G^WORLD",
       "Jump,Centered,0 Pauses,A$#$", "", "Up,NotCentered,1 Pauses,x$#$y$#$z",
       "Down,Centered,0 Pauses,$#$"});
  const std::vector<TDrawn> rows{
      {1, 0, 40, "Scroll,NotCentered,0 Pauses,Hi"},
      {1, 0, 80, "Open,Centered,2 Pauses,^R^HELLO"},
      {1, 0, 120, "** Line 2:^G^WORLD"},
      {1, 0, 160, "Jump,Centered,0 Pauses,A"},
      {1, 0, 200, "** Line 2:"},
      {1, 0, 240, ""},
      {1, 0, 280, "Up,NotCentered,1 Pauses,x"},
      {1, 0, 320, "** Line 2:y$#$z"},
      {1, 0, 360, "Down,Centered,0 Pauses,"},
      {1, 0, 400, "** Line 2:"},
  };
  EXPECT_EQ(r.drawn, Header(1) + rows);
  EXPECT_EQ(r.Pages(), 1);
}

TEST(Layout, OnlyTheLine2TextIsCutAt255) {
  const std::string long1(300, 'a');
  const std::string long2 = std::string(255, 'b') + "CUT";
  const std::string plain(400, 'c');
  TRecorder r;
  Lay(r, 1000, 100000, {long1 + "$#$" + long2, plain});
  ASSERT_EQ(r.drawn.size(), 5u);
  EXPECT_EQ(r.drawn[2].text, long1);
  EXPECT_EQ(r.drawn[3].text, "** Line 2:" + std::string(255, 'b'));
  EXPECT_EQ(r.drawn[4].text, plain);
}

// After the first item the next row starts at Y = 80; the test is Y + h + 30 > H.
TEST(Layout, PageFullBoundary) {
  struct TCase {
    int pageHeight;
    std::vector<TDrawn> expected;
  };
  const TCase cases[] = {
      {140, Header(1) + std::vector<TDrawn>{{1, 0, 40, "one"}, {1, 0, 80, "two"}}},
      {139, Header(1) + std::vector<TDrawn>{{1, 0, 40, "one"}} + Header(2) +
                std::vector<TDrawn>{{2, 0, 40, "two"}}},
  };
  for (const TCase& c : cases) {
    TRecorder r;
    Lay(r, 1000, c.pageHeight, {"one", "two"});
    EXPECT_EQ(r.drawn, c.expected) << "page height " << c.pageHeight;
  }
}

TEST(Layout, TwoLineItemAfterPassedTestStaysOnPageEvenPastTheBottom) {
  TRecorder r;
  Lay(r, 1000, 140, {"one", "two$#$second", "three"});
  // The second row of "two" ends at 150, past 140; "three" then needs a new page.
  const std::vector<TDrawn> page1{
      {1, 0, 40, "one"}, {1, 0, 80, "two"}, {1, 0, 120, "** Line 2:second"}};
  const std::vector<TDrawn> page2{{2, 0, 40, "three"}};
  EXPECT_EQ(r.drawn, Header(1) + page1 + Header(2) + page2);
}

TEST(Layout, ShortPageTakesOneItemEachAndEndsWithTheLastItem) {
  std::vector<std::string> items;
  std::vector<TDrawn> expected;
  for (int i = 1; i <= 10; ++i) {
    items.push_back("item " + std::to_string(i));
    expected = expected + Header(i) + std::vector<TDrawn>{{i, 0, 40, items.back()}};
  }
  TRecorder r;
  Lay(r, 1000, 100, items);
  EXPECT_EQ(r.drawn, expected);
  EXPECT_EQ(r.drawn[r.drawn.size() - 2].text, "Page 10");
  EXPECT_EQ(r.drawn[r.drawn.size() - 2].x, 1000 - 70 - 2);
  EXPECT_EQ(r.Pages(), 10);  // no empty page after the last item
}

TEST(Layout, EmptyListDrawsNothing) {
  TRecorder r;
  Lay(r, 1000, 1000, {});
  EXPECT_TRUE(r.drawn.empty());
  EXPECT_EQ(r.Pages(), 1);
}

// Each half is rounded down on its own; a name wider than the page starts left
// of it, and the page label is drawn after it.
TEST(Layout, FileNameCentring) {
  struct TCase {
    int pageWidth;
    int charWidth;
    std::string name;
    int x;
  };
  const TCase cases[] = {
      {1000, 5, "abc", 500 - 7},  // (1000 - 15) / 2 would give 492
      {1001, 10, "[new file]", 500 - 50},
      {1000, 10, std::string(150, 'n'), 500 - 750},
  };
  for (const TCase& c : cases) {
    TRecorder r(30, c.charWidth);
    Lay(r, c.pageWidth, 1000, {"x"}, c.name);
    ASSERT_EQ(r.drawn.size(), 3u);
    EXPECT_EQ(r.drawn[0], (TDrawn{1, c.x, 0, c.name})) << c.name;
    EXPECT_EQ(r.drawn[1].text, "Page 1");
    EXPECT_EQ(r.drawn[1].x, c.pageWidth - 6 * c.charWidth - 2);
  }
}

// The list may change while the job runs: the count is asked again after every
// item, and an item is read only when it is printed.
TEST(Layout, ItemCountIsReadAfreshAfterEveryItem) {
  {
    std::vector<std::string> items{"first"};
    TRecorder r;
    LayOutListing(
        r, 1000, 100000, [&] { return static_cast<int>(items.size()); },
        [&](int i) {
          if (i == 0) items.push_back("added while printing");
          return items.at(static_cast<std::size_t>(i));
        },
        "f");
    ASSERT_EQ(r.drawn.size(), 4u);
    EXPECT_EQ(r.drawn[3].text, "added while printing");
  }
  {
    std::vector<std::string> items{"first", "removed while printing"};
    std::vector<int> read;
    TRecorder r;
    LayOutListing(
        r, 1000, 100000, [&] { return static_cast<int>(items.size()); },
        [&](int i) {
          read.push_back(i);
          std::string s = items.at(static_cast<std::size_t>(i));
          items.pop_back();
          return s;
        },
        "f");
    EXPECT_EQ(read, std::vector<int>{0});
    EXPECT_EQ(r.drawn.size(), 3u);
  }
}
