// The communication settings in their settings file: defaults, bad values,
// and saving that leaves every other line of the file as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "Errors.h"
#include "FileIO.h"
#include "InChild.h"
#include "IniFile.h"
#include "OrnGlob.h"
#include "TempDir.h"

namespace {

struct TSettings {
  TTempDir dir;
  TBComm comm;
  TSettings() { comm.SettingsFile = dir.File("ORNAVEL.INI"); }
  void Write(const std::string& bytes) { TTempDir::Write(comm.SettingsFile, bytes); }
  std::string Read() const { return TTempDir::Read(comm.SettingsFile); }
};

bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace

TEST(Settings, WithoutAFileTheDefaults) {
  TSettings s;
  s.comm.LoadSettings();
  EXPECT_EQ(s.comm.Port, 2);
  EXPECT_EQ(s.comm.Baud, 1200);
  EXPECT_EQ(s.comm.IP, "192.168.1.100");
  EXPECT_FALSE(FileExists(s.comm.SettingsFile));  // reading creates nothing

  s.comm.SettingsFile = s.dir.File("no/such/folder/ORNAVEL.INI");
  s.comm.LoadSettings();
  EXPECT_EQ(s.comm.Port, 2);
}

struct TReadCase {
  const char* file;
  int port, baud;
  const char* ip;
};

class SettingsRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(SettingsRead, ValuesAndDefaults) {
  const TReadCase& c = GetParam();
  TSettings s;
  s.Write(c.file);
  s.comm.LoadSettings();
  EXPECT_EQ(s.comm.Port, c.port);
  EXPECT_EQ(s.comm.Baud, c.baud);
  EXPECT_EQ(s.comm.IP, c.ip);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    ::testing::Values(
        TReadCase{"[Comm]\r\nPort=5\r\nBaud=9600\r\nIP=10.0.0.7\r\n", 5, 9600, "10.0.0.7"},
        // Names match whatever their case; blanks around keys and values go.
        TReadCase{"[COMM]\nport = 3\nBAUD=  2400 \nip= 10.1.1.1 \n", 3, 2400, "10.1.1.1"},
        // Not integers, or empty: the defaults. An empty IP is an empty address.
        TReadCase{"[Comm]\r\nPort=abc\r\nBaud=\r\nIP=\r\n", 2, 1200, ""},
        TReadCase{"[Comm]\r\nPort=3x\r\nBaud=12 00\r\n", 2, 1200, "192.168.1.100"},
        TReadCase{"[Comm]\r\nPort=99999999999\r\nBaud=0x10\r\n", 2, 1200, "192.168.1.100"},
        // Kept as read, out of range or not.
        TReadCase{"[Comm]\r\nPort=0\r\nBaud=115200\r\n", 0, 115200, "192.168.1.100"},
        TReadCase{"[Comm]\r\nPort=-4\r\nBaud=+300\r\n", -4, 300, "192.168.1.100"},
        TReadCase{"[Comm]\r\nPort=7\r\n", 7, 1200, "192.168.1.100"},
        TReadCase{"[Comm]\r\nPort=-2147483648\r\nBaud=2147483647\r\n", -2147483648, 2147483647,
                  "192.168.1.100"},
        // An address longer than 20 characters is cut to its first 20.
        TReadCase{"[Comm]\r\nIP=123456789012345678901234\r\n", 2, 1200, "12345678901234567890"},
        // Keys of another section, and comments, do not count; the first
        // "Comm" section and the first key in it do.
        TReadCase{"Port=4\r\n[Other]\r\nPort=4\r\n[Comm]\r\n;Port=1\r\nBaud=600\r\n", 2, 600,
                  "192.168.1.100"},
        TReadCase{"[Comm]\r\nPort=1\r\nPort=3\r\n[Comm]\r\nPort=4\r\nBaud=4800\r\n", 1, 1200,
                  "192.168.1.100"},
        // One pair of matching quotes around a text value goes, as the
        // private-profile functions read it; integers are read as written.
        TReadCase{"[Comm]\r\nIP=\"10.0.0.5\"\r\n", 2, 1200, "10.0.0.5"},
        TReadCase{"[Comm]\r\nIP = '10.0.0.6' \r\n", 2, 1200, "10.0.0.6"},
        TReadCase{"[Comm]\r\nIP=\" a b \"\r\n", 2, 1200, " a b "},
        TReadCase{"[Comm]\r\nIP=\"\"10.0.0.7\"\"\r\n", 2, 1200, "\"10.0.0.7\""},
        TReadCase{"[Comm]\r\nIP=\"\"\r\n", 2, 1200, ""},
        TReadCase{"[Comm]\r\nIP=\"10.0.0.8'\r\n", 2, 1200, "\"10.0.0.8'"},
        TReadCase{"[Comm]\r\nIP=\"\r\n", 2, 1200, "\""},
        TReadCase{"[Comm]\r\nIP=10.0.0.9\"\r\n", 2, 1200, "10.0.0.9\""},
        TReadCase{"[Comm]\r\nPort=\"5\"\r\nBaud='600'\r\n", 2, 1200, "192.168.1.100"},
        TReadCase{"[Comm]", 2, 1200, "192.168.1.100"},
        TReadCase{"", 2, 1200, "192.168.1.100"}));

TEST(Settings, SavingKeepsEveryOtherLineByteForByte) {
  TSettings s;
  const std::string before =
      "; Ornavel settings\r\n"
      "[Ports]\r\n"
      "COM1=/dev/ttyUSB0\r\n"
      "\r\n"
      "[comm]\r\n"
      "  baud = 300\r\n"
      "; the sign on the roof\r\n"
      "Extra=keep me\r\n"
      "\r\n"
      "[Later]\r\n"
      "Port=9\r\n"
      "IP=leave\r\n";
  s.Write(before);
  s.comm.Port = 5;
  s.comm.Baud = 19200;
  s.comm.IP = "10.20.30.40";
  s.comm.SaveSettings();
  const std::string after =
      "; Ornavel settings\r\n"
      "[Ports]\r\n"
      "COM1=/dev/ttyUSB0\r\n"
      "\r\n"
      "[comm]\r\n"
      "Baud=19200\r\n"
      "; the sign on the roof\r\n"
      "Extra=keep me\r\n"
      "Port=5\r\n"
      "IP=10.20.30.40\r\n"
      "\r\n"
      "[Later]\r\n"
      "Port=9\r\n"
      "IP=leave\r\n";
  EXPECT_EQ(s.Read(), after);

  TBComm back;
  back.SettingsFile = s.comm.SettingsFile;
  back.LoadSettings();
  EXPECT_EQ(back.Port, 5);
  EXPECT_EQ(back.Baud, 19200);
  EXPECT_EQ(back.IP, "10.20.30.40");

  // Saving the same values again changes nothing.
  s.comm.SaveSettings();
  EXPECT_EQ(s.Read(), after);
}

TEST(Settings, SavingAppendsAMissingSectionInTheFilesOwnLineEnds) {
  struct TCase {
    const char* before;
    const char* after;
  };
  for (const TCase& c : {
           TCase{"", "[Comm]\r\nPort=1\r\nBaud=300\r\nIP=\r\n"},
           TCase{"[Ports]\nCOM2=/dev/ttyACM0\n",
                 "[Ports]\nCOM2=/dev/ttyACM0\n[Comm]\nPort=1\nBaud=300\nIP=\n"},
           // A last line without a line end gets one before the new lines.
           TCase{"[Ports]\r\nCOM2=/dev/ttyACM0",
                 "[Ports]\r\nCOM2=/dev/ttyACM0\r\n[Comm]\r\nPort=1\r\nBaud=300\r\nIP=\r\n"},
           TCase{"[Comm]\nPort=4", "[Comm]\nPort=1\nBaud=300\nIP=\n"},
       }) {
    TSettings s;
    if (*c.before) s.Write(c.before);
    s.comm.Port = 1;
    s.comm.Baud = 300;
    s.comm.IP = "";
    s.comm.SaveSettings();
    EXPECT_EQ(s.Read(), c.after) << "from \"" << c.before << '"';
  }
}

TEST(Settings, SavingWritesTheValuesAsTheyAreAndKeepsA20CharacterAddress) {
  TSettings s;
  s.comm.Port = 0;
  s.comm.Baud = 115200;
  s.comm.IP = "12345678901234567890";
  s.comm.SaveSettings();
  EXPECT_EQ(s.Read(), "[Comm]\r\nPort=0\r\nBaud=115200\r\nIP=12345678901234567890\r\n");
  s.comm.Port = -1;
  s.comm.SaveSettings();
  TBComm back;
  back.SettingsFile = s.comm.SettingsFile;
  back.LoadSettings();
  EXPECT_EQ(back.Port, -1);
  EXPECT_EQ(back.IP, "12345678901234567890");
}

TEST(Settings, SavingCreatesAMissingSettingsFolder) {
  TSettings s;
  s.comm.SettingsFile = s.dir.File("config/deeper/ORNAVEL.INI");
  s.comm.Port = 3;
  s.comm.Baud = 2400;
  s.comm.IP = "10.0.0.1";
  s.comm.SaveSettings();
  EXPECT_EQ(TTempDir::Read(s.comm.SettingsFile), "[Comm]\r\nPort=3\r\nBaud=2400\r\nIP=10.0.0.1\r\n");
}

TEST(Settings, AnUnwritableSettingsFileGivesUnableToWriteTo) {
  TSettings s;
  // A folder that cannot be made because a file has its name: fails for
  // every user.
  TTempDir::Write(s.dir.File("blocker"), "x");
  s.comm.SettingsFile = s.dir.File("blocker/ORNAVEL.INI");
  s.comm.Port = 1;
  try {
    s.comm.SaveSettings();
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + s.comm.SettingsFile);
  }
}

