#include "files/dos_view.h"

#include <algorithm>
#include <cerrno>

#include "base/error_code.h"
#include "files/host_errors.h"
#include "files/short_names.h"

namespace toz {
namespace {

// `directory` and `name` joined by one slash.
std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

std::vector<std::string_view> SplitHostPath(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start < path.size()) {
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

// The components of an expanded DOS path on drive C: ("C:\A\\B\N" gives A, B
// and N: an empty component means nothing); nullopt for a network path.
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

}  // namespace

DosView::DosView(HostDirectories& host) : host_(host), cache_(host) {}

// A directory that may be searched but not read: a short name given out
// before still leads to its entry, and a natural name can be found as it is
// written or in lower case.
DosView::EntryLookup DosView::FindUnlisted(const std::string& hostDirectory,
                                           const Directory& directory,
                                           std::string_view component) {
  const std::string upper = DosUpperCase(component);
  const auto listed = directory.byShortName.find(upper);
  if (listed != directory.byShortName.end() &&
      host_.Exists(JoinHostPath(hostDirectory, directory.entries[listed->second].hostName))) {
    return {directory.entries[listed->second], 0};
  }
  for (const auto& [hostName, shortName] : directory.unlisted) {
    if (shortName == upper && host_.Exists(JoinHostPath(hostDirectory, hostName))) {
      return {{hostName, shortName}, 0};
    }
  }
  for (const std::string& name : {std::string(component), DosLowerCase(component)}) {
    if (IsNaturalShortName(name) && DosUpperCase(name) == upper &&
        host_.Exists(JoinHostPath(hostDirectory, name)) &&
        cache_.GiveUnlistedName(hostDirectory, name) == upper) {
      return {{name, upper}, 0};
    }
  }
  return {{}, directory.unreadable};
}

DosView::EntryLookup DosView::FindByShortName(const std::string& hostDirectory,
                                              std::string_view component) {
  const Directory& directory = cache_.LookAt(hostDirectory);
  if (directory.missing != 0) {
    return {{}, directory.missing};
  }
  if (directory.unreadable != 0) {
    return FindUnlisted(hostDirectory, directory, component);
  }
  const auto found = directory.byShortName.find(std::string(component));
  if (found == directory.byShortName.end()) {
    return {{}, ENOENT};
  }
  return {directory.entries[found->second], 0};
}

DosView::EntryLookup DosView::FindByHostOrShortName(const std::string& hostDirectory,
                                                    std::string_view text) {
  const Directory& directory = cache_.LookAt(hostDirectory);
  if (directory.missing != 0) {
    return {{}, directory.missing};
  }
  if (directory.unreadable != 0) {
    std::string hostName(text);
    if (host_.Exists(JoinHostPath(hostDirectory, hostName))) {
      std::string shortName = cache_.GiveUnlistedName(hostDirectory, hostName);
      return {{std::move(hostName), std::move(shortName)}, 0};
    }
    return FindUnlisted(hostDirectory, directory, DosUpperCase(text));
  }
  if (const HostEntry* named = directory.FindListed(text)) {
    return {*named, 0};
  }
  const auto found = directory.byShortName.find(DosUpperCase(text));
  if (found == directory.byShortName.end()) {
    return {{}, ENOENT};
  }
  return {directory.entries[found->second], 0};
}

// The host directory that DOS directory components name, walked from "/";
// `error` is ENOENT for a missing component, ENOTDIR for one that is no
// directory, or the errno of a directory on the way that could not be read.
DosView::ResolvedDirectory DosView::ResolveDirectory(std::span<const std::string_view> components) {
  ResolvedDirectory resolved{"/", nullptr, 0};
  for (std::string_view component : components) {
    const EntryLookup lookup = FindByShortName(resolved.hostPath, component);
    if (lookup.error != 0) {
      resolved.error = lookup.error;
      return resolved;
    }
    resolved.hostPath = JoinHostPath(resolved.hostPath, lookup.entry.hostName);
  }
  resolved.directory = &cache_.LookAt(resolved.hostPath);
  resolved.error = resolved.directory->missing;
  return resolved;
}

std::optional<std::vector<std::string>> DosView::HostCurrentComponents() {
  const std::optional<std::string> current = host_.CurrentDirectory();
  if (!current) {
    return std::nullopt;
  }
  std::vector<std::string> components;
  for (std::string_view component : SplitHostPath(*current)) {
    components.emplace_back(component);
  }
  return components;
}

// Only ordinary files match: regular files, also through a symbolic link. A
// hidden file (a host name beginning with '.') is left out, as DOS leaves
// out hidden files when it looks for ordinary ones.
bool DosView::IsOrdinaryFile(const std::string& hostDirectory, const HostEntry& entry) {
  return !entry.hostName.starts_with('.') &&
         host_.IsRegularFile(JoinHostPath(hostDirectory, entry.hostName));
}

std::optional<std::string> DosView::CurrentDirectory(char drive) {
  if (drive != 'C') {
    return std::nullopt;
  }
  const Lookup scope(*this);
  const std::optional<std::vector<std::string>> current = HostCurrentComponents();
  if (!current) {
    return std::nullopt;
  }
  std::string dosPath;
  std::string hostPath = "/";
  for (const std::string& component : *current) {
    const EntryLookup found = FindByHostOrShortName(hostPath, component);
    if (!dosPath.empty()) {
      dosPath += '\\';
    }
    dosPath += found.error == 0 ? found.entry.shortName : FirstAlias(component);
    hostPath = JoinHostPath(hostPath, component);
  }
  return dosPath;
}

std::string DosView::FirstMatch(const std::string& hostDirectory,
                                const Directory& directory,
                                std::string_view pattern) {
  if (directory.unreadable != 0) {
    // A directory that may be searched but not read: a plain name can still
    // be looked up.
    if (HasWildcard(pattern)) {
      return "";
    }
    const EntryLookup lookup = FindUnlisted(hostDirectory, directory, pattern);
    return lookup.error == 0 && IsOrdinaryFile(hostDirectory, lookup.entry) ? lookup.entry.shortName
                                                                            : "";
  }
  const std::string form = DosFieldForm(pattern);
  if (!HasWildcard(pattern)) {
    // Short names are unique, so at most one entry has this form.
    const auto found = directory.byFieldForm.find(form);
    if (found == directory.byFieldForm.end()) {
      return "";
    }
    const HostEntry& entry = directory.entries[found->second];
    return IsOrdinaryFile(hostDirectory, entry) ? entry.shortName : "";
  }
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    if (MatchesFieldForm(form, directory.fieldForms[i]) &&
        IsOrdinaryFile(hostDirectory, directory.entries[i])) {
      return directory.entries[i].shortName;
    }
  }
  return "";
}

std::string DosView::FindFirstFile(std::string_view path) {
  const Lookup scope(*this);
  std::string expanded = ExpandPath(path, *this).path;
  if (IsPathSeparator(expanded.back())) {
    expanded += "*.*";
  }
  // Whatever goes wrong in the search itself means that nothing was found.
  const std::optional<std::vector<std::string_view>> components = SplitExpandedPath(expanded);
  if (!components || components->empty()) {
    return "";
  }
  const ResolvedDirectory directory =
      ResolveDirectory(std::span(components->data(), components->size() - 1));
  if (directory.error != 0) {
    return "";
  }
  return FirstMatch(directory.hostPath, *directory.directory, components->back());
}

std::string DosView::FindInHostDirectory(const std::string& hostDirectory, std::string_view name) {
  const Lookup scope(*this);
  const EntryLookup found = FindByHostOrShortName(hostDirectory, name);
  if (found.error != 0 || !IsOrdinaryFile(hostDirectory, found.entry)) {
    return "";
  }
  return JoinHostPath(hostDirectory, found.entry.hostName);
}

std::string DosView::HostPathToOpen(std::string_view expanded) {
  const Lookup scope(*this);
  const std::optional<std::vector<std::string_view>> components = SplitExpandedPath(expanded);
  // There is no network here: a network path names a path that is not found.
  if (!components || components->empty()) {
    Raise(ErrorCode::kPathNotFound);
  }
  const ResolvedDirectory directory =
      ResolveDirectory(std::span(components->data(), components->size() - 1));
  if (directory.error != 0) {
    Raise(OpenErrorCode(directory.error, true));
  }
  const EntryLookup lookup = FindByShortName(directory.hostPath, components->back());
  if (lookup.error != 0) {
    Raise(OpenErrorCode(lookup.error, lookup.error != ENOENT));
  }
  return JoinHostPath(directory.hostPath, lookup.entry.hostName);
}

// Turns the components of a host path text into short names, one after the
// other, for as long as they exist on the host.
class DosView::PathShortener {
 public:
  PathShortener(DosView& view, std::vector<std::string> start)
      : view_(view), directory_(std::move(start)) {}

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
    EntryLookup lookup = view_.FindByHostOrShortName(HostPathOf(directory_), component);
    if (lookup.error != 0) {
      shortening_ = false;
      return std::string(component);
    }
    directory_.push_back(std::move(lookup.entry.hostName));
    return std::move(lookup.entry.shortName);
  }

 private:
  DosView& view_;
  std::vector<std::string> directory_;  // the host directory reached, as host names
  bool shortening_ = true;
};

std::string DosView::ShortenPath(std::string_view candidate) {
  if (candidate.starts_with("\\\\") || candidate.starts_with("//")) {
    return std::string(candidate);
  }
  const Lookup scope(*this);
  std::string_view drive;
  std::string_view rest = candidate;
  if (rest.size() >= 2 && rest[1] == ':') {
    // Only C: is a drive here; the path expansion refuses the others.
    if (DosUpper(rest[0]) != 'C') {
      return std::string(candidate);
    }
    drive = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  std::vector<std::string> start;
  if (rest.empty() || !IsPathSeparator(rest.front())) {
    std::optional<std::vector<std::string>> current = HostCurrentComponents();
    if (!current) {
      return std::string(candidate);
    }
    start = std::move(*current);
  }
  PathShortener shortener(*this, std::move(start));
  std::string result(drive);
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

DirectoryListing DosView::ListDirectory(const std::string& hostDirectory) {
  return cache_.ListDirectory(hostDirectory);
}

}  // namespace toz
