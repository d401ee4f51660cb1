// The DOS view of host directories: entries with short names, the walk from a
// DOS path to a host path, and the host's current directory in short names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toz {

struct HostEntry {
  std::string hostName;
  std::string shortName;
};

// The entries of a host directory, "." and ".." left out, in the byte order of
// their host names; `error` is the errno when it cannot be listed.
struct DirectoryListing {
  std::vector<HostEntry> entries;
  int error = 0;
};
DirectoryListing ListHostDirectory(const std::string& hostDirectory);

// `directory` and `name` joined by one slash.
std::string JoinHostPath(std::string_view directory, std::string_view name);

// One entry looked up in a directory; `error` is ENOENT when there is none, or
// the errno of the failed listing.
struct EntryLookup {
  HostEntry entry;
  int error = 0;
};
// The entry whose short name is the DOS component `component`.
EntryLookup FindByShortName(const std::string& hostDirectory, std::string_view component);
// The entry named `text` on the host; failing that, the one whose short name
// is `text` in upper case.
EntryLookup FindByHostOrShortName(const std::string& hostDirectory, std::string_view text);

// The host directory that DOS directory components name, walked from "/";
// `error` is ENOENT for a missing component, ENOTDIR for one that is no
// directory, or the errno of a directory that could not be listed.
struct ResolvedDirectory {
  std::string hostPath;
  int error = 0;
};
ResolvedDirectory ResolveDosDirectory(std::span<const std::string_view> components);

// The components of an expanded DOS path on drive C: ("C:\A\\B\N" gives A, B
// and N: an empty component means nothing); nullopt for a network path.
std::optional<std::vector<std::string_view>> SplitExpandedPath(std::string_view expanded);

// The host's current directory as DOS gives it ("HOME\ME\LOCAL~1"; "" at
// the root), or nullopt when the host cannot give it.
std::optional<std::string> HostCurrentDirectoryInShortNames();

// A host path text with its longest prefix that exists on the host turned
// into short names and the rest kept as written.
std::string ShortenHostPath(std::string_view candidate);

}  // namespace toz
