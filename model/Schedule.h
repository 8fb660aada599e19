#pragma once
// The 32 schedule slots and the schedule file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TScheduleSlot {
  std::uint16_t Month = 0;  // 99: every day; with Hour 99: empty
  std::uint16_t Day = 0;
  std::uint16_t Year = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t MsgNum = 0;
};

constexpr int ScheduleSlotCount = 32;
using TScheduleTable = std::array<TScheduleSlot, ScheduleSlotCount>;
extern TScheduleTable ScheduleSlots;

enum class TSlotKind { Dated, Empty, EveryDay };
TSlotKind SlotKind(const TScheduleSlot& s);

// The list line of slot k ("03 - Date: 12/25/97, Time: 08:30, Msg#: 05").
std::string SlotLine(int k, const TScheduleSlot& s);

// "12 25 97 8 30 5\r\n" x 32.
std::string FormatScheduleText(const TScheduleTable& table);

// Reads six numbers per slot as a stream (see the file format); stores the
// low 16 bits. On a token that is not a whole number throws
// EInOutError("Invalid numeric input"); the slots before the bad one are
// stored, and the number of slots wholly read is in `slotsRead`.
void ParseScheduleText(std::string_view text, TScheduleTable& table, int* slotsRead = nullptr);
// Throws EFileError ("File access denied") when the file cannot be read, or
// EInOutError as above.
void ReadScheduleFile(const std::string& path, TScheduleTable& table, int* slotsRead = nullptr);
// Atomic; throws EFileError("File access denied") on failure.
void WriteScheduleFile(const std::string& path, const TScheduleTable& table);
