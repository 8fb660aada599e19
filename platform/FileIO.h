#pragma once
// Whole-file reads and writes of raw bytes. Writes go to a temporary file in
// the same folder that is renamed over the target only once every byte is on
// disk, so a failed write never damages the file it was meant to replace.
#include <string>

enum class TFileMessages {
  // "Cannot create file %s" when the file cannot be created,
  // "Stream write error" when not all bytes could be written.
  Stream,
  // "File access denied" for both (the text-file layer's wording, used by
  // the schedule file).
  TextFile,
};

// Throws EFileError with the message chosen by `messages`; on any failure the
// target is left as it was and no temporary file stays behind.
// A symbolic link (working or dangling, or a chain of them) is kept: the file
// it names is written.
void WriteFileAtomically(const std::string& path, const std::string& bytes,
                         TFileMessages messages = TFileMessages::Stream);

// Reads only a regular file, and never waits: a named pipe, a socket, a
// device or a folder counts as a file that cannot be opened.
// Throws EFileError("Cannot open file %s") (or "File access denied" for
// TFileMessages::TextFile) when the file cannot be opened or read.
std::string ReadWholeFile(const std::string& path,
                          TFileMessages messages = TFileMessages::Stream);

bool FileExists(const std::string& path);

// A write beyond the file-size limit (ulimit -f) would end the process with
// SIGXFSZ, leaving the temporary file behind; with the signal ignored it fails
// as on a full disk and the save reports its usual error.
void IgnoreFileSizeSignal();