TEST(Settings, AReadOnlySettingsFileIsLeftAsItWas) {
  if (RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root from writing";
  TSettings s;
  const std::string before = "[Comm]\r\nPort=4\r\n";
  s.Write(before);
  std::filesystem::permissions(s.comm.SettingsFile, std::filesystem::perms::owner_read);
  s.comm.Port = 1;
  try {
    s.comm.SaveSettings();
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + s.comm.SettingsFile);
  }
  EXPECT_EQ(s.Read(), before);
  EXPECT_EQ(s.dir.EntryCount(), 1u) << "no temporary file is left behind";
}

// Neither a caller nor a value typed or pasted into a box can add a line to
// the file: a section, key or value with a line break is refused whole.
TEST(Settings, AWriteThatWouldSplitALineIsRefused) {
  struct TCase {
    const char* section;
    const char* key;
    const char* value;
  };
  const TCase cases[] = {
      {"Comm", "IP", "10.0.0.5\r\n"},
      {"Comm", "IP", "1\r\n[Ports]\r\nCOM2=/a"},
      {"Comm", "IP", "1\n[Ports]\nCOM2=/a"},
      {"Comm", "IP", "\r"},
      {"Comm", "Port\nCOM2", "/a"},
      {"Comm]\r\n[Ports", "COM2", "/a"},
  };
  TSettings s;
  const std::string before = "[Comm]\r\nIP=10.0.0.1\r\n";
  s.Write(before);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.value);
    TIniFile ini(s.comm.SettingsFile);
    try {
      ini.WriteString(c.section, c.key, c.value);
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + s.comm.SettingsFile);
    }
    EXPECT_EQ(s.Read(), before);
  }
  // The settings keep their one saving path: an address with a line break
  // fails the save after the keys before it.
  s.comm.Port = 3;
  s.comm.Baud = 1200;
  s.comm.IP = "10.0.0.5\n[Ports]";
  EXPECT_THROW(s.comm.SaveSettings(), EFileError);
  EXPECT_EQ(s.Read(), "[Comm]\r\nIP=10.0.0.1\r\nPort=3\r\nBaud=1200\r\n");
  // Quotes in a value are written as they are.
  s.comm.IP = "'10.0.0.5'";
  s.comm.SaveSettings();
  EXPECT_EQ(s.Read(), "[Comm]\r\nIP='10.0.0.5'\r\nPort=3\r\nBaud=1200\r\n");
  EXPECT_EQ(s.dir.EntryCount(), 1u);
}

