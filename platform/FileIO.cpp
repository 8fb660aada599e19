#include "FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "Errors.h"

namespace {

[[noreturn]] void ThrowCreate(const std::string& path, TFileMessages messages) {
  if (messages == TFileMessages::TextFile) throw EFileError("File access denied");
  throw EFileError("Cannot create file " + path);
}

[[noreturn]] void ThrowWrite(TFileMessages messages) {
  if (messages == TFileMessages::TextFile) throw EFileError("File access denied");
  throw EFileError("Stream write error");
}

[[noreturn]] void ThrowOpen(const std::string& path, TFileMessages messages) {
  if (messages == TFileMessages::TextFile) throw EFileError("File access denied");
  throw EFileError("Cannot open file " + path);
}

// The process umask without changing it for longer than a moment: Linux
// reports it in /proc; elsewhere fall back to setting and restoring it.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
  }
  mode_t old = umask(022);
  umask(old);
  return old;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save through a symbolic link writes the file the link names, as writing
// in place would, instead of replacing the link: followed link by link, so a
// dangling link (or a chain ending in one) gets its target created. A link's
// text is relative to the folder that holds the link.
std::string ResolveTarget(const std::string& path, TFileMessages messages) {
  // The kernel's own bound on links followed in one lookup.
  constexpr int MaxLinks = 40;
  std::string target = path;
  for (int hops = 0;; ++hops) {
    struct stat st{};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    if (hops == MaxLinks) ThrowCreate(path, messages);
    char text[PATH_MAX];
    const ssize_t n = readlink(target.c_str(), text, sizeof text);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof text)) ThrowCreate(path, messages);
    const std::string named(text, static_cast<std::size_t>(n));
    target = named[0] == '/' ? named : FolderOf(target) + "/" + named;
  }
}

// Removes the temporary file unless the rename has taken it over.
class TTempFile {
 public:
  TTempFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  ~TTempFile() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }
  void Release() { name_.clear(); }

 private:
  std::string name_;
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes,
                         TFileMessages messages) {
  const std::string target = ResolveTarget(path, messages);

  mode_t mode = 0666 & ~CurrentUmask();
  struct stat st{};
  if (stat(target.c_str(), &st) == 0) {
    // rename() would happily replace a read-only file, an empty folder or a
    // device node.
    if (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0) ThrowCreate(path, messages);
    mode = st.st_mode & 07777;
  }

  const std::string folder = FolderOf(target);
  // The temporary name is the target's with a dot before and a suffix after;
  // a target whose name is already near the longest a folder takes gets a
  // short name of its own instead, or a valid name could never be saved.
  constexpr std::size_t MaxNameLength = 255;
  const std::string base = BaseNameOf(target);
  const std::string tmpBase = base.size() + 8 <= MaxNameLength ? base : std::string("ornavel");
  std::string tmpl = folder + "/." + tmpBase + ".XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) ThrowCreate(path, messages);
  TTempFile tmp(tmpl, fd);

  if (fchmod(tmp.Fd(), mode) != 0) ThrowCreate(path, messages);
  if (!WriteAll(tmp.Fd(), bytes.data(), bytes.size())) ThrowWrite(messages);
  if (fsync(tmp.Fd()) != 0) ThrowWrite(messages);
  if (!tmp.Close()) ThrowWrite(messages);
  if (rename(tmp.Name().c_str(), target.c_str()) != 0) ThrowCreate(path, messages);
  tmp.Release();

  // Make the rename itself durable; the file is already complete either way.
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

std::string ReadWholeFile(const std::string& path, TFileMessages messages) {
  // Only a regular file is read: a named pipe would block the open until a
  // writer came, and a device such as /dev/zero never ends. The name is
  // looked at first, so that no device is even opened (opening a serial port
  // raises its modem lines); what was opened is looked at again, without
  // waiting, in case the name was swapped in between.
  struct stat st{};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) ThrowOpen(path, messages);
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) ThrowOpen(path, messages);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    ThrowOpen(path, messages);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::string bytes;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      ThrowOpen(path, messages);
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
