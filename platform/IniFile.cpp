#include "IniFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Errors.h"
#include "FileIO.h"

namespace {

constexpr const char* SettingsFileName = "ORNAVEL.INI";

// One line of the file: its text and the line end it had ("\r\n", "\n" or
// none for a last line without one), so untouched lines go back unchanged.
struct TLine {
  std::string text;
  std::string eol;
};

std::vector<TLine> SplitLines(const std::string& bytes) {
  std::vector<TLine> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t nl = bytes.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    std::size_t end = nl;
    std::string eol = "\n";
    if (end > start && bytes[end - 1] == '\r') {
      --end;
      eol = "\r\n";
    }
    lines.push_back({bytes.substr(start, end - start), eol});
    start = nl + 1;
  }
  return lines;
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r";
  std::size_t b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// "[name]" (blanks around allowed): true and the name.
bool SectionHeader(const std::string& text, std::string& name) {
  const std::string t = Trim(text);
  if (t.empty() || t[0] != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" outside comments: true, the key and the value, both trimmed.
bool KeyLine(const std::string& text, std::string& key, std::string& value) {
  const std::string t = Trim(text);
  if (t.empty() || t[0] == ';') return false;
  std::size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

// Index of the section's header line, or lines.size().
std::size_t FindSection(const std::vector<TLine>& lines, const std::string& section) {
  std::string name;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (SectionHeader(lines[i].text, name) && SameName(name, section)) return i;
  return lines.size();
}

// End (exclusive) of the section whose header is at `header`.
std::size_t SectionEnd(const std::vector<TLine>& lines, std::size_t header) {
  std::string name;
  std::size_t i = header + 1;
  while (i < lines.size() && !SectionHeader(lines[i].text, name)) ++i;
  return i;
}

std::string ReadFileOrEmpty(const std::string& path) {
  if (!FileExists(path)) return "";
  try {
    return ReadWholeFile(path);
  } catch (const std::exception&) {
    return "";
  }
}

bool FindValue(const std::string& path, const std::string& section, const std::string& key,
               std::string& value) {
  const std::vector<TLine> lines = SplitLines(ReadFileOrEmpty(path));
  const std::size_t header = FindSection(lines, section);
  if (header == lines.size()) return false;
  const std::size_t end = SectionEnd(lines, header);
  std::string k, v;
  for (std::size_t i = header + 1; i < end; ++i) {
    if (KeyLine(lines[i].text, k, v) && SameName(k, key)) {
      value = v;
      return true;
    }
  }
  return false;
}

// A text value in one pair of matching quotes, single or double, is read
// without them, as the private-profile functions read it.
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

// Only the line ends count: the settings file keeps every other byte, NUL too,
// as it is. The edit boxes refuse a NUL as well (BreaksAStoredLine), since a
// box's text may go on to a message file or a frame, which end at one.
bool SplitsALine(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

bool ParseInteger(const std::string& text, int& out) {
  const std::string t = Trim(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  if (i >= t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string SettingsFilePath() {
  std::string folder;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "";
    }
    folder = std::string(home) + "/.config";
  }
  return folder + "/" + SettingsFileName;
}

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string value;
  int n = 0;
  if (FindValue(path_, section, key, value) && ParseInteger(value, n)) return n;
  return def;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  std::string value;
  if (FindValue(path_, section, key, value)) return Unquoted(value);
  return def;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string failed = "Unable to write to " + path_;
  // A line break would end the line early and start one of its own, which
  // the file would then read as a key or a section.
  if (SplitsALine(section) || SplitsALine(key) || SplitsALine(value)) throw EFileError(failed);
  try {
    std::string bytes;
    if (FileExists(path_)) {
      // Not readable: writing it whole would lose every other line.
      bytes = ReadWholeFile(path_);
    }
    std::vector<TLine> lines = SplitLines(bytes);
    // New lines follow the file's own line ends; a new file gets CR LF.
    std::string eol = "\r\n";
    for (const TLine& l : lines) {
      if (!l.eol.empty()) {
        eol = l.eol;
        break;
      }
    }
    const TLine entry{key + "=" + value, eol};

    const std::size_t header = FindSection(lines, section);
    if (header == lines.size()) {
      if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
      lines.push_back({"[" + section + "]", eol});
      lines.push_back(entry);
    } else {
      const std::size_t end = SectionEnd(lines, header);
      std::size_t found = end;
      std::size_t lastUsed = header;  // the new key goes after the last non-blank line
      std::string k, v;
      for (std::size_t i = header + 1; i < end; ++i) {
        if (!Trim(lines[i].text).empty()) lastUsed = i;
        if (found == end && KeyLine(lines[i].text, k, v) && SameName(k, key)) found = i;
      }
      if (found != end) {
        lines[found].text = entry.text;
      } else {
        if (lines[lastUsed].eol.empty()) lines[lastUsed].eol = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastUsed) + 1, entry);
      }
    }

    std::string out;
    for (const TLine& l : lines) out += l.text + l.eol;

    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    WriteFileAtomically(path_, out);
  } catch (const std::exception&) {
    throw EFileError(failed);
  }
}