// A settings file that is a named pipe or a device counts as absent when read,
// and is left as it is when saving: neither waits nor reads forever.
TEST(Settings, APipeOrADeviceAsTheSettingsFile) {
  TSettings s;
  const std::string fifo = s.dir.File("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = s.dir.File("zero.ini");
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::string& path : {fifo, zero}) {
    SCOPED_TRACE(path);
    s.comm.SettingsFile = path;
    EXPECT_EQ(OutcomeInChild(
                  [&] {
                    TBComm c;
                    c.SettingsFile = path;
                    c.Port = 9;
                    c.LoadSettings();
                    if (c.Port != 2 || c.Baud != 1200 || c.IP != DefaultSignAddress)
                      throw std::runtime_error("not the defaults");
                  },
                  5),
              "no error");
    EXPECT_EQ(OutcomeInChild([&] { s.comm.SaveSettings(); }, 5), "Unable to write to " + path);
  }
  struct stat st{};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_symlink(zero));
  EXPECT_EQ(s.dir.EntryCount(), 2u) << "no temporary file is left behind";
}

TEST(Settings, TheKeysAfterAFailedOneAreNotWritten) {
  // A file-size limit that lets the first key's file through (16 bytes) but
  // not the second's (27): a real short write, in a child process.
  TSettings s;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{20, 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    s.comm.Port = 7;
    s.comm.Baud = 1200;
    s.comm.IP = "10.0.0.1";
    try {
      s.comm.SaveSettings();
    } catch (const EFileError& e) {
      _exit(std::string(e.what()) == "Unable to write to " + s.comm.SettingsFile ? 0 : 1);
    }
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(s.Read(), "[Comm]\r\nPort=7\r\n");
  EXPECT_EQ(s.dir.EntryCount(), 1u) << "no temporary file is left behind";
}

TEST(Settings, TheFileLiesInTheConfigurationFolder) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";

  setenv("XDG_CONFIG_HOME", "/tmp/ornavel-cfg", 1);
  EXPECT_EQ(SettingsFilePath(), "/tmp/ornavel-cfg/ORNAVEL.INI");
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/ORNAVEL.INI");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/ORNAVEL.INI");

  TBComm comm;
  EXPECT_EQ(comm.FilePath(), SettingsFilePath());
  comm.SettingsFile = "/tmp/x.ini";
  EXPECT_EQ(comm.FilePath(), "/tmp/x.ini");

  setenv("HOME", savedHome.c_str(), 1);
  if (oldXdg)
    setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(Settings, BaudRates) {
  EXPECT_EQ(BaudRates, (std::array<int, 7>{300, 600, 1200, 2400, 4800, 9600, 19200}));
}
