// Times one unsuccessful help file search over a PATH of thirty real
// directories, a ".local" one among them, with the help file nowhere.
//
//   locator_bench [searches] [files per directory]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_system.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int searches = argc > 1 ? std::atoi(argv[1]) : 200;
  const int files = argc > 2 ? std::atoi(argv[2]) : 100;

  char pattern[] = "/tmp/locator-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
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

  toz::HostFiles host = toz::OpenHostFiles();
  TimingFileSystem timing(*host.fileSystem);
  const PathOnly environment(pathValue);
  std::vector<double> micros;
  for (int i = 0; i < searches; ++i) {
    std::string path;
    bool found = true;
    const auto start = std::chrono::steady_clock::now();
    toz::FindHelpFile(timing, environment, "", "toz64.doc", path, found);
    const auto stop = std::chrono::steady_clock::now();
    if (found) {
      std::fprintf(stderr, "unexpectedly found %s\n", path.c_str());
      return 1;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  std::sort(micros.begin(), micros.end());
  std::printf("one unsuccessful search, 30 PATH directories of %d files, %d runs:\n", files,
              searches);
  std::printf("  median %.1f us, min %.1f us, p90 %.1f us\n", micros[micros.size() / 2],
              micros.front(), micros[micros.size() * 9 / 10]);
  std::printf("  per search: %.1f us in ShortenPath, %.1f us in FindFirstFile\n",
              timing.shortenMicros() / searches, timing.findMicros() / searches);
  fs::current_path("/");
  fs::remove_all(root);
  return 0;
}
