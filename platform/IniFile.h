#pragma once
// Our own private-profile file: the section/key=value text format. Reading
// and writing match section and key names without regard to case; saving
// changes only the keys it writes and keeps every other line byte for byte
// (comments, order, CR LF line ends).
#include <string>

// The settings file "ORNAVEL.INI" in $XDG_CONFIG_HOME, else ~/.config.
std::string SettingsFilePath();

class TIniFile {
 public:
  explicit TIniFile(std::string path);

  // Absent file, section or key: the default. A value that is not a whole
  // decimal integer (optionally signed, surrounding blanks allowed) or an
  // empty one: the default.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Absent: the default; present and empty: "". One pair of matching quotes
  // (single or double) around the value is dropped.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;

  // Each write rewrites the whole file atomically; values are written as
  // given, without quotes. Throws EFileError with "Unable to write to %s"
  // (the file name in place of %s) on failure, and for a section, key or
  // value holding a CR or LF, which would split its line (nothing is written).
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  const std::string& FileName() const { return path_; }

 private:
  std::string path_;
};
