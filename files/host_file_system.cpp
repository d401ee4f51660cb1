#include "files/host_file_system.h"

#include <sys/stat.h>

#include "files/host_directory.h"
#include "files/short_names.h"

namespace toz {
namespace {

// Only ordinary files match: regular files, also through a symbolic link. A
// hidden file (a host name beginning with '.') is left out, as DOS leaves
// out hidden files when it looks for ordinary ones.
bool IsOrdinaryFile(const std::string& hostDirectory, const HostEntry& entry) {
  if (entry.hostName.starts_with('.')) {
    return false;
  }
  struct stat status {};
  return stat(JoinHostPath(hostDirectory, entry.hostName).c_str(), &status) == 0 &&
         S_ISREG(status.st_mode);
}

}  // namespace

std::string HostFileSystem::FindFirstFile(std::string_view path) {
  std::string expanded = ExpandPath(path, drives_).path;
  if (IsPathSeparator(expanded.back())) {
    expanded += "*.*";
  }
  // Whatever goes wrong in the search itself means that nothing was found.
  const std::optional<std::vector<std::string_view>> components = SplitExpandedPath(expanded);
  if (!components || components->empty()) {
    return "";
  }
  const std::string_view pattern = components->back();
  const ResolvedDirectory directory =
      ResolveDosDirectory(std::span(components->data(), components->size() - 1));
  if (directory.error != 0) {
    return "";
  }
  const DirectoryListing listing = ListHostDirectory(directory.hostPath);
  if (listing.error != 0 && pattern.find_first_of("*?") == std::string_view::npos) {
    // A directory that may be searched but not read: a plain name can still
    // be looked up.
    const EntryLookup lookup = FindByShortName(directory.hostPath, pattern);
    return lookup.error == 0 && IsOrdinaryFile(directory.hostPath, lookup.entry)
               ? lookup.entry.shortName
               : "";
  }
  for (const HostEntry& entry : listing.entries) {
    if (MatchesDosPattern(pattern, entry.shortName) && IsOrdinaryFile(directory.hostPath, entry)) {
      return entry.shortName;
    }
  }
  return "";
}

std::string HostFileSystem::ShortenPath(std::string_view candidate) {
  return ShortenHostPath(candidate);
}

}  // namespace toz
