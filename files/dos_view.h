// The run's DOS view of the host file system: one drive, C:, whose root is
// "/", every host entry under its DOS short name. It names and finds files
// through DOS paths and short names; what it knows of each directory it asks
// of the run's directory cache.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/directory_cache.h"
#include "files/expand_path.h"
#include "files/host_directories.h"

namespace toz {

class DosView : public DosDrives {
 public:
  // One lookup: within it each directory is looked at once, so that all of
  // the lookup sees one state of it. Lookups nest; the outermost one counts.
  class Lookup {
   public:
    explicit Lookup(DosView& view) : scope_(view.cache_) {}

   private:
    DirectoryCache::Lookup scope_;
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
  using Directory = DirectoryCache::Directory;
  struct EntryLookup {
    HostEntry entry;
    int error = 0;  // ENOENT when there is none, or the directory's errno
  };
  struct ResolvedDirectory {
    std::string hostPath;
    const Directory* directory = nullptr;
    int error = 0;
  };

  class PathShortener;

  EntryLookup FindByShortName(const std::string& hostDirectory, std::string_view component);
  EntryLookup FindByHostOrShortName(const std::string& hostDirectory, std::string_view text);
  EntryLookup FindUnlisted(const std::string& hostDirectory,
                           const Directory& directory,
                           std::string_view component);
  ResolvedDirectory ResolveDirectory(std::span<const std::string_view> components);
  std::optional<std::vector<std::string>> HostCurrentComponents();
  bool IsOrdinaryFile(const std::string& hostDirectory, const HostEntry& entry);
  std::string FirstMatch(const std::string& hostDirectory,
                         const Directory& directory,
                         std::string_view pattern);

  HostDirectories& host_;
  DirectoryCache cache_;
};

}  // namespace toz
