#pragma once
// The sign frames: envelope 0x04 0x07, three address digits, command part,
// 0x12. Each builder empties the buffer first and returns false when the frame
// did not fit (the buffer is then marked too large and must not be sent).
#include <ctime>
#include <string>
#include <vector>

#include "OrnGlob.h"
#include "Schedule.h"
#include "TxBuffer.h"

// Three ASCII digits with leading zeros; the address is brought into 0..255.
void AppendAddress(TTxBuffer& buf, int address);
void AppendEnvelopeHead(TTxBuffer& buf, int address);  // empty, 04 07 a a a

// 0x0A, two message-number digits (brought into 1..32), the encoded blocks.
// The lines are read with TBlock::ParseLine into `sendBlock` (SendBlock).
bool BuildMessageFrame(TTxBuffer& buf, const std::vector<std::string>& lines,
                       int address, int msgNum, TBlock& sendBlock);
// itemIndex: 0 "Fastest" .. 3 "Slowest" -> 0x30 + index
bool BuildScrollFrame(TTxBuffer& buf, int address, int itemIndex);
// itemIndex: 0 "Slowest" .. 2 "Fastest" -> 0x31 + index
bool BuildFlashFrame(TTxBuffer& buf, int address, int itemIndex);
// Address "000"; hour, minute, second, then month, day, year % 100.
bool BuildDateTimeFrame(TTxBuffer& buf, const std::tm& local);
// The schedule frame, in a buffer of TTxBuffer::ScheduleCapacity. The address
// is written with "%3.3d" (the scheduler bounds its box to 0..255).
bool BuildScheduleFrame(TTxBuffer& sendBuffer, const TScheduleTable& slots, int address);

// The message shown when a command refuses a frame that is too large.
inline constexpr const char* FrameTooLargeMessage =
    "ERROR Message too large to send, it exceeds 20000 bytes.";
