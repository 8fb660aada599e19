/*
 * Converts between message file bytes and a list of lines; files are read whole before parsing and
 * formatted whole before writing.
 */
#include "MessageFile.h"

#include "FileIO.h"

std::vector<std::string> ParseMessageText(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);

  std::vector<std::string> items;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      items.emplace_back(bytes.substr(start, i - start));
      ++i;
      // CR LF is one break: "A\r\n\r\nB" gives "A", "" and "B", where counting each LF apart would
      // add two more empty items.
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) items.emplace_back(bytes.substr(start));
  return items;
}

std::string FormatMessageText(const std::vector<std::string>& items) {
  std::size_t size = 0;
  for (const auto& item : items) size += item.size() + 2;
  std::string text;
  text.reserve(size);
  // An item that itself holds a line break reads back as several items.
  for (const auto& item : items) {
    text += item;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> ReadMessageFile(const std::string& path) {
  return ParseMessageText(ReadWholeFile(path, TFileMessages::Stream));
}

void WriteMessageFile(const std::string& path, const std::vector<std::string>& items) {
  WriteFileAtomically(path, FormatMessageText(items), TFileMessages::Stream);
}
