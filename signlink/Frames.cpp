/*
 * Writes whole sign frames into a buffer owned by the caller. Each builder empties the buffer,
 * writes the head bytes and address, adds its command part and the end byte, and reports an
 * overflow once, from the buffer's mark, when it returns. For a message, each text line is parsed
 * into the caller's block, its placeholders are expanded, its markup is split into plain text,
 * colours and flashes, and the result is encoded. One line-mode flag travels through the blocks of
 * a frame, so their order decides which mode codes are sent.
 */
#include "Frames.h"

#include <algorithm>
#include <cstdio>

#include "Encoder.h"

namespace {

constexpr std::uint8_t HeadByte1 = 0x04;
constexpr std::uint8_t HeadByte2 = 0x07;
constexpr std::uint8_t EndByte = 0x12;
constexpr std::uint8_t Escape = 0x1B;

constexpr std::uint8_t MessageCommand = 0x0A;
constexpr std::uint8_t PauseCode = 0x10;
constexpr std::uint8_t CentredCode = 0x02;
constexpr std::uint8_t NotCentredCode = 0x03;
constexpr std::uint8_t SingleModeCode = 0x18;
constexpr std::uint8_t DoubleModeCode = 0x14;

// Opening codes by block type; the two scroll types open with a line-mode
// code only when the mode changes.
constexpr std::uint8_t EffectCodes[BlockTypeCount + 1] = {
    0, 0, 0, 0x1E, 0x1F, 0x0B, 0x0E, 0x09, 0x08, 0x13, 0x0D, 0x11, 0x0C,
};

// The precision pads with a zero, so 7 becomes "07"; it does not cut longer numbers, so the caller
// clamps first.
void AppendTwoDigits(TTxBuffer& buf, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2.2d", value);
  buf.AppendText(text);
}

// The block is changed: placeholders are expanded in place. That has to come before ParseMarkup,
// because one placeholder may become several characters and the colour and flash arrays need an
// entry for each of them.
void AppendBlock(TTxBuffer& buf, TBlock& block, bool& singleMode) {
  const int type = block.BlockType;
  if (type < 1 || type > BlockTypeCount) {
    // An unrecognised block sends only its pauses.
  } else if (IsDoubleLine(type)) {
    ExpandDoubleLine(block.Line1);
    ExpandDoubleLine(block.Line2);
    const TMarkupResult m1 = ParseMarkup(block.Line1);
    const TMarkupResult m2 = ParseMarkup(block.Line2);
    // A frame begins in single-line mode, so blocks of types 1, 2, 2, 1 send no code, 0x14, no
    // code, 0x18. The other types send their own opening code and leave the flag alone.
    if (type == 2) {
      if (singleMode) {
        singleMode = false;
        buf.AppendByte(DoubleModeCode);
      }
    } else {
      buf.AppendByte(EffectCodes[type]);
    }
    EncodeDoubleLine(buf, m1.Plain, m2.Plain, m1.Colour, m1.Flash, m2.Colour, m2.Flash);
  } else {
    ExpandSingleLine(block.Line1);
    const TMarkupResult m1 = ParseMarkup(block.Line1);
    if (type == 1) {
      if (!singleMode) {
        singleMode = true;
        buf.AppendByte(SingleModeCode);
      }
    } else {
      buf.AppendByte(EffectCodes[type]);
    }
    EncodeSingleLine(buf, m1.Plain, m1.Colour, m1.Flash);
  }

  // Pause codes stop once the frame no longer fits: a count can be huge.
  for (std::int32_t i = 0; i < block.Pauses && !buf.TooLarge(); ++i) buf.AppendByte(PauseCode);

  if (CanCenter(type)) buf.AppendByte(block.Centered ? CentredCode : NotCentredCode);
}

}  // namespace

