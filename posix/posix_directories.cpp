/*
 * Answers questions about host directories straight from POSIX calls. Failures come back as
 * values, an empty optional, an errno in the result or false, and are not raised here.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "posix/posix_directories.h"

namespace toz {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

// Widens the seconds before multiplying, so the product is made in 64 bits: 2 s and 5 ns give
// 2000000005.
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

// getcwd rather than std::filesystem, whose paths bring the C++ locales and
// streams into the program: a quarter of its relocations at start-up.
std::optional<std::string> PosixDirectories::CurrentDirectory() {
  std::string current(256, '\0');
  // ERANGE alone means the buffer is too small, so it doubles from 256 to 512 and on; other errors
  // end the search.
  while (getcwd(current.data(), current.size()) == nullptr) {
    if (errno != ERANGE) {
      return std::nullopt;
    }
    current.resize(current.size() * 2);
  }
  current.resize(std::strlen(current.c_str()));
  // Linux can report a directory outside the current root with a prefix in place of the leading
  // slash; such a path is of no use as an absolute one.
  if (current.empty() || current.front() != '/') {
    return std::nullopt;
  }
  return current;
}

StampResult PosixDirectories::Stamp(const std::string& directory) {
  struct stat status {};
  if (stat(directory.c_str(), &status) != 0) {
    return {{}, errno};
  }
  if (!S_ISDIR(status.st_mode)) {
    return {{}, ENOTDIR};
  }
  // The change time is kept too, because a program can set the modification time back.
  return {{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
           Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)},
          0};
}

NameList PosixDirectories::ListNames(const std::string& directory) {
  NameList list;
  const std::unique_ptr<DIR, DirectoryCloser> stream(opendir(directory.c_str()));
  if (!stream) {
    list.error = errno;
    return list;
  }
  // readdir returns null both at the end and on failure. Only errno tells them apart, so it is
  // cleared before each call.
  errno = 0;
  while (const dirent* entry = readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      list.names.emplace_back(name);
    }
    errno = 0;
  }
  list.error = errno;
  return list;
}

// lstat does not follow links, so a dangling link exists here while IsRegularFile says false.
bool PosixDirectories::Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

bool PosixDirectories::IsRegularFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::int64_t PosixDirectories::NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

}  // namespace toz
