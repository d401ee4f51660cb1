// Runs one program on a pseudo-terminal whose output is read and thrown
// away, as fast as a terminal could take it, and reports the wall time and
// the program's peak resident memory.
//
//   pty_sink [--stdin FILE] [--stdout FILE] [--keys TEXT] [--after TEXT]
//            [--hold KEY] -- PROGRAM ARGS...
//
// The terminal is 80 x 25 and answers a cursor position report with row 25,
// column 1. --keys types TEXT once the program has put the terminal in raw
// mode and, with --after, has written the --after text (its prompt); --hold
// keeps typing KEY (a held-down key) from then on, whenever the terminal
// takes input. --stdin and --stdout redirect the program's standard
// input and output to files instead of the terminal. Prints one line:
//   seconds=S maxrss_kb=K output_bytes=B status=X
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/pty_child.h"

namespace toz::bench {
namespace {

struct Options {
  std::string stdinFile;
  std::string stdoutFile;
  std::string keys;
  std::string hold;
  std::string after;
  std::vector<char*> program;
};

constexpr int kKillAfterSeconds = 600;

Options ParseOptions(int argc, char** argv) {
  CommandLine line = ParseCommandLine("pty_sink", argc, argv);
  Options options;
  for (const auto& [name, value] : line.options) {
    std::string* target = name == "--stdin"    ? &options.stdinFile
                          : name == "--stdout" ? &options.stdoutFile
                          : name == "--keys"   ? &options.keys
                          : name == "--hold"   ? &options.hold
                          : name == "--after"  ? &options.after
                                               : nullptr;
    if (target == nullptr) {
      UnknownOption("pty_sink", name);
    }
    *target = value;
  }
  options.program = std::move(line.program);
  return options;
}

// The state of the terminal side while the program runs.
struct Sink {
  int master = -1;
  std::string pending;  // typed keys and answers not yet written
  TextWatch query;
  TextWatch marker;
  size_t outputBytes = 0;
  bool rawSeen = false;
  bool markerSeen = false;
  bool typed = false;  // --keys has been typed

  bool Read(const Options& options) {
    char buffer[1 << 16];
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) {
      // EIO: every holder of the terminal has closed it.
      return count < 0 && (errno == EAGAIN || errno == EINTR);
    }
    std::string_view bytes(buffer, static_cast<size_t>(count));
    outputBytes += bytes.size();
    if (query.Seen(bytes, kCursorQuery)) {
      pending += kCursorAnswer;
    }
    if (!markerSeen && !options.after.empty()) {
      markerSeen = marker.Seen(bytes, options.after);
    }
    return true;
  }

  // Keys go in only once the program reads the terminal raw (and has shown
  // the --after text), as a user types at the program's prompt.
  void Type(const Options& options) {
    if (!rawSeen) {
      termios modes{};
      rawSeen = tcgetattr(master, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
    }
    bool ready = rawSeen && (options.after.empty() || markerSeen);
    if (ready && !typed) {
      pending += options.keys;
      typed = true;
    }
    if (ready && !options.hold.empty() && pending.size() < 64) {
      pending += options.hold;
    }
  }

  void Write() {
    ssize_t count = write(master, pending.data(), pending.size());
    if (count > 0) {
      pending.erase(0, static_cast<size_t>(count));
    }
  }
};

int Run(const Options& options) {
  int master = -1;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = StartOnTerminal(options.program, options.stdinFile, options.stdoutFile, master);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  alarm(kKillAfterSeconds);

  Sink sink;
  sink.master = master;
  bool open = true;
  bool typing = !options.keys.empty() || !options.hold.empty();
  while (open) {
    if (typing) {
      sink.Type(options);
    }
    pollfd entry{.fd = master, .events = POLLIN, .revents = 0};
    if (!sink.pending.empty()) {
      entry.events |= POLLOUT;
    }
    // Without keys to type, the wait is short only while raw mode is awaited.
    int timeout = (typing && !sink.typed) ? 1 : 1000;
    if (poll(&entry, 1, timeout) < 0 && errno != EINTR) {
      Fail("poll");
    }
    if (entry.revents & POLLOUT) {
      sink.Write();
    }
    if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
      open = sink.Read(options);
    }
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds=%.3f maxrss_kb=%ld output_bytes=%zu status=%d\n", seconds, usage.ru_maxrss,
              sink.outputBytes, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}

}  // namespace
}  // namespace toz::bench

int main(int argc, char** argv) {
  return toz::bench::Run(toz::bench::ParseOptions(argc, argv));
}
