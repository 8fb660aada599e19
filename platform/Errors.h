#pragma once
// Errors raised by the platform layer. Each carries the message the user sees
// in the default error box (which adds a full stop when it is missing).
#include <stdexcept>
#include <string>

class EPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be created, opened, read or written.
class EFileError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// A token in a schedule file is not a whole number: "Invalid numeric input".
class EInOutError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// The port component failed (open refused, a byte could not be queued).
class EPortError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};
