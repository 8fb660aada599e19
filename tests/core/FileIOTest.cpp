#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Errors.h"
#include "FileIO.h"
#include "InChild.h"
#include "TempDir.h"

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
  TTempDir dir;
  const std::string path = dir.File("a.omx");
  TTempDir::Write(path, "old contents that are longer than the new");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteFileAtomically(path, "new\0bytes"s);
  EXPECT_EQ(TTempDir::Read(path), "new\0bytes"s);
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(dir.EntryCount(), 1u);

  WriteFileAtomically(path, "");
  EXPECT_EQ(TTempDir::Read(path), "");
}

TEST(FileIO, NewFileTakesTheUmask) {
  TTempDir dir;
  const mode_t old = umask(027);
  WriteFileAtomically(dir.File("n1"), "x");
  umask(002);
  WriteFileAtomically(dir.File("n2"), "x");
  umask(old);
  EXPECT_EQ(ModeOf(dir.File("n1")), 0640u);
  EXPECT_EQ(ModeOf(dir.File("n2")), 0664u);
}

TEST(FileIO, WritesThroughASymbolicLink) {
  TTempDir dir;
  const std::string real = dir.File("real.omx");
  const std::string link = dir.File("link.omx");
  TTempDir::Write(real, "old");
  std::filesystem::create_symlink(real, link);
  WriteFileAtomically(link, "new");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TTempDir::Read(real), "new");
  EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(FileIO, ADanglingLinkGetsItsTargetWritten) {
  // Relative links name a file beside the link, absolute ones any file; a
  // chain is followed to its end.
  struct TCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> text
    std::string saved;                                        // the name the save is given
    std::string written;                                      // where the bytes must land
  };
  TTempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  const TCase cases[] = {
      {"relative", {{"a.omx", "a-real.omx"}}, "a.omx", "a-real.omx"},
      {"absolute", {{"b.omx", dir.File("sub/b-real.omx")}}, "b.omx", "sub/b-real.omx"},
      {"into a folder", {{"c.omx", "sub/c-real.omx"}}, "c.omx", "sub/c-real.omx"},
      // A relative text is read from the link's own folder, not the caller's.
      {"link in a folder", {{"sub/d.omx", "../d-real.omx"}}, "sub/d.omx", "d-real.omx"},
      {"chain", {{"e.omx", "sub/e2.omx"}, {"sub/e2.omx", "e-real.omx"}}, "e.omx",
       "sub/e-real.omx"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [link, text] : c.links) std::filesystem::create_symlink(text, dir.File(link));
    WriteFileAtomically(dir.File(c.saved), "new");
    EXPECT_EQ(TTempDir::Read(dir.File(c.written)), "new");
    for (const auto& [link, text] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(dir.File(link))) << link << " was replaced";
    }
    // Now that the target exists, the same save replaces it through the link.
    WriteFileAtomically(dir.File(c.saved), "again");
    EXPECT_EQ(TTempDir::Read(dir.File(c.written)), "again");
  }
  // Every name is a link or a target: no temporary file beside either.
  EXPECT_EQ(dir.EntryCount(), 7u);
  EXPECT_EQ(dir.EntryCount("sub"), 5u);
}

TEST(FileIO, ALinkLoopOrALinkIntoAMissingFolderIsNotWritten) {
  TTempDir dir;
  std::filesystem::create_symlink("loop2.omx", dir.File("loop1.omx"));
  std::filesystem::create_symlink("loop1.omx", dir.File("loop2.omx"));
  std::filesystem::create_symlink("none/x.omx", dir.File("lost.omx"));
  for (const char* name : {"loop1.omx", "lost.omx"}) {
    const std::string path = dir.File(name);
    EXPECT_EQ(FileErrorOf([&] { WriteFileAtomically(path, "x"); }), "Cannot create file " + path);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
  }
  EXPECT_EQ(dir.EntryCount(), 3u);
}

TEST(FileIO, NamesUpToTheLongestAFolderTakesAreWritten) {
  TTempDir dir;
  for (std::size_t length : {247u, 248u, 255u}) {
    SCOPED_TRACE(length);
    const std::string path = dir.File(std::string(length - 4, 'n') + ".omx");
    WriteFileAtomically(path, "first");
    WriteFileAtomically(path, "second");
    EXPECT_EQ(TTempDir::Read(path), "second");
  }
  EXPECT_EQ(dir.EntryCount(), 3u) << "no temporary file stays behind";
}

