// What the directory cache and the DOS view ask the host about its
// directories. The one seam between them and the POSIX calls, so that both can
// be tried on any tree, a directory that cannot be read among them, whoever
// runs the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace toz {

// Tells a directory as it is now from the same directory changed: an entry
// added, removed or renamed, or its permissions changed, give another stamp.
struct DirectoryStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modifiedNs = 0;  // both times in nanoseconds of the wall clock
  std::int64_t changedNs = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

struct StampResult {
  DirectoryStamp stamp;
  int error = 0;  // the errno; ENOTDIR for what is there but no directory
};

struct NameList {
  std::vector<std::string> names;  // "." and ".." left out, in any order
  int error = 0;                   // the errno when the directory cannot be read
};

class HostDirectories {
 public:
  virtual ~HostDirectories() = default;
  // The host's current directory, an absolute path; nullopt when the host
  // cannot give it.
  virtual std::optional<std::string> CurrentDirectory() = 0;
  virtual StampResult Stamp(const std::string& directory) = 0;
  virtual NameList ListNames(const std::string& directory) = 0;
  // Whether there is an entry at `path`, a dangling symbolic link included.
  virtual bool Exists(const std::string& path) = 0;
  // Whether `path` is a regular file, also through a symbolic link.
  virtual bool IsRegularFile(const std::string& path) = 0;
  // The wall clock that the stamps' times are taken from, in nanoseconds.
  virtual std::int64_t NowNs() = 0;
};

}  // namespace toz
