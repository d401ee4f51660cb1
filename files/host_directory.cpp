/*
 * Translates between host paths and DOS 8.3 paths by listing host directories and matching the
 * short names given to their entries. ListHostDirectory is the base: both lookup functions search
 * its result, and the path functions call a lookup for one component at a time, because short
 * names are assigned over a whole directory's names. ResolveDosDirectory goes from short names to
 * a host path, while HostCurrentDirectoryInShortNames and ShortenHostPath go the other way. The
 * short names given so far sit in a static map keyed by directory path, which lets repeated
 * listings agree. Lookups report failure as an errno value, with 0 for success.
 */
#include "files/host_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "files/expand_path.h"
#include "files/short_names.h"

namespace toz {
namespace {

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

// Leaves `error` at 0 when the whole directory was read; otherwise the names returned are only
// those read before the failure.
std::vector<std::string> ReadHostNames(DIR* directory, int& error) {
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // must be 0 before each call.
    errno = 0;
  }
  error = errno;
  return names;
}

// lstat does not follow a final symbolic link, so a dangling link still counts as an entry.
bool EntryExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// stat follows symbolic links, so a link to a directory passes. `error` is written on every path:
// 0, the errno of stat, or ENOTDIR for something else that exists.
bool IsHostDirectory(const std::string& path, int& error) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    error = errno;
    return false;
  }
  error = S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  return error == 0;
}

// A directory that may be searched but not read still lets a natural name
// be found: it is the component as written or in lower case.
EntryLookup FindUnlisted(const std::string& hostDirectory,
                         std::string_view component,
                         int listingError) {
  std::string lower(component);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  // For TOZ64.DOC this tries "TOZ64.DOC" and then "toz64.doc"; a mixed-case host name such as
  // "Toz64.doc" is not found this way. When neither exists, the caller gets back the error that
  // stopped the listing, not ENOENT.
  for (const std::string& name : {std::string(component), lower}) {
    if (IsNaturalShortName(name) && DosUpperCase(name) == DosUpperCase(component) &&
        EntryExists(JoinHostPath(hostDirectory, name))) {
      return {{name, DosUpperCase(name)}, 0};
    }
  }
  return {{}, listingError};
}

std::vector<std::string_view> SplitHostPath(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start < path.size()) {
    // find gives npos after the last slash, and min turns that into the end of the text. Empty
    // pieces are skipped, so "/toz//docs/" gives "toz" and "docs".
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) {
      components.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return components;
}

std::string HostPathOf(const std::vector<std::string>& components) {
  std::string path = "/";
  for (const std::string& component : components) {
    path = JoinHostPath(path, component);
  }
  return path;
}

// An empty list means the host root, which differs from nullopt, where the current directory could
// not be had or is not absolute.
std::optional<std::vector<std::string>> HostCurrentComponents() {
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string();
  if (error || current.empty() || current.front() != '/') {
    return std::nullopt;
  }
  std::vector<std::string> components;
  for (std::string_view component : SplitHostPath(current)) {
    components.emplace_back(component);
  }
  return components;
}

// Turns the components of a host path text into short names, one after the
// other, for as long as they exist on the host.
class PathShortener {
 public:
  explicit PathShortener(std::vector<std::string> start) : directory_(std::move(start)) {}

  // Must be called for the components in path order, since each lookup happens in the directory
  // that the earlier calls reached. After the first component that is not found, this one and all
  // later ones come back as written.
  std::string Shorten(std::string_view component) {
    if (!shortening_ || component == ".") {
      return std::string(component);
    }
    if (component == "..") {
      // Climbing is lexical, as in the path expansion; above the root the
      // rest stays as written, for the expansion to refuse.
      shortening_ = !directory_.empty();
      if (shortening_) {
        directory_.pop_back();
      }
      return std::string(component);
    }
    EntryLookup lookup = FindByHostOrShortName(HostPathOf(directory_), component);
    if (lookup.error != 0) {
      shortening_ = false;
      return std::string(component);
    }
    // The host name is kept, not the short one, because the next lookup opens a real directory.
    // The entry may be a plain file; listing it then fails, and a component after it stays as
    // written.
    directory_.push_back(std::move(lookup.entry.hostName));
    return std::move(lookup.entry.shortName);
  }

 private:
  std::vector<std::string> directory_;  // the host directory reached, as host names
  bool shortening_ = true;
};

}  // namespace

DirectoryListing ListHostDirectory(const std::string& hostDirectory) {
  DirectoryListing listing;
  const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(hostDirectory.c_str()));
  if (!directory) {
    listing.error = errno;
    return listing;
  }
  std::vector<std::string> names = ReadHostNames(directory.get(), listing.error);
  // A listing that broke off is reported without entries, so no short names are assigned from a
  // partial set of names.
  if (listing.error != 0) {
    return listing;
  }
  // readdir promises no order; sorting gives AssignShortNames the same input for the same set of
  // names.
  std::sort(names.begin(), names.end());
  // A short name, once given, stays with its entry for the whole run, as a
  // FAT directory keeps the alias it stored: the program looks at the same
  // directory several times in one lookup (its current directory turned into
  // short names, then resolved back), and a sibling created in between must
  // not move the alias it found.
  static std::map<std::string, std::map<std::string, std::string>> givenNames;
  std::map<std::string, std::string>& given = givenNames[hostDirectory];
  std::vector<std::string> shortNames = AssignShortNames(names, given);
  // The map is rebuilt from the names now present, so an entry that has gone from the host also
  // loses its remembered short name.
  given.clear();
  listing.entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The copy into the map has to come before the next line moves both strings away.
    given.emplace(names[i], shortNames[i]);
    listing.entries.push_back({std::move(names[i]), std::move(shortNames[i])});
  }
  return listing;
}

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