void AppendAddress(TTxBuffer& buf, int address) {
  char text[16];
  // After clamping, three digits are enough: 7 gives "007" and 300 gives "255".
  std::snprintf(text, sizeof text, "%3.3d", std::clamp(address, 0, 255));
  buf.AppendText(text);
}

void AppendEnvelopeHead(TTxBuffer& buf, int address) {
  buf.Empty();
  buf.AppendByte(HeadByte1);
  buf.AppendByte(HeadByte2);
  AppendAddress(buf, address);
}

bool BuildMessageFrame(TTxBuffer& buf, const std::vector<std::string>& lines, int address,
                       int msgNum, TBlock& sendBlock) {
  AppendEnvelopeHead(buf, address);
  buf.AppendByte(MessageCommand);
  AppendTwoDigits(buf, std::clamp(msgNum, 1, 32));
  bool singleMode = true;
  for (const std::string& line : lines) {
    // Once the buffer is marked, further appends are dropped, so parsing more lines would be
    // wasted work.
    if (buf.TooLarge()) break;
    sendBlock.ParseLine(line);
    AppendBlock(buf, sendBlock, singleMode);
  }
  buf.AppendByte(EndByte);
  return !buf.TooLarge();
}

bool BuildScrollFrame(TTxBuffer& buf, int address, int itemIndex) {
  AppendEnvelopeHead(buf, address);
  buf.AppendByte(Escape);
  buf.AppendByte('H');
  buf.AppendByte(static_cast<std::uint8_t>(0x30 + std::clamp(itemIndex, 0, 3)));
  buf.AppendByte(EndByte);
  return !buf.TooLarge();
}

bool BuildFlashFrame(TTxBuffer& buf, int address, int itemIndex) {
  AppendEnvelopeHead(buf, address);
  buf.AppendByte(Escape);
  buf.AppendByte('C');
  buf.AppendByte(static_cast<std::uint8_t>(0x31 + std::clamp(itemIndex, 0, 2)));
  buf.AppendByte(EndByte);
  return !buf.TooLarge();
}

bool BuildDateTimeFrame(TTxBuffer& buf, const std::tm& local) {
  AppendEnvelopeHead(buf, 0);
  char text[64];
  buf.AppendByte(Escape);
  buf.AppendByte('E');
  std::snprintf(text, sizeof text, "%2.2d%2.2d%2.2d", local.tm_hour, local.tm_min, local.tm_sec);
  buf.AppendText(text);
  buf.AppendByte(Escape);
  buf.AppendByte('F');
  // tm_mon counts from 0 and tm_year from 1900: for 5 March 2024 they are 2 and 124, which gives
  // "030524".
  std::snprintf(text, sizeof text, "%2.2d%2.2d%2.2d", local.tm_mon + 1, local.tm_mday,
                (local.tm_year + 1900) % 100);
  buf.AppendText(text);
  buf.AppendByte(EndByte);
  return !buf.TooLarge();
}

bool BuildScheduleFrame(TTxBuffer& sendBuffer, const TScheduleTable& slots, int address) {
  sendBuffer.Empty();
  sendBuffer.AppendByte(HeadByte1);
  sendBuffer.AppendByte(HeadByte2);
  char text[96];
  std::snprintf(text, sizeof text, "%3.3d", address);
  sendBuffer.AppendText(text);
  // A record goes out for each slot, numbered from 00, whatever its fields hold.
  for (int k = 0; k < ScheduleSlotCount; ++k) {
    const TScheduleSlot& s = slots[static_cast<std::size_t>(k)];
    sendBuffer.AppendByte(Escape);
    std::snprintf(text, sizeof text, "M%2.2d %2.2d %2.2d %2.2d %2.2d %2.2d %2.2d", k, s.Month,
                  s.Day, s.Year, s.Hour, s.Minute, s.MsgNum);
    sendBuffer.AppendText(text);
  }
  sendBuffer.AppendByte(EndByte);
  return !sendBuffer.TooLarge();
}
