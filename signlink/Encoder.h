#pragma once
// Placeholder expansion and the block text encoder.
#include <cstdint>
#include <string>
#include <vector>

#include "OrnGlob.h"
#include "TxBuffer.h"

// "|TIME|" -> 0x16, then "|DATE|" -> 0x15, in place.
void ExpandSingleLine(std::string& s);
// "|TIME|" -> five 0x16, then "|DATE|" -> nine 0x15, in place.
void ExpandDoubleLine(std::string& s);

// The arrays hold one entry per plain character (as ParseMarkup gives them).
void EncodeSingleLine(TTxBuffer& buf, const std::string& plain,
                      const std::vector<std::uint8_t>& colours,
                      const std::vector<std::uint8_t>& flashes);
void EncodeDoubleLine(TTxBuffer& buf, const std::string& plain1, const std::string& plain2,
                      const std::vector<std::uint8_t>& colours1,
                      const std::vector<std::uint8_t>& flashes1,
                      const std::vector<std::uint8_t>& colours2,
                      const std::vector<std::uint8_t>& flashes2);
