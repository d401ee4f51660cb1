#include "files/dos_view.h"

#include <algorithm>
#include <cerrno>
#include <map>

#include "base/error_code.h"
#include "files/host_errors.h"
#include "files/short_names.h"

namespace toz {
namespace {

// A listing is trusted until the directory's stamp changes only once the
// clock has moved well past the directory's last change: a change within the
// same tick of a file system's clock can keep the stamp that the listing was
// read under, so a listing read that soon is read again at the next lookup.
// Two seconds cover file systems that keep times to the second or two.
constexpr std::int64_t kSettledAfterNs = 2'000'000'000;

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

// The entry of a listing, in the byte order of host names, whose host name
// is `hostName`; null when there is none.
const HostEntry* FindListed(const std::vector<HostEntry>& entries, std::string_view hostName) {
  const auto found = std::lower_bound(
      entries.begin(), entries.end(), hostName,
      [](const HostEntry& entry, std::string_view name) { return entry.hostName < name; });
  return found != entries.end() && found->hostName == hostName ? &*found : nullptr;
}

// Whether a listing holds exactly the host names `sortedNames`, in order.
bool HoldsHostNames(const std::vector<HostEntry>& entries,
                    const std::vector<std::string>& sortedNames) {
  return std::equal(
      entries.begin(), entries.end(), sortedNames.begin(), sortedNames.end(),
      [](const HostEntry& entry, const std::string& name) { return entry.hostName == name; });
}

}  // namespace

DosView::Lookup::Lookup(DosView& view) : view_(view) {
  if (view_.lookupDepth_++ == 0) {
    ++view_.lookup_;
  }
}

DosView::Lookup::~Lookup() {
  --view_.lookupDepth_;
}

DosView::DosView(HostDirectories& host) : host_(host) {}

DosView::Directory& DosView::LookAt(const std::string& hostDirectory) {
  Directory& directory = directories_[hostDirectory];
  if (directory.lookedAtIn == lookup_) {
    return directory;
  }
  directory.lookedAtIn = lookup_;
  // The clock is read before the stamp, so that a change after the stamp
  // was taken cannot count as one before it.
  const std::int64_t now = host_.NowNs();
  const StampResult stamp = host_.Stamp(hostDirectory);
  directory.missing = stamp.error;
  if (stamp.error != 0) {
    directory.settled = false;
    return directory;
  }
  if (directory.settled && stamp.stamp == directory.stamp) {
    return directory;
  }
  if (stamp.stamp.device != directory.stamp.device || stamp.stamp.inode != directory.stamp.inode) {
    Forget(directory);
  }
  Relist(directory, hostDirectory);
  directory.stamp = stamp.stamp;
  directory.settled =
      now - std::max(stamp.stamp.modifiedNs, stamp.stamp.changedNs) >= kSettledAfterNs;
  return directory;
}

// Another directory has come in the place of the one listed: none of the
// names of the one before may follow it, also when it cannot be listed.
void DosView::Forget(Directory& directory) {
  directory.entries.clear();
  directory.fieldForms.clear();
  directory.byShortName.clear();
  directory.byFieldForm.clear();
  directory.unlisted.clear();
  directory.settled = false;
}

// Reads the directory and names its entries afresh, as a run started now
// would name them: an entry that came or went renumbers its neighbours, so
// that the same directory always gives the same names.
void DosView::Relist(Directory& directory, const std::string& hostDirectory) {
  NameList list = host_.ListNames(hostDirectory);
  directory.unreadable = list.error;
  if (list.error != 0) {
    return;
  }
  std::vector<std::string>& names = list.names;
  std::sort(names.begin(), names.end());
  // Listed, the directory answers for every name in it, also for those that
  // were given while it could not be listed.
  directory.unlisted.clear();
  if (HoldsHostNames(directory.entries, names)) {
    return;  // the same names would be given again
  }
  std::vector<std::string> shortNames = AssignShortNames(names);
  directory.entries.clear();
  directory.fieldForms.clear();
  directory.byShortName.clear();
  directory.byFieldForm.clear();
  directory.entries.reserve(names.size());
  directory.fieldForms.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    directory.fieldForms.push_back(DosFieldForm(shortNames[i]));
    directory.byShortName.emplace(shortNames[i], i);
    directory.byFieldForm.emplace(directory.fieldForms.back(), i);
    directory.entries.push_back({std::move(names[i]), std::move(shortNames[i])});
  }
}

// The short name of an entry of a directory that cannot be listed now: the
// one it had in the last listing or was given before, otherwise a new one that
// no other entry known has.
std::string DosView::GiveUnlistedName(Directory& directory, const std::string& hostName) {
  if (const HostEntry* listed = FindListed(directory.entries, hostName)) {
    return listed->shortName;
  }
  if (const auto given = directory.unlisted.find(hostName); given != directory.unlisted.end()) {
    return given->second;
  }
  std::map<std::string, std::string> known = directory.unlisted;
  for (const HostEntry& entry : directory.entries) {
    known.emplace(entry.hostName, entry.shortName);
  }
  std::vector<std::string> names{hostName};
  for (const auto& [name, shortName] : known) {
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  const std::vector<std::string> shortNames = AssignShortNames(names, known);
  const auto at = std::lower_bound(names.begin(), names.end(), hostName) - names.begin();
  return directory.unlisted.emplace(hostName, shortNames[static_cast<std::size_t>(at)])
      .first->second;
}

// A directory that may be searched but not read: a short name given out
// before still leads to its entry, and a natural name can be found as it is
// written or in lower case.
DosView::EntryLookup DosView::FindUnlisted(const std::string& hostDirectory,
                                           Directory& directory,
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
        GiveUnlistedName(directory, name) == upper) {
      return {{name, upper}, 0};
    }
  }
  return {{}, directory.unreadable};
}

DosView::EntryLookup DosView::FindByShortName(const std::string& hostDirectory,
                                              std::string_view component) {
  Directory& directory = LookAt(hostDirectory);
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
  Directory& directory = LookAt(hostDirectory);
  if (directory.missing != 0) {
    return {{}, directory.missing};
  }
  if (directory.unreadable != 0) {
    std::string hostName(text);
    if (host_.Exists(JoinHostPath(hostDirectory, hostName))) {
      std::string shortName = GiveUnlistedName(directory, hostName);
      return {{std::move(hostName), std::move(shortName)}, 0};
    }
    return FindUnlisted(hostDirectory, directory, DosUpperCase(text));
  }
  if (const HostEntry* named = FindListed(directory.entries, text)) {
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
  resolved.directory = &LookAt(resolved.hostPath);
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
                                Directory& directory,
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
  const Lookup scope(*this);
  const Directory& directory = LookAt(hostDirectory);
  if (directory.missing != 0 || directory.unreadable != 0) {
    return {{}, directory.missing != 0 ? directory.missing : directory.unreadable};
  }
  return {directory.entries, 0};
}

}  // namespace toz
