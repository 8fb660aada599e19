#pragma once
// The largest message frame: two-line blocks whose characters all change
// colour, as many as fit just under the 20000 bytes of the buffer.
#include <string>
#include <vector>

#include "Frames.h"

// 63 characters a line, each behind a colour marker (252 of the 255
// characters a stored line keeps); line 2 never shares line 1's colour, so
// every character of the frame is preceded by a colour code.
inline std::string ColourfulLine(int shift) {
  static const char* markers[] = {"^R^", "^G^", "^Y^"};
  std::string s;
  for (int i = 0; i < 63; ++i) {
    s += markers[(i + shift) % 3];
    s += static_cast<char>('A' + i % 26);
  }
  return s;
}

// The message list, and the length of its frame.
inline std::vector<std::string> LargestList(std::size_t& frameBytes) {
  const std::string block =
      "DoubleOpen,Centered,0 Pauses," + ColourfulLine(0) + "$#$" + ColourfulLine(2);
  std::vector<std::string> lines;
  TTxBuffer buf;
  TBlock send;
  for (;;) {
    lines.push_back(block);
    if (!BuildMessageFrame(buf, lines, 255, 32, send)) {
      lines.pop_back();
      break;
    }
  }
  BuildMessageFrame(buf, lines, 255, 32, send);
  frameBytes = buf.Length();
  return lines;
}
