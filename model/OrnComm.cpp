/*
 * Loads and saves the communication settings, working out the file path afresh on each call.
 */
#include "IniFile.h"
#include "OrnGlob.h"

const std::array<int, 7> BaudRates = {300, 600, 1200, 2400, 4800, 9600, 19200};

namespace {
constexpr const char* CommSection = "Comm";
}

std::string TBComm::FilePath() const {
  return SettingsFile.empty() ? SettingsFilePath() : SettingsFile;
}

void TBComm::LoadSettings() {
  const TIniFile ini(FilePath());
  Port = ini.ReadInteger(CommSection, "Port", 2);
  Baud = ini.ReadInteger(CommSection, "Baud", 1200);
  IP = ini.ReadString(CommSection, "IP", DefaultSignAddress).substr(0, MaxIpLength);
}

void TBComm::SaveSettings() const {
  TIniFile ini(FilePath());
  ini.WriteInteger(CommSection, "Port", Port);
  ini.WriteInteger(CommSection, "Baud", Baud);
  // Callers can set IP directly, so the written copy is cut to 20 characters here too; the field
  // keeps its full text.
  ini.WriteString(CommSection, "IP", IP.substr(0, MaxIpLength));
}
