// Runs a program in a pseudo-terminal, waits until its output shows a marker
// (its prompt), lets it wait there for a number of seconds with no key typed,
// and prints the processor time it used meanwhile.
//
//   idle_bench SECONDS MARKER ENDKEYS PROGRAM [ARGUMENTS...]
//
// Prints "cpu_ns N wall_ns N wakeups N", the wake-ups counted as the
// process's context switches meanwhile. The processor time is the program's own
// (user + system), read from /proc/PID/schedstat, or from the clock ticks of
// /proc/PID/stat where schedstat is missing. ENDKEYS are typed afterwards to
// end the program; the cursor position query at start-up is answered.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/process_figures.h"

namespace {

using Clock = std::chrono::steady_clock;

using toz::bench::ContextSwitches;
using toz::bench::CpuNanoseconds;

struct Session {
  int master = -1;
  pid_t pid = -1;
  std::string output;
  bool ended = false;

  // Reads the program's output for up to `wait`; answers cursor queries.
  void Pump(std::chrono::milliseconds wait) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
      return;
    }
    char buffer[65536];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) {
      ended = true;
      return;
    }
    const std::string_view bytes(buffer, static_cast<std::size_t>(count));
    if (bytes.find("\x1b[6n") != std::string_view::npos) {
      Type("\x1b[1;1R");
    }
    output.append(bytes);
    if (output.size() > 1 << 20) {
      output.erase(0, output.size() - 4096);
    }
  }

  void Type(std::string_view keys) const {
    if (write(master, keys.data(), keys.size()) < 0) {
      std::perror("idle_bench: write");
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: idle_bench SECONDS MARKER ENDKEYS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const auto idle = std::chrono::milliseconds(static_cast<long long>(std::atof(argv[1]) * 1000));
  const std::string marker = argv[2];
  const std::string endKeys = argv[3];

  Session session;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  session.pid = forkpty(&session.master, nullptr, nullptr, &size);
  if (session.pid < 0) {
    std::perror("idle_bench: forkpty");
    return 1;
  }
  if (session.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    execv(argv[4], argv + 4);
    std::perror("idle_bench: exec");
    _exit(127);
  }

  const auto startDeadline = Clock::now() + std::chrono::seconds(10);
  while (session.output.find(marker) == std::string::npos && !session.ended &&
         Clock::now() < startDeadline) {
    session.Pump(std::chrono::milliseconds(100));
  }
  if (session.output.find(marker) == std::string::npos) {
    std::fprintf(stderr, "idle_bench: %s never showed \"%s\"\n", argv[4], marker.c_str());
    kill(session.pid, SIGKILL);
    return 1;
  }

  const long long cpuBefore = CpuNanoseconds(session.pid);
  const long long switchesBefore = ContextSwitches(session.pid);
  const auto wallBefore = Clock::now();
  while (Clock::now() < wallBefore + idle && !session.ended) {
    session.Pump(std::chrono::milliseconds(100));
  }
  const long long cpuAfter = CpuNanoseconds(session.pid);
  const long long switchesAfter = ContextSwitches(session.pid);
  const auto wall = Clock::now() - wallBefore;

  session.Type(endKeys);
  const auto endDeadline = Clock::now() + std::chrono::seconds(5);
  while (!session.ended && Clock::now() < endDeadline) {
    session.Pump(std::chrono::milliseconds(100));
  }
  kill(session.pid, SIGTERM);
  int status = 0;
  waitpid(session.pid, &status, 0);

  std::printf("cpu_ns %lld wall_ns %lld wakeups %lld\n", cpuAfter - cpuBefore,
              static_cast<long long>(std::chrono::nanoseconds(wall).count()),
              switchesAfter - switchesBefore);
  return 0;
}
