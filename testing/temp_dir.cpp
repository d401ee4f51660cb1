#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "testing/temp_dir.h"

namespace toz::testing {
namespace {

namespace fs = std::filesystem;

// Tests make directories that cannot be read or entered (for the access
// errors); give every directory back to its owner so that it can be removed.
void MakeRemovable(const fs::path& directory) {
  chmod(directory.c_str(), S_IRWXU);
  std::error_code error;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      MakeRemovable(it->path());
    }
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An 8.3 name is its own short name. A longer one would get a numeric-tail
  // alias that shifts whenever a sibling of the same stem comes or goes, so
  // the program's DOS view of it would change under a test running beside
  // others.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tzXXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  MakeRemovable(path_);
  std::error_code error;
  fs::remove_all(path_, error);
}

std::string TempDir::Write(std::string_view relativePath, std::string_view bytes) const {
  fs::path full = fs::path(path_) / relativePath;
  fs::create_directories(full.parent_path());
  std::ofstream file(full, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    throw std::runtime_error("cannot write " + full.string());
  }
  return full.string();
}

std::string TempDir::MakeDir(std::string_view relativePath) const {
  fs::path full = fs::path(path_) / relativePath;
  fs::create_directories(full);
  return full.string();
}

std::string TempDir::MakeFifo(std::string_view relativePath) const {
  fs::path full = fs::path(path_) / relativePath;
  fs::create_directories(full.parent_path());
  if (mkfifo(full.c_str(), 0600) != 0) {
    throw std::system_error(errno, std::generic_category(), "mkfifo " + full.string());
  }
  return full.string();
}

std::string TempDir::MakeSymlink(std::string_view relativePath, std::string_view target) const {
  fs::path full = fs::path(path_) / relativePath;
  fs::create_directories(full.parent_path());
  fs::create_symlink(target, full);
  return full.string();
}

}  // namespace toz::testing
