#pragma once
// The message file: one stored block line per line, CR LF after each.
#include <string>
#include <string_view>
#include <vector>

// Lines end at CR LF, a lone CR or a lone LF; the text ends at the first
// 0x00; a line break at the very end adds no item.
std::vector<std::string> ParseMessageText(std::string_view bytes);
std::string FormatMessageText(const std::vector<std::string>& items);

// Throws EFileError "Cannot open file %s".
std::vector<std::string> ReadMessageFile(const std::string& path);
// Atomic; throws EFileError "Cannot create file %s" or "Stream write error",
// and then the old file is as it was.
void WriteMessageFile(const std::string& path, const std::vector<std::string>& items);
