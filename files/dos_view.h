// The run's DOS view of the host file system: one drive, C:, whose root is
// "/", every host entry under its DOS short name. It owns the listings read
// during the run: a directory is read again only when it has changed, and
// its short names are then given afresh, the names a run started now would
// give it. Only a directory that can be searched but not listed keeps the
// names it gave out, since no listing can tell what it holds now.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/expand_path.h"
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

class DosView : public DosDrives {
 public:
  // One lookup: within it each directory is looked at once, so that all of
  // the lookup sees one state of it. Lookups nest; the outermost one counts.
  class Lookup {
   public:
    explicit Lookup(DosView& view);
    ~Lookup();
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

   private:
    DosView& view_;
  };

  explicit DosView(HostDirectories& host);

  char CurrentDrive() const override { return 'C'; }
  bool DriveExists(int number) const override { return number == 'C' - 64; }
  // The host's current directory in short names ("HOME\ME\LOCAL~1"; "" at
  // the root).
  std::optional<std::string> CurrentDirectory(char drive) override;

  // The 8.3 name of the first ordinary file that matches `path`, or "" when
  // there is none. Raises the codes of ExpandPath (64, 68).
  std::string FindFirstFile(std::string_view path);
  // The host path of the ordinary file `name` in the host directory
  // `hostDirectory`, found by its host or its short name; "" when there is
  // none. No DOS path rule applies to the directory, and nothing is raised.
  std::string FindInHostDirectory(const std::string& hostDirectory, std::string_view name);
  // A host path text with its longest prefix that exists on the host turned
  // into short names and the rest kept as written.
  std::string ShortenPath(std::string_view candidate);
  // The host path of the file that the expanded path `expanded` names.
  // Raises what opening it meets on the way: 76 for a missing directory or a
  // network path, 53 for a missing file, 75 for a directory it may not read.
  std::string HostPathToOpen(std::string_view expanded);
  // A host directory's entries with their short names, as it is now.
  DirectoryListing ListDirectory(const std::string& hostDirectory);

 private:
  // A host directory as the run knows it.
  struct Directory {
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
    DirectoryStamp stamp;
    bool settled = false;  // the stamp will tell any later change
    std::uint64_t lookedAtIn = 0;
  };
  struct EntryLookup {
    HostEntry entry;
    int error = 0;  // ENOENT when there is none, or the directory's errno
  };
  struct ResolvedDirectory {
    std::string hostPath;
    Directory* directory = nullptr;
    int error = 0;
  };

  class PathShortener;

  Directory& LookAt(const std::string& hostDirectory);
  static void Forget(Directory& directory);
  void Relist(Directory& directory, const std::string& hostDirectory);
  EntryLookup FindByShortName(const std::string& hostDirectory, std::string_view component);
  EntryLookup FindByHostOrShortName(const std::string& hostDirectory, std::string_view text);
  EntryLookup FindUnlisted(const std::string& hostDirectory,
                           Directory& directory,
                           std::string_view component);
  std::string GiveUnlistedName(Directory& directory, const std::string& hostName);
  ResolvedDirectory ResolveDirectory(std::span<const std::string_view> components);
  std::optional<std::vector<std::string>> HostCurrentComponents();
  bool IsOrdinaryFile(const std::string& hostDirectory, const HostEntry& entry);
  std::string FirstMatch(const std::string& hostDirectory,
                         Directory& directory,
                         std::string_view pattern);

  HostDirectories& host_;
  std::unordered_map<std::string, Directory> directories_;  // by host path
  std::uint64_t lookup_ = 0;                                // the current lookup's number
  int lookupDepth_ = 0;
};

}  // namespace toz
