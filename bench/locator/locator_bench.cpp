// Times one unsuccessful help file search over a PATH of thirty real
// directories, a ".local" one among them, with the help file nowhere, and
// one over a PATH that names /usr/bin ten thousand times; counts how often
// each directory is listed.
//
//   locator_bench [searches] [files per directory]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "files/dos_view.h"
#include "files/file_system.h"
#include "files/host_file_system.h"
#include "posix/posix_directories.h"
#include "topics/environment.h"
#include "topics/help_locator.h"

namespace {

namespace fs = std::filesystem;

class PathOnly : public toz::Environment {
 public:
  explicit PathOnly(std::string path) : path_(std::move(path)) {}
  std::string GetEnv(std::string_view name) const override { return name == "PATH" ? path_ : ""; }

 private:
  std::string path_;
};

// Thirty directories in the shapes a Linux PATH holds, each with `files`
// entries (short names, long names, names that need numeric-tail aliases).
std::vector<fs::path> MakeTree(const fs::path& root, int files) {
  std::vector<fs::path> directories = {
      root / "home/user/.local/bin",
      root / "home/user/bin",
      root / "usr/local/sbin",
      root / "usr/local/bin",
      root / "usr/sbin",
      root / "usr/bin",
      root / "sbin",
      root / "bin",
      root / "usr/games",
      root / "usr/local/games",
      root / "snap/bin",
      root / "home/user/.cargo/bin",
      root / "home/user/go/bin",
      root / "opt/toolchain/bin",
  };
  for (int i = directories.size(); i < 30; ++i) {
    directories.push_back(root / ("opt/package-number-" + std::to_string(i) + "/bin"));
  }
  for (const fs::path& directory : directories) {
    fs::create_directories(directory);
    for (int i = 0; i < files; ++i) {
      std::ofstream(directory / ("program-with-a-long-name-" + std::to_string(i)));
    }
  }
  return directories;
}

// Adds up the time spent in each of the two file services.
class TimingFileSystem : public toz::FileSystem {
 public:
  explicit TimingFileSystem(toz::FileSystem& inner) : inner_(inner) {}
  std::string FindFirstFile(std::string_view path) override {
    const auto start = std::chrono::steady_clock::now();
    std::string result = inner_.FindFirstFile(path);
    findMicros_ += Since(start);
    return result;
  }
  std::string ShortenPath(std::string_view candidate) override {
    const auto start = std::chrono::steady_clock::now();
    std::string result = inner_.ShortenPath(candidate);
    shortenMicros_ += Since(start);
    return result;
  }
  std::string FindInHostDirectory(std::string_view hostDirectory, std::string_view name) override {
    const auto start = std::chrono::steady_clock::now();
    std::string result = inner_.FindInHostDirectory(hostDirectory, name);
    findMicros_ += Since(start);
    return result;
  }
  double findMicros() const { return findMicros_; }
  double shortenMicros() const { return shortenMicros_; }

 private:
  static double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
  }
  toz::FileSystem& inner_;
  double findMicros_ = 0;
  double shortenMicros_ = 0;
};

// The host's directories, with a count of the listings of each.
class CountingDirectories : public toz::PosixDirectories {
 public:
  toz::NameList ListNames(const std::string& directory) override {
    ++listings_[directory];
    return PosixDirectories::ListNames(directory);
  }
  struct Summary {
    std::size_t directories = 0;
    int most = 0;  // the most listings of one directory
    std::string mostListed;
  };
  Summary Listings() const {
    Summary summary{listings_.size(), 0, ""};
    for (const auto& [directory, count] : listings_) {
      if (count > summary.most) {
        summary.most = count;
        summary.mostListed = directory;
      }
    }
    return summary;
  }

 private:
  std::map<std::string, int> listings_;
};

// The run's file lookup as the program sets it up, over counted directories.
struct CountedLookup {
  CountingDirectories directories;
  toz::DosView view{directories};
  toz::HostFileSystem fileSystem{view};
};

struct Times {
  double median;
  double minimum;
  double p90;
};

// Runs `searches` unsuccessful searches for toz64.doc over `pathValue`.
Times TimeSearches(toz::FileSystem& fileSystem, const std::string& pathValue, int searches) {
  const PathOnly environment(pathValue);
  std::vector<double> micros;
  for (int i = 0; i < searches; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const toz::HelpFileSearch search = toz::FindHelpFile(fileSystem, environment, "", "toz64.doc");
    const auto stop = std::chrono::steady_clock::now();
    if (search.found) {
      std::fprintf(stderr, "unexpectedly found %s\n", search.path.c_str());
      std::exit(1);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  std::sort(micros.begin(), micros.end());
  return {micros[micros.size() / 2], micros.front(), micros[micros.size() * 9 / 10]};
}

void PrintListings(const CountedLookup& lookup, int searches) {
  const CountingDirectories::Summary listed = lookup.directories.Listings();
  // A directory that changed during the searches (a busy /tmp) is listed
  // again at each lookup after its change.
  std::printf("  %zu directories listed, each at most %d times in %d searches (%s)\n",
              listed.directories, listed.most, searches, listed.mostListed.c_str());
}

// A PATH that names /usr/bin ten thousand times: every entry a candidate in
// the same directory.
void TimeRepeatedPath() {
  constexpr int kEntries = 10000;
  constexpr int kSearches = 5;
  std::string pathValue;
  for (int i = 0; i < kEntries; ++i) {
    if (!pathValue.empty()) {
      pathValue += ':';
    }
    pathValue += "/usr/bin";
  }
  CountedLookup lookup;
  const Times times = TimeSearches(lookup.fileSystem, pathValue, kSearches);
  std::printf("one unsuccessful search, PATH of %d entries /usr/bin, %d runs:\n", kEntries,
              kSearches);
  std::printf("  median %.1f ms, min %.1f ms\n", times.median / 1000, times.minimum / 1000);
  PrintListings(lookup, kSearches);
}

}  // namespace

int main(int argc, char** argv) {
  const int searches = argc > 1 ? std::atoi(argv[1]) : 200;
  const int files = argc > 2 ? std::atoi(argv[2]) : 100;

  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/locator-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  std::string pathValue;
  for (const fs::path& directory : MakeTree(root, files)) {
    if (!pathValue.empty()) {
      pathValue += ':';
    }
    pathValue += directory.string();
  }
  fs::create_directories(root / "work");
  if (chdir((root / "work").c_str()) != 0) {
    std::perror("chdir");
    return 1;
  }

  // A directory changed less than two seconds ago is listed again at every
  // lookup, since its stamp may not yet tell a change; the directories of a
  // real PATH have been still for longer.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));

  CountedLookup lookup;
  TimingFileSystem timing(lookup.fileSystem);
  const Times times = TimeSearches(timing, pathValue, searches);
  std::printf("one unsuccessful search, 30 PATH directories of %d files, %d runs:\n", files,
              searches);
  std::printf("  median %.1f us, min %.1f us, p90 %.1f us\n", times.median, times.minimum,
              times.p90);
  std::printf("  per search: %.1f us in ShortenPath, %.1f us in FindFirstFile\n",
              timing.shortenMicros() / searches, timing.findMicros() / searches);
  PrintListings(lookup, searches);
  TimeRepeatedPath();
  fs::current_path("/");
  fs::remove_all(root);
  return 0;
}