TEST(FileIO, CannotCreate) {
  TTempDir dir;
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
  return OutcomeInChild([&] {
    if (!prepare()) throw std::runtime_error("prepare failed");
    WriteFileAtomically(path, bytes, messages);
  });
}

// Files may not grow beyond `limit` bytes, as on a full disk.
auto FileSizeLimit(rlim_t limit) {
  return [limit] {
    IgnoreFileSizeSignal();  // as the program does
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
  TTempDir dir;
  ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);  // writable by the user the write runs as
  const std::string path = dir.File("ro.omx");
  TTempDir::Write(path, "keep");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::Stream, DropToOrdinaryUser),
            "Cannot create file " + path);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::TextFile, DropToOrdinaryUser),
            "File access denied");
  EXPECT_EQ(TTempDir::Read(path), "keep");
  EXPECT_EQ(dir.EntryCount(), 1u);

  // The same user may replace it once it is writable: the mode was the cause.
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::Stream, DropToOrdinaryUser), "no error");
  EXPECT_EQ(TTempDir::Read(path), "x");
}

TEST(FileIO, ReadOnlyFolder) {
  TTempDir dir;
  const std::string path = dir.File("a.omx");
  TTempDir::Write(path, "keep");
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_EQ(WriteInChild(path, "x", TFileMessages::Stream, DropToOrdinaryUser),
            "Cannot create file " + path);
  const std::string fresh = dir.File("new.omx");
  EXPECT_EQ(WriteInChild(fresh, "x", TFileMessages::Stream, DropToOrdinaryUser),
            "Cannot create file " + fresh);
  ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_EQ(TTempDir::Read(path), "keep");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

TEST(FileIO, FullDiskKeepsTheOldFile) {
  TTempDir dir;
  const std::string path = dir.File("big.omx");
  const std::string old(3000, 'o');
  TTempDir::Write(path, old);
  const std::string bytes(10000, 'n');

  EXPECT_EQ(WriteInChild(path, bytes, TFileMessages::Stream, FileSizeLimit(4096)),
            "Stream write error");
  EXPECT_EQ(TTempDir::Read(path), old);
  EXPECT_EQ(dir.EntryCount(), 1u);

  EXPECT_EQ(WriteInChild(path, bytes, TFileMessages::TextFile, FileSizeLimit(4096)),
            "File access denied");
  EXPECT_EQ(TTempDir::Read(path), old);
  EXPECT_EQ(dir.EntryCount(), 1u);

  // Within the limit the same write succeeds: the limit is what failed it.
  EXPECT_EQ(WriteInChild(path, bytes, TFileMessages::Stream, FileSizeLimit(20000)), "no error");
  EXPECT_EQ(TTempDir::Read(path), bytes);
}

TEST(FileIO, ReadWholeFile) {
  TTempDir dir;
  const std::string path = dir.File("r.omx");
  const std::string bytes = "a\0b\r\n\xFF"s + std::string(200000, 'z');
  TTempDir::Write(path, bytes);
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

// Anything but a regular file is refused before a byte is read, and no open
// waits: a named pipe without a writer would block the open for good, a
// device would be read until memory runs out.
TEST(FileIO, ReadsOnlyARegularFileAndNeverWaits) {
  TTempDir dir;
  const std::string fifo = dir.File("pipe.omx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.omx"));
  std::filesystem::create_symlink("/dev/urandom", dir.File("random.omx"));
  std::filesystem::create_symlink("/dev/null", dir.File("null.omx"));
  std::filesystem::create_symlink("pipe.omx", dir.File("to-pipe.omx"));
  for (const char* name : {"pipe.omx", "zero.omx", "random.omx", "null.omx", "to-pipe.omx"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    EXPECT_EQ(OutcomeInChild([&] { ReadWholeFile(path); }, 5), "Cannot open file " + path);
    EXPECT_EQ(OutcomeInChild([&] { ReadWholeFile(path, TFileMessages::TextFile); }, 5),
              "File access denied");
  }
  // A pipe that a writer holds open is refused as well, though it would not block.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // Read-write: Linux opens a pipe so at once, and the pipe then has a writer.
    const int fd = open(fifo.c_str(), O_RDWR);
    sleep(5);
    close(fd);
    _exit(0);
  }
  EXPECT_EQ(OutcomeInChild([&] { ReadWholeFile(fifo); }, 5), "Cannot open file " + fifo);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
}

}  // namespace
