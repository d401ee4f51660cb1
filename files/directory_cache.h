// The listings of the host directories read during the run, each entry with
// its short name. A directory is read again only when its stamp shows that it
// has changed, and its short names are then given afresh, the names a run
// started now would give it. Only a directory that can be searched but not
// listed keeps the names it gave out, since no listing can tell what it holds
// now.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/host_directories.h"

namespace toz {

struct HostEntry {
  std::string hostName;
  std::string shortName;
};

// The entries of a host directory in the byte order of their host names;
// `error` is the errno when it cannot be listed.
struct DirectoryListing {
  std::vector<HostEntry> entries;
  int error = 0;
};

class DirectoryCache {
 public:
  // One lookup: within it each directory is looked at once, so that all of
  // the lookup sees one state of it. Lookups nest; the outermost one counts.
  class Lookup {
   public:
    explicit Lookup(DirectoryCache& cache);
    ~Lookup();
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

   private:
    DirectoryCache& cache_;
  };

  // A host directory as the run knows it.
  struct Directory {
    // The entry whose host name is `hostName` in the last listing; null when
    // there is none.
    const HostEntry* FindListed(std::string_view hostName) const;

    int missing = 0;     // the errno when it is not there as a directory
    int unreadable = 0;  // the errno when it is there but cannot be listed
    // The last listing: kept when the directory cannot be read for a while,
    // so that the names given stay given; dropped when another directory
    // takes its place.
    std::vector<HostEntry> entries;
    std::vector<std::string> fieldForms;  // of the short names, for patterns
    std::unordered_map<std::string, std::size_t> byShortName;
    std::unordered_map<std::string, std::size_t> byFieldForm;
    // Short names given out while it cannot be listed, by host name: a name
    // that went into a path must lead back to its entry.
    std::map<std::string, std::string> unlisted;
  };

  explicit DirectoryCache(HostDirectories& host);

  // The host directory `hostDirectory` as it is in this lookup: looked at on
  // the host the first time in the lookup, listed again when it has changed.
  const Directory& LookAt(const std::string& hostDirectory);
  // The short name of the entry `hostName` of `hostDirectory`, looked at in
  // this lookup and not listable: the one it had in the last listing or was
  // given before, otherwise a new one that no other entry known has.
  std::string GiveUnlistedName(const std::string& hostDirectory, const std::string& hostName);
  // A host directory's entries with their short names, as it is now.
  DirectoryListing ListDirectory(const std::string& hostDirectory);

 private:
  struct Kept {
    Directory directory;
    DirectoryStamp stamp;
    bool settled = false;  // the stamp will tell any later change
    std::uint64_t lookedAtIn = 0;
  };

  Kept& Look(const std::string& hostDirectory);
  static void Forget(Kept& kept);
  void Relist(Directory& directory, const std::string& hostDirectory);

  HostDirectories& host_;
  std::unordered_map<std::string, Kept> directories_;  // by host path
  std::uint64_t lookup_ = 0;                           // the current lookup's number
  int lookupDepth_ = 0;
};

}  // namespace toz
