#include "files/directory_cache.h"

#include <algorithm>

#include "files/short_names.h"

namespace toz {
namespace {

// A listing is trusted until the directory's stamp changes only once the
// clock has moved well past the directory's last change: a change within the
// same tick of a file system's clock can keep the stamp that the listing was
// read under, so a listing read that soon is read again at the next lookup.
// Two seconds cover file systems that keep times to the second or two.
constexpr std::int64_t kSettledAfterNs = 2'000'000'000;

// Whether a listing holds exactly the host names `sortedNames`, in order.
bool HoldsHostNames(const std::vector<HostEntry>& entries,
                    const std::vector<std::string>& sortedNames) {
  return std::equal(
      entries.begin(), entries.end(), sortedNames.begin(), sortedNames.end(),
      [](const HostEntry& entry, const std::string& name) { return entry.hostName == name; });
}

}  // namespace

DirectoryCache::Lookup::Lookup(DirectoryCache& cache) : cache_(cache) {
  if (cache_.lookupDepth_++ == 0) {
    ++cache_.lookup_;
  }
}

DirectoryCache::Lookup::~Lookup() {
  --cache_.lookupDepth_;
}

// The entries are in the byte order of their host names.
const HostEntry* DirectoryCache::Directory::FindListed(std::string_view hostName) const {
  const auto found = std::lower_bound(
      entries.begin(), entries.end(), hostName,
      [](const HostEntry& entry, std::string_view name) { return entry.hostName < name; });
  return found != entries.end() && found->hostName == hostName ? &*found : nullptr;
}

DirectoryCache::DirectoryCache(HostDirectories& host) : host_(host) {}

const DirectoryCache::Directory& DirectoryCache::LookAt(const std::string& hostDirectory) {
  return Look(hostDirectory).directory;
}

DirectoryCache::Kept& DirectoryCache::Look(const std::string& hostDirectory) {
  Kept& kept = directories_[hostDirectory];
  if (kept.lookedAtIn == lookup_) {
    return kept;
  }
  kept.lookedAtIn = lookup_;
  // The clock is read before the stamp, so that a change after the stamp
  // was taken cannot count as one before it.
  const std::int64_t now = host_.NowNs();
  const StampResult stamp = host_.Stamp(hostDirectory);
  kept.directory.missing = stamp.error;
  if (stamp.error != 0) {
    kept.settled = false;
    return kept;
  }
  if (kept.settled && stamp.stamp == kept.stamp) {
    return kept;
  }
  if (stamp.stamp.device != kept.stamp.device || stamp.stamp.inode != kept.stamp.inode) {
    Forget(kept);
  }
  Relist(kept.directory, hostDirectory);
  kept.stamp = stamp.stamp;
  kept.settled = now - std::max(stamp.stamp.modifiedNs, stamp.stamp.changedNs) >= kSettledAfterNs;
  return kept;
}

// Another directory has come in the place of the one listed: none of the
// names of the one before may follow it, also when it cannot be listed.
void DirectoryCache::Forget(Kept& kept) {
  Directory& directory = kept.directory;
  directory.entries.clear();
  directory.fieldForms.clear();
  directory.byShortName.clear();
  directory.byFieldForm.clear();
  directory.unlisted.clear();
  kept.settled = false;
}

// Reads the directory and names its entries afresh, as a run started now
// would name them: an entry that came or went renumbers its neighbours, so
// that the same directory always gives the same names.
void DirectoryCache::Relist(Directory& directory, const std::string& hostDirectory) {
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

std::string DirectoryCache::GiveUnlistedName(const std::string& hostDirectory,
                                             const std::string& hostName) {
  Directory& directory = Look(hostDirectory).directory;
  if (const HostEntry* listed = directory.FindListed(hostName)) {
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

DirectoryListing DirectoryCache::ListDirectory(const std::string& hostDirectory) {
  const Lookup scope(*this);
  const Directory& directory = LookAt(hostDirectory);
  if (directory.missing != 0 || directory.unreadable != 0) {
    return {{}, directory.missing != 0 ? directory.missing : directory.unreadable};
  }
  return {directory.entries, 0};
}

}  // namespace toz
