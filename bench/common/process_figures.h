// What the benchmark runners read of a running program in /proc: a field of
// its status, its context switches and its processor time so far. Header
// only, as bench/common/pty_child.h.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace toz::bench {

// A field "Name:  value" of /proc/PID/status, or 0.
inline long StatusField(pid_t pid, std::string_view name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() &&
        line[name.size()] == ':') {
      return std::atol(line.c_str() + name.size() + 1);
    }
  }
  return 0;
}

// How many times process `pid` has been switched out so far: each sleep that
// ends is one wake-up (voluntary and involuntary switches).
inline long ContextSwitches(pid_t pid) {
  return StatusField(pid, "voluntary_ctxt_switches") +
         StatusField(pid, "nonvoluntary_ctxt_switches");
}

// The processor time (user + system) of process `pid` so far, in
// nanoseconds: from /proc/PID/schedstat, or from the clock ticks of
// /proc/PID/stat where schedstat is missing.
inline long long CpuNanoseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long onCpu = 0;
  if (schedstat >> onCpu) {
    return onCpu;
  }
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long ticks = 0;
  // After the command name: state is field 3, utime 14 and stime 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) {
      ticks += std::stoll(field);
    }
  }
  return ticks * 1000000000LL / sysconf(_SC_CLK_TCK);
}

}  // namespace toz::bench
