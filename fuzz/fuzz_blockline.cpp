// Any text reads into a block, and writing the block and reading it again
// settles at once: the written line is the same after a second round.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "OrnGlob.h"

namespace {

std::string Round(std::string_view line, TBlock& b) {
  b.ParseLine(line);
  return b.FormatLine();
}

void Check(bool ok) {
  if (!ok) std::abort();
}

bool SameBlock(const TBlock& a, const TBlock& b) {
  return a.BlockType == b.BlockType && a.Centered == b.Centered && a.Pauses == b.Pauses &&
         a.Line1 == b.Line1 && a.Line2 == b.Line2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TBlock first;
  const std::string once = Round(input, first);

  Check(first.BlockType >= 0 && first.BlockType <= BlockTypeCount);
  Check(!first.Centered || CanCenter(first.BlockType));
  Check(first.Pauses >= 0);
  Check(first.Line1.size() <= MaxLineText && first.Line2.size() <= MaxLineText);
  Check(first.Line1.find(LineSeparator) == std::string::npos);

  TBlock second;
  const std::string twice = Round(once, second);

  // A line 1 cut at its 255th character can end in "$#", which with the
  // separator behind it forms an earlier separator; that block cannot be
  // stored as it is, and the line then settles one round later.
  const bool storable =
      first.Line2.empty() || first.Line1.size() < 2 ||
      first.Line1.compare(first.Line1.size() - 2, 2, "$#") != 0;
  if (storable) {
    Check(SameBlock(first, second));
    Check(twice == once);
  } else {
    TBlock third;
    Check(Round(twice, third) == twice);
  }
  return 0;
}