// The comparison is exact, so `component` must already be upper-cased, as ExpandPath leaves it.
EntryLookup FindByShortName(const std::string& hostDirectory, std::string_view component) {
  DirectoryListing listing = ListHostDirectory(hostDirectory);
  if (listing.error != 0) {
    return FindUnlisted(hostDirectory, component, listing.error);
  }
  for (HostEntry& entry : listing.entries) {
    if (entry.shortName == component) {
      return {std::move(entry), 0};
    }
  }
  return {{}, ENOENT};
}

// An exact host name wins over a short name, so text that is one entry's host name and another's
// short name finds the former. In a directory that cannot be listed, an entry that exists under
// `text` gets its FirstAlias, as its siblings are unknown.
EntryLookup FindByHostOrShortName(const std::string& hostDirectory, std::string_view text) {
  DirectoryListing listing = ListHostDirectory(hostDirectory);
  if (listing.error != 0) {
    if (EntryExists(JoinHostPath(hostDirectory, text))) {
      return {{std::string(text), FirstAlias(text)}, 0};
    }
    return FindUnlisted(hostDirectory, DosUpperCase(text), listing.error);
  }
  const auto named = std::find_if(listing.entries.begin(), listing.entries.end(),
                                  [&](const HostEntry& entry) { return entry.hostName == text; });
  if (named != listing.entries.end()) {
    return {std::move(*named), 0};
  }
  const std::string upper = DosUpperCase(text);
  for (HostEntry& entry : listing.entries) {
    if (entry.shortName == upper) {
      return {std::move(entry), 0};
    }
  }
  return {{}, ENOENT};
}

// Stops at the first failure. `hostPath` is then the last directory reached if the lookup failed,
// or includes the offending entry if that is not a usable directory.
ResolvedDirectory ResolveDosDirectory(std::span<const std::string_view> components) {
  ResolvedDirectory resolved{"/", 0};
  for (std::string_view component : components) {
    EntryLookup lookup = FindByShortName(resolved.hostPath, component);
    if (lookup.error != 0) {
      resolved.error = lookup.error;
      return resolved;
    }
    resolved.hostPath = JoinHostPath(resolved.hostPath, lookup.entry.hostName);
    if (!IsHostDirectory(resolved.hostPath, resolved.error)) {
      return resolved;
    }
  }
  return resolved;
}

// The views point into `expanded`, which must outlive them. "C:\TOZ\X" gives "TOZ" and "X", and
// "C:\" gives an empty list; a network path has no colon in second place and gives nullopt.
std::optional<std::vector<std::string_view>> SplitExpandedPath(std::string_view expanded) {
  if (expanded.size() < 2 || expanded[1] != ':') {
    return std::nullopt;
  }
  std::vector<std::string_view> components;
  std::size_t start = 2;
  while (start <= expanded.size()) {
    std::size_t end = start;
    while (end < expanded.size() && !IsPathSeparator(expanded[end])) {
      ++end;
    }
    if (end > start) {
      components.push_back(expanded.substr(start, end - start));
    }
    start = end + 1;
  }
  return components;
}

// Gives the form DosDrives::CurrentDirectory describes: no drive, no leading backslash, and "" at
// the root. A component whose lookup fails gets its FirstAlias, and the walk goes on.
std::optional<std::string> HostCurrentDirectoryInShortNames() {
  const std::optional<std::vector<std::string>> current = HostCurrentComponents();
  if (!current) {
    return std::nullopt;
  }
  std::string dosPath;
  std::string hostPath = "/";
  for (const std::string& component : *current) {
    EntryLookup lookup = FindByHostOrShortName(hostPath, component);
    const std::string shortName =
        lookup.error == 0 ? lookup.entry.shortName : FirstAlias(component);
    if (!dosPath.empty()) {
      dosPath += '\\';
    }
    dosPath += shortName;
    // The walk continues along the host's own name, since the short name need not exist on the
    // host.
    hostPath = JoinHostPath(hostPath, component);
  }
  return dosPath;
}

std::string ShortenHostPath(std::string_view candidate) {
  if (candidate.starts_with("\\\\") || candidate.starts_with("//")) {
    return std::string(candidate);
  }
  std::string result;
  std::string_view rest = candidate;
  if (rest.size() >= 2 && rest[1] == ':') {
    // Only C: is a drive here; the path expansion refuses the others.
    if (DosUpperCase(rest.substr(0, 1)) != "C") {
      return std::string(candidate);
    }
    result = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  // An empty start is the host root, which suits a path beginning with a separator; any other
  // path, "C:x" included, starts from the host's current directory.
  std::vector<std::string> start;
  if (rest.empty() || !IsPathSeparator(rest.front())) {
    std::optional<std::vector<std::string>> current = HostCurrentComponents();
    if (!current) {
      return std::string(candidate);
    }
    start = std::move(*current);
  }
  PathShortener shortener(std::move(start));
  std::size_t position = 0;
  while (position < rest.size()) {
    std::size_t end = position;
    while (end < rest.size() && !IsPathSeparator(rest[end])) {
      ++end;
    }
    if (end > position) {
      result += shortener.Shorten(rest.substr(position, end - position));
    }
    if (end < rest.size()) {
      result += rest[end];  // the separator as written
    }
    position = end + 1;
  }
  return result;
}

}  // namespace toz
