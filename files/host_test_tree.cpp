/*
 * Owns a uniquely named temporary directory from construction to destruction, when it is removed
 * with its contents. The makers first call Prepare for the full path and its parent directories,
 * then create their entry there and return that path.
 */
#include "files/host_test_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace toz {

HostTestTree::HostTestTree() {
  const char* base = std::getenv("TMPDIR");
  // An 8.3 name, so that no sibling coming or going renumbers its alias.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tfXXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = buffer.data();
}

HostTestTree::~HostTestTree() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string HostTestTree::Prepare(std::string_view relativePath) const {
  // An absolute relativePath would replace path_ in this join.
  const std::filesystem::path full = std::filesystem::path(path_) / relativePath;
  std::filesystem::create_directories(full.parent_path());
  return full.string();
}

std::string HostTestTree::Write(std::string_view relativePath, std::string_view bytes) const {
  const std::string full = Prepare(relativePath);
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

std::string HostTestTree::MakeDirectory(std::string_view relativePath) const {
  const std::string full = Prepare(relativePath);
  std::filesystem::create_directories(full);
  return full;
}

std::string HostTestTree::MakeFifo(std::string_view relativePath) const {
  const std::string full = Prepare(relativePath);
  if (mkfifo(full.c_str(), 0600) != 0) {
    throw std::runtime_error("mkfifo failed");
  }
  return full;
}

std::string HostTestTree::MakeSymlink(std::string_view relativePath,
                                      std::string_view target) const {
  const std::string full = Prepare(relativePath);
  // The target is stored as given and need not exist.
  std::filesystem::create_symlink(target, full);
  return full;
}

}  // namespace toz
