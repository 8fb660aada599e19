#pragma once
// The message block, its stored one-line form, the text markup, and the
// communication settings. Plain C++: no Qt here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Block types ---------------------------------------------------------
constexpr int BlockTypeCount = 12;
// Indexed 1 to 12; entry 0 is unused (an empty word).
extern const std::array<const char*, BlockTypeCount + 1> BlockTypeNames;
extern const std::array<std::uint8_t, BlockTypeCount + 1> CenteringAllowed;

// True for 1..12 with a centring flag of 1.
bool CanCenter(int blockType);
// True for the two-line effects: 2 and 9 to 12.
bool IsDoubleLine(int blockType);

// The separator between the line-1 and the line-2 text of a stored line.
inline constexpr std::string_view LineSeparator = "$#$";
// Longest line text kept when a stored line is read (and drawn).
constexpr std::size_t MaxLineText = 255;

class TBlock {
 public:
  TBlock() = default;  // type 1 "Scroll", not centred, no pauses, empty texts

  int BlockType = 1;
  bool Centered = false;
  std::int32_t Pauses = 0;
  std::string Line1;
  std::string Line2;

  // Never fails; every field is overwritten.
  void ParseLine(std::string_view s);
  std::string FormatLine() const;
};

// Created by the main window, freed by it.
extern TBlock* EditBlock;
extern TBlock* SendBlock;

// ---- Markup ----------------------------------------------------------------
enum TColourValue : std::uint8_t { cvRed = 0, cvGreen = 1, cvYellow = 2 };

struct TMarkupResult {
  std::string Plain;                 // the characters that are shown
  std::vector<std::uint8_t> Colour;  // one per plain character: 0, 1 or 2
  std::vector<std::uint8_t> Flash;   // one per plain character: 0 or 1
};

// Splits a marked-up line ("^R^", "^G^", "^Y^", "^F^"). The arrays hold one
// entry per plain character, however long the text; callers that draw cut
// the text to MaxLineText first.
TMarkupResult ParseMarkup(std::string_view text);

struct TRgb {
  std::uint8_t r, g, b;
};
// Screen colours by colour value: clRed, clGreen, clOlive. Flashing
// characters are drawn underlined.
extern const std::array<TRgb, 3> ScreenColours;

// ---- Communication settings ------------------------------------------------
extern const std::array<int, 7> BaudRates;  // 300 ... 19200
inline constexpr const char* DefaultSignAddress = "192.168.1.100";
constexpr std::size_t MaxIpLength = 20;

class TBComm {
 public:
  std::int32_t Port = 0;  // 1..4 COM1..COM4, 5 "Use IP"
  std::int32_t Baud = 0;
  std::string IP;         // at most MaxIpLength characters

  // From section "Comm" of the settings file; absent or bad values give the
  // defaults (Port 2, Baud 1200, IP DefaultSignAddress).
  void LoadSettings();
  // Writes "Port", "Baud", "IP" in that order; throws EFileError
  // "Unable to write to %s" on failure (later keys are then not written).
  void SaveSettings() const;

  // Where the settings file lies; SettingsFilePath() unless set (tests).
  std::string SettingsFile;
  std::string FilePath() const;
};

extern TBComm* CommSettings;
