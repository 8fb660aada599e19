#include "OrnGlob.h"

#include <cstdint>
#include <limits>

const std::array<const char*, BlockTypeCount + 1> BlockTypeNames = {
    "",           "Scroll",     "DoubleScroll", "Open",     "Wipe",       "Up",        "Down",
    "Jump",       "Blink",      "DoubleOpen",   "DoubleUp", "DoubleDown", "DoubleJump",
};

const std::array<std::uint8_t, BlockTypeCount + 1> CenteringAllowed = {
    0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

bool CanCenter(int blockType) {
  return blockType >= 1 && blockType <= BlockTypeCount && CenteringAllowed[blockType] == 1;
}

bool IsDoubleLine(int blockType) {
  return blockType == 2 || (blockType >= 9 && blockType <= 12);
}

TBlock* EditBlock = nullptr;
TBlock* SendBlock = nullptr;
TBComm* CommSettings = nullptr;

namespace {

// The piece of t at 1-based position a, of n characters: a below 1 counts as
// 1; a past the end or a negative n gives the empty text; n is cut at the end.
std::string_view Piece(std::string_view t, std::ptrdiff_t a, std::ptrdiff_t n) {
  if (a < 1) a = 1;
  const auto len = static_cast<std::ptrdiff_t>(t.size());
  if (a > len || n <= 0) return {};
  if (n > len - a + 1) n = len - a + 1;
  return t.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(n));
}

constexpr auto MaxText = static_cast<std::ptrdiff_t>(MaxLineText);

}  // namespace

void TBlock::ParseLine(std::string_view s) {
  BlockType = 0;
  Centered = false;
  Pauses = 0;
  Line1.clear();

  // The first three commas of the whole line, the line-2 text included;
  // a missing one counts as position 1.
  std::ptrdiff_t commas[3] = {1, 1, 1};
  {
    int found = 0;
    for (std::size_t i = 0; i < s.size() && found < 3; ++i) {
      if (s[i] == ',') commas[found++] = static_cast<std::ptrdiff_t>(i) + 1;
    }
  }
  const std::ptrdiff_t p1 = commas[0], p2 = commas[1], p3 = commas[2];

  const auto sep = s.find(LineSeparator);
  if (sep != std::string_view::npos) {
    const auto k = static_cast<std::ptrdiff_t>(sep) + 1;
    Line2 = std::string(Piece(s, k + static_cast<std::ptrdiff_t>(LineSeparator.size()), MaxText));
    s = s.substr(0, sep);
  } else {
    Line2.clear();
  }

  const std::string_view typeWord = Piece(s, 1, p1 - 1);
  const std::string_view centring = Piece(s, p1 + 1, p2 - p1 - 1);
  const std::string_view pauseField = Piece(s, p2 + 1, p3 - p2 - 1);
  Line1 = std::string(Piece(s, p3 + 1, MaxText));

  for (int t = 1; t <= BlockTypeCount; ++t) {
    if (typeWord == BlockTypeNames[t]) {
      BlockType = t;
      break;
    }
  }

  Centered = centring == "Centered" && CanCenter(BlockType);

  // Leading decimal digits only; a count beyond the 32-bit range stops at its top.
  constexpr std::int64_t top = std::numeric_limits<std::int32_t>::max();
  std::int64_t pauses = 0;
  for (char c : pauseField) {
    if (c < '0' || c > '9') break;
    pauses = pauses * 10 + (c - '0');
    if (pauses > top) pauses = top;
  }
  Pauses = static_cast<std::int32_t>(pauses);
}

std::string TBlock::FormatLine() const {
  std::string line;
  line.reserve(32 + Line1.size() + Line2.size());
  // A type without a name keeps an empty type word, so it reads back as the
  // same unrecognised type.
  if (BlockType >= 1 && BlockType <= BlockTypeCount) line += BlockTypeNames[BlockType];
  line += ',';
  line += Centered ? "Centered" : "NotCentered";
  line += ',';
  line += std::to_string(Pauses);
  line += " Pauses,";
  line += Line1;
  if (!Line2.empty()) {
    line += LineSeparator;
    line += Line2;
  }
  return line;
}

TMarkupResult ParseMarkup(std::string_view text) {
  TMarkupResult r;
  r.Plain.reserve(text.size());
  r.Colour.reserve(text.size());
  r.Flash.reserve(text.size());
  std::uint8_t colour = cvRed;
  std::uint8_t flash = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '^' && i + 2 < text.size() && text[i + 2] == '^') {
      bool marker = true;
      switch (text[i + 1]) {
        case 'R': colour = cvRed; break;
        case 'G': colour = cvGreen; break;
        case 'Y': colour = cvYellow; break;
        case 'F': flash = static_cast<std::uint8_t>(1 - flash); break;
        default: marker = false; break;
      }
      if (marker) {
        i += 3;
        continue;
      }
    }
    r.Plain.push_back(c);
    r.Colour.push_back(colour);
    r.Flash.push_back(flash);
    ++i;
  }
  return r;
}

const std::array<TRgb, 3> ScreenColours = {{
    {255, 0, 0},    // clRed
    {0, 128, 0},    // clGreen
    {128, 128, 0},  // clOlive
}};
