// Measures one run of a program for the table of bench/run, on an 80 x 25
// pseudo-terminal that answers the cursor position report at once (row 25,
// column 1) and reads everything the program writes as fast as it comes.
//
//   table_bench [options] -- PROGRAM ARGS...
//
//   --after TEXT    the moment TEXT (a prompt) appears on the terminal is the
//                   mark; without it the mark is the program's end
//   --keys TEXT     typed at the mark (after --idle, if given)
//   --idle SECONDS  at the mark, waits SECONDS with no key typed and counts
//                   the program's wake-ups and processor time meanwhile
//   --stdin FILE, --stdout FILE   redirect the program's standard input or
//                   output to a file instead of the terminal
//   --runs N        repeats the run N times and reports the median
//
// Prints one line of figures, each the median of the runs:
//   mark_ms=T end_ms=T rss_kb=K wakeups=W cpu_ms=C output_bytes=B status=S
// mark_ms is the time from the start (before fork) to the mark, end_ms to
// the end of the program; rss_kb the resident memory at the mark (from
// /proc/PID/status); wakeups the context switches during the idle wait.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/process_figures.h"
#include "common/pty_child.h"

namespace toz::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string after;
  std::string keys;
  double idleSeconds = 0;
  std::string stdinFile;
  std::string stdoutFile;
  int runs = 1;
  std::vector<char*> program;
};

struct Figures {
  double markMs = 0;
  double endMs = 0;
  long rssKb = 0;
  long wakeups = 0;
  double cpuMs = 0;
  int status = 0;
  double outputBytes = 0;
};

Options ParseOptions(int argc, char** argv) {
  CommandLine line = ParseCommandLine("table_bench", argc, argv);
  Options options;
  for (const auto& [name, value] : line.options) {
    if (name == "--after") {
      options.after = value;
    } else if (name == "--keys") {
      options.keys = value;
    } else if (name == "--idle") {
      options.idleSeconds = std::atof(value);
    } else if (name == "--stdin") {
      options.stdinFile = value;
    } else if (name == "--stdout") {
      options.stdoutFile = value;
    } else if (name == "--runs") {
      options.runs = std::max(1, std::atoi(value));
    } else {
      UnknownOption("table_bench", name);
    }
  }
  options.program = std::move(line.program);
  return options;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Figures RunOnce(const Options& options) {
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = StartOnTerminal(options.program, options.stdinFile, options.stdoutFile, master);
  Figures figures;
  TextWatch query;
  TextWatch marker;
  std::string pending;
  bool marked = false;
  char buffer[1 << 16];
  for (;;) {
    pollfd entry{master, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
    if (poll(&entry, 1, 10000) < 0 && errno != EINTR) {
      Fail("poll");
    }
    if ((entry.revents & POLLOUT) != 0) {
      ssize_t written = write(master, pending.data(), pending.size());
      if (written > 0) {
        pending.erase(0, static_cast<std::size_t>(written));
      }
    }
    if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      continue;
    }
    ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) {
      if (count < 0 && errno == EINTR) {
        continue;
      }
      break;  // EIO: every holder of the terminal has closed it
    }
    std::string_view bytes(buffer, static_cast<std::size_t>(count));
    figures.outputBytes += static_cast<double>(count);
    if (query.Seen(bytes, kCursorQuery)) {
      pending += kCursorAnswer;
    }
    if (!marked && marker.Seen(bytes, options.after)) {
      marked = true;
      figures.markMs = MsSince(start);
      figures.rssKb = StatusField(pid, "VmRSS");
      if (options.idleSeconds > 0) {
        // Lets the program settle into its wait (a shell into its exec) first.
        usleep(200000);
        const long switches = ContextSwitches(pid);
        const long long cpu = CpuNanoseconds(pid);
        usleep(static_cast<useconds_t>(options.idleSeconds * 1e6));
        figures.wakeups = ContextSwitches(pid) - switches;
        figures.cpuMs = static_cast<double>(CpuNanoseconds(pid) - cpu) / 1e6;
      }
      pending += options.keys;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  figures.endMs = MsSince(start);
  if (!marked) {
    figures.markMs = figures.endMs;
  }
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(master);
  return figures;
}

template <typename T>
T Median(std::vector<Figures>& all, T Figures::*field) {
  std::sort(all.begin(), all.end(),
            [field](const Figures& a, const Figures& b) { return a.*field < b.*field; });
  return all[all.size() / 2].*field;
}

}  // namespace
}  // namespace toz::bench

int main(int argc, char** argv) {
  using namespace toz::bench;
  const Options options = ParseOptions(argc, argv);
  std::vector<Figures> all;
  for (int i = 0; i < options.runs; ++i) {
    all.push_back(RunOnce(options));
  }
  int status = 0;
  for (const Figures& figures : all) {
    status = std::max(status, figures.status);
  }
  std::printf(
      "mark_ms=%.3f end_ms=%.3f rss_kb=%ld wakeups=%ld cpu_ms=%.3f output_bytes=%.0f status=%d\n",
      Median(all, &Figures::markMs), Median(all, &Figures::endMs), Median(all, &Figures::rssKb),
      Median(all, &Figures::wakeups), Median(all, &Figures::cpuMs),
      Median(all, &Figures::outputBytes), status);
  return 0;
}
