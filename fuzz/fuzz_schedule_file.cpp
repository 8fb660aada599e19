// Any schedule file reads without a fault: a bad token stops the read at its
// slot and leaves the later slots as they were. Any schedule, once written,
// reads back to the same slots.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Errors.h"
#include "Schedule.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const TScheduleSlot& a, const TScheduleSlot& b) {
  return a.Month == b.Month && a.Day == b.Day && a.Year == b.Year && a.Hour == b.Hour &&
         a.Minute == b.Minute && a.MsgNum == b.MsgNum;
}

bool Same(const TScheduleTable& a, const TScheduleTable& b) {
  for (int k = 0; k < ScheduleSlotCount; ++k)
    if (!Same(a[k], b[k])) return false;
  return true;
}

// Slots no read would give, so that a slot the reader touched shows.
TScheduleTable Marked() {
  TScheduleTable t;
  for (int k = 0; k < ScheduleSlotCount; ++k) {
    const auto m = static_cast<std::uint16_t>(0xBE00 + k);
    t[k] = {m, m, m, m, m, m};
  }
  return t;
}

// Writes `table` and reads it back: every slot must come back as it was.
void CheckRoundTrip(const TScheduleTable& table) {
  const std::string text = FormatScheduleText(table);
  TScheduleTable back = Marked();
  int slotsRead = -1;
  ParseScheduleText(text, back, &slotsRead);  // a written file has no bad token
  Check(slotsRead == ScheduleSlotCount);
  Check(Same(back, table));
  Check(FormatScheduleText(back) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The input as a file.
  TScheduleTable read = Marked();
  int slotsRead = -1;
  try {
    ParseScheduleText(text, read, &slotsRead);
    Check(slotsRead == ScheduleSlotCount);
  } catch (const EInOutError& e) {
    Check(std::strcmp(e.what(), "Invalid numeric input") == 0);
    Check(slotsRead >= 0 && slotsRead < ScheduleSlotCount);
    const TScheduleTable untouched = Marked();
    for (int k = slotsRead; k < ScheduleSlotCount; ++k) Check(Same(read[k], untouched[k]));
  }
  CheckRoundTrip(read);

  // The input as the slots themselves: twelve bytes a slot, missing ones 0.
  TScheduleTable slots{};
  for (int k = 0; k < ScheduleSlotCount; ++k) {
    std::uint16_t* f[] = {&slots[k].Month, &slots[k].Day,    &slots[k].Year,
                          &slots[k].Hour,  &slots[k].Minute, &slots[k].MsgNum};
    for (int i = 0; i < 6; ++i) {
      const std::size_t at = static_cast<std::size_t>((k * 6 + i) * 2);
      if (at + 1 < size) *f[i] = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
    }
  }
  CheckRoundTrip(slots);
  return 0;
}
