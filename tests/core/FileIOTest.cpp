#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Errors.h"
#include "FileIO.h"
#include "TestFolder.h"

namespace {

using namespace std::string_literals;

mode_t ModeOf(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The message of the EFileError that `write` throws, or "" when none.
template <typename F>
std::string FileErrorOf(F write) {
  try {
    write();
  } catch (const EFileError& e) {
    return e.what();
  }
  return "";
}

TEST(FileIO, ReplacesWholeAndKeepsTheMode) {
  TTestFolder dir;
  const std::string path = dir.File("a.omx");
  TTestFolder::Write(path, "old contents that are longer than the new");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteFileAtomically(path, "new\0bytes"s);
  EXPECT_EQ(TTestFolder::Read(path), "new\0bytes"s);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(dir.EntryCount(), 1u);

  WriteFileAtomically(path, "");
  EXPECT_EQ(TTestFolder::Read(path), "");
}

TEST(FileIO, NewFileTakesTheUmask) {
  TTestFolder dir;
  const mode_t old = umask(027);
  WriteFileAtomically(dir.File("n1"), "x");
  umask(002);
  WriteFileAtomically(dir.File("n2"), "x");
  umask(old);
  EXPECT_EQ(ModeOf(dir.File("n1")), 0640u);
  EXPECT_EQ(ModeOf(dir.File("n2")), 0664u);
}

TEST(FileIO, WritesThroughASymbolicLink) {
  TTestFolder dir;
  const std::string real = dir.File("real.omx");
  const std::string link = dir.File("link.omx");
  TTestFolder::Write(real, "old");
  std::filesystem::create_symlink(real, link);
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TTestFolder::Read(real), "new");
  EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(FileIO, NamesUpToTheLongestAFolderTakesAreWritten) {
  TTestFolder dir;
  for (std::size_t length : {247u, 248u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = dir.File(std::string(length - 4, 'n') + ".omx");
    WriteFileAtomically(path, "first");
    WriteFileAtomically(path, "second");
    EXPECT_EQ(TTestFolder::Read(path), "second");
  }
  EXPECT_EQ(dir.EntryCount(), 3u) << "no temporary file stays behind";
}

TEST(FileIO, CannotCreate) {
  TTestFolder dir;
  const std::string missingFolder = dir.File("no/such/file.omx");
  EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(missingFolder, "x"); }),
            "Cannot create file " + missingFolder);
  EXPECT_EQ(FileErrorOf([&] {
              WriteFileAtomically(missingFolder, "x", TFileMessages::TextFile);
            }),
            "File access denied");

  // A folder in the way is not replaced, even an empty one.
  const std::string folder = dir.File("folder.omx");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(folder, "x"); }),
            "Cannot create file " + folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // A folder in which no file can be created, whoever asks.
  const std::string procFile = "/proc/ornavel-core-test.omx";
  EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(procFile, "x"); }),
            "Cannot create file " + procFile);
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// Runs one write in a child process, after `prepare` has set the child up;
// returns the message it failed with ("no error" when it did not).
template <typename F>
std::string WriteInChild(const std::string& path, const std::string& bytes,
                         TFileMessages messages, F prepare) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    std::string message = "no error";
    if (!prepare()) {
      message = "prepare failed";
    } else {
      try {
        WriteFileAtomically(path, bytes, messages);
      } catch (const EFileError& e) {
        message = e.what();
      } catch (...) {
        message = "other error";
      }
    }
    [[maybe_unused]] auto n = write(pipeFds[1], message.data(), message.size());
    _exit(0);
  }
  close(pipeFds[1]);
  std::string message;
  char chunk[256];
  ssize_t n;
  while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0) {
    message.append(chunk, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return message;
}

// Files may not grow beyond `limit` bytes, as on a full disk.
auto FileSizeLimit(rlim_t limit) {
  return [limit] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    return setrlimit(RLIMIT_FSIZE, &rl) == 0;
  };
}

// Permission bits do not stop the superuser, so a test run as root writes
// as an ordinary user.
bool DropToOrdinaryUser() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

TEST(FileIO, ReadOnlyFileIsNotReplaced) {
  TTestFolder dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);  // writable by the user the write runs as
  const std::string path = dir.File("ro.omx");
  TTestFolder::Write(path, "keep");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::Stream, DropToOrdinaryUser),
            "Cannot create file " + path);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::TextFile, DropToOrdinaryUser),
            "File access denied");
  EXPECT_EQ(TTestFolder::Read(path), "keep");
  EXPECT_EQ(dir.EntryCount(), 1u);

  // The same user may replace it once it is writable: the mode was the cause.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::Stream, DropToOrdinaryUser), "no error");
  EXPECT_EQ(TTestFolder::Read(path), "x");
}

TEST(FileIO, ReadOnlyFolder) {
  TTestFolder dir;
  const std::string path = dir.File("a.omx");
  TTestFolder::Write(path, "keep");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::Stream, DropToOrdinaryUser),
            "Cannot create file " + path);
  const std::string fresh = dir.File("new.omx");
  EXPECT_EQ(WriteInChild(fresh, "x", TFileMessages::Stream, DropToOrdinaryUser),
            "Cannot create file " + fresh);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_EQ(TTestFolder::Read(path), "keep");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(FileIO, FullDiskKeepsTheOldFile) {
  TTestFolder dir;
  const std::string path = dir.File("big.omx");
  const std::string old(3000, 'o');
  TTestFolder::Write(path, old);
  const std::string bytes(10000, 'n');

  EXPECT_EQ(WriteInChild(path, bytes, TFileMessages::Stream, FileSizeLimit(4096)),
            "Stream write error");
  EXPECT_EQ(TTestFolder::Read(path), old);
  EXPECT_EQ(dir.EntryCount(), 1u);

  EXPECT_EQ(WriteInChild(path, bytes, TFileMessages::TextFile, FileSizeLimit(4096)),
            "File access denied");
  EXPECT_EQ(TTestFolder::Read(path), old);
  EXPECT_EQ(dir.EntryCount(), 1u);

  // Within the limit the same write succeeds: the limit is what failed it.
  EXPECT_EQ(WriteInChild(path, bytes, TFileMessages::Stream, FileSizeLimit(20000)), "no error");
  EXPECT_EQ(TTestFolder::Read(path), bytes);
}

TEST(FileIO, ReadWholeFile) {
  TTestFolder dir;
  const std::string path = dir.File("r.omx");
  const std::string bytes = "a\0b\r\n\xFF"s + std::string(200000, 'z');
  TTestFolder::Write(path, bytes);
  EXPECT_EQ(ReadWholeFile(path), bytes);
  EXPECT_TRUE(FileExists(path));

  const std::string missing = dir.File("missing");
  EXPECT_FALSE(FileExists(missing));
  EXPECT_FALSE(FileExists(dir.Path()));
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(missing); }), "Cannot open file " + missing);
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(missing, TFileMessages::TextFile); }),
            "File access denied");
  EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(dir.Path()); }), "Cannot open file " + dir.Path());
}

}  // namespace
