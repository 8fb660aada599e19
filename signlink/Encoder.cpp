#include "Encoder.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char StartCode = 0x17;
constexpr char FlashToggle = 0x0F;
constexpr char TimeCode = 0x16;
constexpr char DateCode = 0x15;
constexpr char FillBlank = 0x20;

// By colour value: red, green, yellow.
constexpr char ColourCodes[3] = {0x17, 0x05, 0x06};

void Replace(std::string& s, std::string_view placeholder, std::string_view code) {
  std::size_t from = 0;
  for (;;) {
    const auto p = s.find(placeholder, from);
    if (p == std::string::npos) return;
    // What follows a placeholder is kept up to 255 characters.
    std::string rest = s.substr(p + placeholder.size(), MaxLineText);
    s.resize(p);
    s += code;
    s += rest;
    // The codes hold no bar, so no new placeholder can start before here.
    from = p + code.size();
  }
}

void Expand(std::string& s, std::size_t timeCodes, std::size_t dateCodes) {
  if (s.empty()) return;
  Replace(s, "|TIME|", std::string(timeCodes, TimeCode));
  Replace(s, "|DATE|", std::string(dateCodes, DateCode));
}

// One encoder state for one encoded text, shared by both lines of a
// two-line block.
class TEncodeState {
 public:
  explicit TEncodeState(std::size_t expected) {
    out_.reserve(expected);
    out_.push_back(StartCode);
  }

  void Put(char c, std::uint8_t colour, std::uint8_t flash) {
    if (flash != flash_) {
      flash_ = flash;
      out_.push_back(FlashToggle);
    }
    if (colour > cvYellow) colour = cvRed;  // only 0 to 2 are colour values
    if (colour != colour_) {
      colour_ = colour;
      out_.push_back(ColourCodes[colour]);
    }
    out_.push_back(c);
  }

  const std::string& Finish() {
    if (flash_ != 0) out_.push_back(FlashToggle);
    return out_;
  }

 private:
  std::string out_;
  std::uint8_t colour_ = cvRed;
  std::uint8_t flash_ = 0;
};

std::uint8_t At(const std::vector<std::uint8_t>& v, std::size_t i) {
  return i < v.size() ? v[i] : 0;
}

}  // namespace

void ExpandSingleLine(std::string& s) { Expand(s, 1, 1); }

void ExpandDoubleLine(std::string& s) { Expand(s, 5, 9); }

void EncodeSingleLine(TTxBuffer& buf, const std::string& plain,
                      const std::vector<std::uint8_t>& colours,
                      const std::vector<std::uint8_t>& flashes) {
  if (plain.empty()) return;
  TEncodeState state(plain.size() * 2 + 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    state.Put(plain[i], At(colours, i), At(flashes, i));
  }
  buf.AppendText(state.Finish());
}

void EncodeDoubleLine(TTxBuffer& buf, const std::string& plain1, const std::string& plain2,
                      const std::vector<std::uint8_t>& colours1,
                      const std::vector<std::uint8_t>& flashes1,
                      const std::vector<std::uint8_t>& colours2,
                      const std::vector<std::uint8_t>& flashes2) {
  const std::size_t n = std::max(plain1.size(), plain2.size());
  if (n == 0) return;
  TEncodeState state(n * 4 + 2);
  for (std::size_t i = 0; i < n; ++i) {
    // A position past the end of the shorter line is a blank in the
    // attributes of the longer line at that position.
    if (i < plain1.size()) {
      state.Put(plain1[i], At(colours1, i), At(flashes1, i));
    } else {
      state.Put(FillBlank, At(colours2, i), At(flashes2, i));
    }
    if (i < plain2.size()) {
      state.Put(plain2[i], At(colours2, i), At(flashes2, i));
    } else {
      state.Put(FillBlank, At(colours1, i), At(flashes1, i));
    }
  }
  buf.AppendText(state.Finish());
}
