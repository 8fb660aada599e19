// One key written into any settings file: a value that would split its line
// is refused and the file stays as it was; any other value reads back, and
// every other line of the file stays byte for byte. The file lies in a
// folder of the fuzzer's own, never the user's settings.
//
// Input: one byte choosing the section and the key, one byte choosing the
// case of their letters, the value up to the first NUL, then the file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Errors.h"
#include "IniFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A folder of our own, removed at exit; in memory when the machine has one.
class TFolder {
 public:
  TFolder() {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                       : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "ornavel-fuzz-XXXXXX").string();
    Check(mkdtemp(tmpl.data()) != nullptr);
    path_ = tmpl;
  }
  ~TFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(static_cast<bool>(out.flush()));
}

// Each line with its line end ("\n" included, CR LF or not), the last one
// perhaps without.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t nl = bytes.find('\n', start);
    const std::size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

bool IsOneOf(const std::string& line, const std::string& text) {
  return line == text || line == text + "\n" || line == text + "\r\n";
}

// `after` is `before` with the key's line replaced, or with the key's line
// (and its section's header, when the section was missing) added; the last
// line of `before` may have gained a line end. Nothing else differs.
void CheckOnlyTheKeyChanged(const std::string& before, const std::string& after,
                            const std::string& header, const std::string& entry) {
  const std::vector<std::string> b = Lines(before), a = Lines(after);
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  const std::vector<std::string> gone(b.begin() + static_cast<std::ptrdiff_t>(prefix),
                                      b.end() - static_cast<std::ptrdiff_t>(suffix));
  const std::vector<std::string> added(a.begin() + static_cast<std::ptrdiff_t>(prefix),
                                       a.end() - static_cast<std::ptrdiff_t>(suffix));
  Check(gone.size() <= 1 && added.size() <= 3);
  if (after == before) return;  // the key already held the value
  bool hasEntry = false;
  for (const std::string& line : added) {
    const bool isEntry = IsOneOf(line, entry);
    const bool unchangedButEnded = !gone.empty() && gone[0].back() != '\n' && IsOneOf(line, gone[0]);
    Check(isEntry || IsOneOf(line, header) || unchangedButEnded);
    hasEntry = hasEntry || isEntry;
  }
  Check(hasEntry);
  // A line that went was the key's own line, or the last line, now ended.
  if (!gone.empty()) Check(gone[0].find('=') != std::string::npos || gone[0].back() != '\n');
}

// Names as callers write them, each letter's case chosen by `mask`.
std::string Cased(const char* name, std::uint8_t mask) {
  std::string s = name;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool upper = (mask >> (i % 8)) & 1;
    if (c >= 'a' && c <= 'z' && upper) s[i] = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z' && !upper) s[i] = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TFolder folder;
  static const std::string path = folder.File("ORNAVEL.INI");
  if (size < 2) return 0;
  static const char* const sections[] = {"Comm", "Ports", "Other", "comm"};
  static const char* const keys[] = {"Port", "Baud", "IP", "COM2"};
  const std::string section = Cased(sections[data[0] & 3], data[1]);
  const std::string key = Cased(keys[(data[0] >> 2) & 3], static_cast<std::uint8_t>(data[1] >> 4));

  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t nul = rest.find('\0');
  const std::string value = rest.substr(0, nul);
  const std::string before = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  WriteAll(path, before);

  TIniFile ini(path);
  (void)ini.ReadInteger(section, key, 0);  // any file reads
  const bool splits = value.find_first_of("\r\n") != std::string::npos;
  try {
    ini.WriteString(section, key, value);
    Check(!splits);
  } catch (const EFileError& e) {
    Check(splits && e.what() == "Unable to write to " + path);
    Check(ReadAll(path) == before);
    return 0;
  }

  const std::string after = ReadAll(path);
  CheckOnlyTheKeyChanged(before, after, "[" + section + "]", key + "=" + value);
  // Blanks around a value, and a pair of quotes, are not part of what reads
  // back; any other value reads as written.
  const bool blankEnds = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                            value.back() == ' ' || value.back() == '\t');
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  if (!blankEnds && !quoted) Check(ini.ReadString(section, key, "\x01") == value);
  return 0;
}
