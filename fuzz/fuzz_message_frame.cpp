// A message frame built from any list stays within its buffer, holds no
// 0x00, reports its length truly, and is framed whenever it was accepted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Frames.h"
#include "MessageFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int address = static_cast<std::int8_t>(data[0]) * 3;  // below, in and above 0..255
  const int msgNum = static_cast<std::int8_t>(data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string> lines = ParseMessageText(text);
  const std::vector<std::string> copy = lines;

  static TTxBuffer buf;  // reused, as the main window reuses its buffer
  TBlock send;
  const bool fits = BuildMessageFrame(buf, lines, address, msgNum, send);
  Check(lines == copy);

  const std::string frame = buf.Bytes();
  Check(frame.size() == buf.Length());
  Check(buf.Length() <= TTxBuffer::TxCapacity);
  Check(buf.Data()[buf.Length()] == 0);
  Check(std::strlen(reinterpret_cast<const char*>(buf.Data())) == buf.Length());
  Check(fits == !buf.TooLarge());
  if (fits) {
    Check(frame.size() >= 9);
    Check(frame[0] == 0x04 && frame[1] == 0x07);
    Check(IsDigit(frame[2]) && IsDigit(frame[3]) && IsDigit(frame[4]));
    const int a = (frame[2] - '0') * 100 + (frame[3] - '0') * 10 + (frame[4] - '0');
    Check(a >= 0 && a <= 255);
    Check(frame[5] == 0x0A && IsDigit(frame[6]) && IsDigit(frame[7]));
    const int m = (frame[6] - '0') * 10 + (frame[7] - '0');
    Check(m >= 1 && m <= 32);
    Check(frame.back() == 0x12);
  }
  return 0;
}
