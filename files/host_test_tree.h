// A temporary directory tree on the host for the tests of the file services.
#pragma once

#include <string>
#include <string_view>

namespace toz {

class HostTestTree {
 public:
  HostTestTree();  // a fresh directory under the temporary directory
  ~HostTestTree();
  HostTestTree(const HostTestTree&) = delete;
  HostTestTree& operator=(const HostTestTree&) = delete;

  const std::string& path() const { return path_; }
  // Each returns the host path of what it made, creating parent directories.
  std::string Write(std::string_view relativePath, std::string_view bytes) const;
  std::string MakeDirectory(std::string_view relativePath) const;
  std::string MakeFifo(std::string_view relativePath) const;
  std::string MakeSymlink(std::string_view relativePath, std::string_view target) const;

 private:
  std::string Prepare(std::string_view relativePath) const;
  std::string path_;
};

}  // namespace toz
