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
  // Absent: the default; present and empty: "".
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;

  // Each write rewrites the whole file atomically. Throws EFileError with
  // "Unable to write to %s" (the file name in place of %s) on failure.
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  const std::string& FileName() const { return path_; }

 private:
  std::string path_;
};
