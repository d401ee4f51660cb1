// Reading speed and memory of the text input, and the cost of one lookup in
// a large directory of long names.
//
//   files_bench [megabytes]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/error_code.h"
#include "posix/host_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The value is the process's high-water mark, which never falls: a later reading shows growth only
// where it passes every earlier peak.
long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Lines of 20 to 99 bytes with CR LF ends, a tab and a NUL now and then.
void WriteHelpFile(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string line;
  // Lines are written whole, so the file can pass `bytes` by up to 100 bytes.
  for (std::size_t written = 0, i = 0; written < bytes; ++i) {
    // Lengths run from 20 (i = 0) to 99 (i = 79) and start again at i = 80; at 20 or more, offsets
    // 3 and 5 below always exist.
    line.assign(20 + i % 80, static_cast<char>('a' + i % 26));
    if (i % 7 == 0) {
      line[3] = '\t';
    }
    if (i % 101 == 0) {
      line[5] = '\0';
    }
    line += "\r\n";
    out << line;
    written += line.size();
  }
}

void TimeReading(toz::HostFiles& files, const fs::path& directory, std::size_t megabytes) {
  const fs::path file = directory / "big.doc";
  WriteHelpFile(file, megabytes << 20);
  const std::string dosPath = files.fileSystem->ShortenPath(file.string());
  // Writing the file and shortening its path stay outside the measured time; opening, reading and
  // closing are inside.
  const Clock::time_point start = Clock::now();
  std::size_t lines = 0;
  std::size_t bytes = 0;
  files.textInput->OpenForInput(dosPath);
  while (!files.textInput->AtEndOfFile()) {
    bytes += files.textInput->ReadLine().size();
    ++lines;
  }
  files.textInput->CloseAllFiles();
  const double seconds = SecondsSince(start);
  std::printf("read %zu MB: %zu lines in %.3f s, %.0f MB/s, %zu bytes of text\n", megabytes, lines,
              seconds, static_cast<double>(megabytes) / seconds, bytes);
  fs::remove(file);
}

void TimeOverlongLine(toz::HostFiles& files, const fs::path& directory) {
  const fs::path file = directory / "oneline.doc";
  {
    // The inner block ends the stream's life, which flushes and closes the file before it is
    // opened for reading.
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 256; ++i) {
      out << block;
    }
  }
  // Taken after the file is written, so the 1 MB block already counts in this peak.
  const long before = PeakResidentKilobytes();
  files.textInput->OpenForInput(files.fileSystem->ShortenPath(file.string()));
  // Stays 0 in the report if ReadLine returns without a failure.
  int code = 0;
  try {
    files.textInput->ReadLine();
  } catch (const toz::Failure& failure) {
    code = static_cast<int>(failure.code());
  }
  files.textInput->CloseAllFiles();
  std::printf("256 MB line without an end: code %d, peak resident %ld kB before, %ld kB after\n",
              code, before, PeakResidentKilobytes());
  fs::remove(file);
}

void TimeLookup(toz::HostFiles& files, const fs::path& directory) {
  const fs::path many = directory / "many long names";
  fs::create_directories(many);
  for (int i = 0; i < 5000; ++i) {
    // Each temporary stream creates an empty file and closes it at the end of the statement, so
    // descriptors do not pile up.
    std::ofstream(many / ("documentation file " + std::to_string(i) + ".html"));
  }
  // No file of this name is created here, so the lookups search for a name that is absent.
  const std::string candidate = files.fileSystem->ShortenPath(many.string() + "\\tozform.doc");
  const int runs = 50;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < runs; ++i) {
    files.fileSystem->FindFirstFile(candidate);
  }
  // The mean over all runs: 0.5 s for 50 lookups prints as 10.00 ms.
  std::printf("FindFirstFile in a directory of 5000 long names: %.2f ms per lookup\n",
              SecondsSince(start) * 1000 / runs);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  // mkdtemp overwrites the X's in place, so `pattern` then holds the directory's real name.
  std::string pattern = (fs::temp_directory_path() / "filesbenchXXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    return 1;
  }
  const fs::path directory = pattern;
  toz::HostFiles files = toz::MakeHostFiles();
  TimeReading(files, directory, megabytes);
  TimeOverlongLine(files, directory);
  TimeLookup(files, directory);
  // Also removes the 5000 files that TimeLookup leaves behind.
  fs::remove_all(directory);
  return 0;
}
