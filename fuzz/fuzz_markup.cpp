// The markup split gives one colour and one flash flag per plain character,
// and the encoded text, read back, gives those characters and attributes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Encoder.h"
#include "OrnGlob.h"

namespace {

// Aborting turns a broken rule into a crash the fuzzer reports, and unlike assert it still works
// when NDEBUG is defined.
void Check(bool ok) {
  if (!ok) std::abort();
}

// colour and flash hold one entry per character of plain, at the same index. endsSteady stays true
// for an empty text.
struct TDecoded {
  std::string plain;
  std::vector<std::uint8_t> colour, flash;
  bool endsSteady = true;
};

// A plain text holding one of these is left out of the read-back, since Decode could not tell a
// stored character from an attribute change.
bool IsCode(char c) { return c == 0x17 || c == 0x05 || c == 0x06 || c == 0x0F || c == 0; }

// Reads an encoded text whose characters hold no code byte.
TDecoded Decode(std::string_view bytes) {
  TDecoded d;
  if (bytes.empty()) return d;
  Check(bytes[0] == 0x17);
  std::uint8_t colour = 0, flash = 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    switch (bytes[i]) {
      case 0x17: colour = 0; break;
      case 0x05: colour = 1; break;
      case 0x06: colour = 2; break;
      // The same byte switches flash on and off: 17 0F 41 0F (hex) gives "A" with flash 1 and ends
      // steady.
      case 0x0F: flash = static_cast<std::uint8_t>(1 - flash); break;
      default:
        d.plain.push_back(bytes[i]);
        d.colour.push_back(colour);
        d.flash.push_back(flash);
    }
  }
  d.endsSteady = flash == 0;
  return d;
}

void CheckSplit(std::string_view text, const TMarkupResult& m) {
  Check(m.Plain.size() <= text.size());
  // Markup leaves the text in units of three characters, so 10 characters may leave 10, 7, 4 or 1.
  // The size check above keeps the unsigned difference from wrapping.
  Check((text.size() - m.Plain.size()) % 3 == 0);
  Check(m.Colour.size() == m.Plain.size() && m.Flash.size() == m.Plain.size());
  for (std::size_t i = 0; i < m.Plain.size(); ++i) Check(m.Colour[i] <= 2 && m.Flash[i] <= 1);
}

bool Encodable(const std::string& s) {
  for (char c : s) {
    if (IsCode(c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto cut = input.find('\n');
  const std::string_view text1 = input.substr(0, cut);
  const std::string_view text2 = cut == std::string_view::npos ? "" : input.substr(cut + 1);

  const TMarkupResult m1 = ParseMarkup(text1);
  const TMarkupResult m2 = ParseMarkup(text2);
  CheckSplit(text1, m1);
  CheckSplit(text2, m2);

  TTxBuffer one;
  EncodeSingleLine(one, m1.Plain, m1.Colour, m1.Flash);
  Check(one.Bytes().size() == one.Length());
  Check(m1.Plain.empty() == (one.Length() == 0));
  // The length checks above hold for every input; only the read-back needs a text free of code
  // bytes.
  if (Encodable(m1.Plain)) {
    const TDecoded d = Decode(one.Bytes());
    Check(d.plain == m1.Plain && d.colour == m1.Colour && d.flash == m1.Flash && d.endsSteady);
  }

  TTxBuffer two;
  EncodeDoubleLine(two, m1.Plain, m2.Plain, m1.Colour, m1.Flash, m2.Colour, m2.Flash);
  Check(two.Bytes().size() == two.Length());
  if (Encodable(m1.Plain) && Encodable(m2.Plain)) {
    const TDecoded d = Decode(two.Bytes());
    // The shorter line is padded to the longer: "AB" over "X" must decode as "AXB ", with the last
    // blank taking the attributes of "B".
    const std::size_t n = std::max(m1.Plain.size(), m2.Plain.size());
    Check(d.plain.size() == 2 * n && d.endsSteady);
    for (std::size_t i = 0; i < n; ++i) {
      // Line 1 at even places, line 2 at odd ones; a missing character is a
      // blank in the other line's attributes.
      const bool has1 = i < m1.Plain.size(), has2 = i < m2.Plain.size();
      Check(d.plain[2 * i] == (has1 ? m1.Plain[i] : ' '));
      Check(d.colour[2 * i] == (has1 ? m1.Colour[i] : m2.Colour[i]));
      Check(d.flash[2 * i] == (has1 ? m1.Flash[i] : m2.Flash[i]));
      Check(d.plain[2 * i + 1] == (has2 ? m2.Plain[i] : ' '));
      Check(d.colour[2 * i + 1] == (has2 ? m2.Colour[i] : m1.Colour[i]));
      Check(d.flash[2 * i + 1] == (has2 ? m2.Flash[i] : m1.Flash[i]));
    }
  }

  // The placeholders expand into codes only, never into a new placeholder.
  std::string e1(text1), e2(text1);
  // Both expansions change their string in place, so each gets its own copy of the raw first line,
  // markup included.
  ExpandSingleLine(e1);
  ExpandDoubleLine(e2);
  Check(e1.find("|TIME|") == std::string::npos && e1.find("|DATE|") == std::string::npos);
  Check(e2.find("|TIME|") == std::string::npos && e2.find("|DATE|") == std::string::npos);
  return 0;
}
