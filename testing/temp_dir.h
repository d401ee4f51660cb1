// A temporary directory on the host, for tests that need real files.
#pragma once

#include <string>
#include <string_view>

namespace toz::testing {

// A fresh directory under $TMPDIR (or /tmp) with an 8.3 name, removed with
// everything in it at destruction, also what a test made unreadable. Each
// maker creates the parent directories and returns the full path.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `bytes` to the file `relativePath`.
  std::string Write(std::string_view relativePath, std::string_view bytes) const;
  // Creates the directory `relativePath`.
  std::string MakeDir(std::string_view relativePath) const;
  // Creates a FIFO at `relativePath`.
  std::string MakeFifo(std::string_view relativePath) const;
  // Creates a symbolic link at `relativePath` to `target`.
  std::string MakeSymlink(std::string_view relativePath, std::string_view target) const;

 private:
  std::string path_;
};

}  // namespace toz::testing
