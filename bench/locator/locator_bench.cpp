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
    pathValue += (pathValue.empty() ? "" : ":") + directory.string();
  }
  fs::create_directories(root / "work");
  if (chdir((root / "work").c_str()) != 0) {
    std::perror("chdir");
    return 1;
  }

  toz::HostFiles host = toz::OpenHostFiles();
  const PathOnly environment(pathValue);
  std::vector<double> micros;
  for (int i = 0; i < searches; ++i) {
    std::string path;
    bool found = true;
    const auto start = std::chrono::steady_clock::now();
    toz::FindHelpFile(*host.fileSystem, environment, "toz64.doc", path, found);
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
  fs::current_path("/");
  fs::remove_all(root);
  return 0;
}
