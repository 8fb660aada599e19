#include "Schedule.h"

#include <cstdio>

#include "Errors.h"
#include "FileIO.h"

TScheduleTable ScheduleSlots{};

TSlotKind SlotKind(const TScheduleSlot& s) {
  if (s.Month != 99) return TSlotKind::Dated;
  return s.Hour == 99 ? TSlotKind::Empty : TSlotKind::EveryDay;
}

std::string SlotLine(int k, const TScheduleSlot& s) {
  char line[128];
  switch (SlotKind(s)) {
    case TSlotKind::Dated:
      std::snprintf(line, sizeof line,
                    "%2.2d - Date: %2.2d/%2.2d/%2.2d, Time: %2.2d:%2.2d, Msg#: %2.2d", k, s.Month,
                    s.Day, s.Year, s.Hour, s.Minute, s.MsgNum);
      break;
    case TSlotKind::Empty:
      std::snprintf(line, sizeof line, "%2.2d - Nothing in Slot", k);
      break;
    case TSlotKind::EveryDay:
      std::snprintf(line, sizeof line, "%2.2d - Everyday, Time: %2.2d:%2.2d, Msg#:%2.2d", k,
                    s.Hour, s.Minute, s.MsgNum);
      break;
  }
  return line;
}

std::string FormatScheduleText(const TScheduleTable& table) {
  std::string text;
  text.reserve(table.size() * 40);
  char line[64];
  for (const TScheduleSlot& s : table) {
    std::snprintf(line, sizeof line, "%u %u %u %u %u %u\r\n", unsigned{s.Month}, unsigned{s.Day},
                  unsigned{s.Year}, unsigned{s.Hour}, unsigned{s.Minute}, unsigned{s.MsgNum});
    text += line;
  }
  return text;
}

namespace {

// The schedule file read as a stream of whole numbers.
class TNumberReader {
 public:
  explicit TNumberReader(std::string_view text) : text_(text) {
    // 0x1A marks the end of a text file.
    const auto eof = text_.find('\x1A');
    if (eof != std::string_view::npos) text_ = text_.substr(0, eof);
  }

  // Blanks, tabs and line ends before the number are skipped; at the end of
  // the text the number is 0.
  std::uint16_t Next() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 0x20) ++pos_;
    if (pos_ >= text_.size()) return 0;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > 0x20) ++pos_;
    return ToNumber(text_.substr(start, pos_ - start));
  }

  // Skips the rest of the line, its line end included.
  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (pos_ < text_.size()) {
      ++pos_;
    }
  }

 private:
  // An optional sign followed by decimal digits; the low 16 bits are kept.
  static std::uint16_t ToNumber(std::string_view token) {
    bool negative = false;
    std::size_t i = 0;
    if (token[0] == '+' || token[0] == '-') {
      negative = token[0] == '-';
      i = 1;
    }
    if (i >= token.size()) throw EInOutError("Invalid numeric input");
    std::uint32_t value = 0;
    for (; i < token.size(); ++i) {
      const char c = token[i];
      if (c < '0' || c > '9') throw EInOutError("Invalid numeric input");
      value = (value * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFFu;
    }
    if (negative) value = (0x10000u - value) & 0xFFFFu;
    return static_cast<std::uint16_t>(value);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

void ParseScheduleText(std::string_view text, TScheduleTable& table, int* slotsRead) {
  if (slotsRead) *slotsRead = 0;
  TNumberReader reader(text);
  for (int k = 0; k < ScheduleSlotCount; ++k) {
    // A slot is stored only once all six of its numbers have been read.
    TScheduleSlot s;
    s.Month = reader.Next();
    s.Day = reader.Next();
    s.Year = reader.Next();
    s.Hour = reader.Next();
    s.Minute = reader.Next();
    s.MsgNum = reader.Next();
    reader.SkipLine();
    table[static_cast<std::size_t>(k)] = s;
    if (slotsRead) *slotsRead = k + 1;
  }
}

void ReadScheduleFile(const std::string& path, TScheduleTable& table, int* slotsRead) {
  if (slotsRead) *slotsRead = 0;
  ParseScheduleText(ReadWholeFile(path, TFileMessages::TextFile), table, slotsRead);
}

void WriteScheduleFile(const std::string& path, const TScheduleTable& table) {
  WriteFileAtomically(path, FormatScheduleText(table), TFileMessages::TextFile);
}
