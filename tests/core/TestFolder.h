#pragma once
// A fresh folder for one test (the shared fixture), plus a count of what is in
// it, so a test can tell that no temporary file was left behind.
#include <filesystem>

#include "TempDir.h"

class TTestFolder : public TTempDir {
 public:
  // Names in the folder, hidden ones included.
  std::size_t EntryCount() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Path())) ++n;
    return n;
  }
};
