#include "testing/redirected_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "testing/child_process.h"

namespace toz::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kKillAfter{20};

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      ThrowErrno("pipe2");
    }
    read = fds[0];
    write = fds[1];
  }
};

void CloseFd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
}

int RemainingMs(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Feeds the input and collects the output at the same time, so that a
// program that writes much before it reads cannot block against the test.
// Returns false when the deadline passed first.
bool Exchange(int toChild,
              int fromChild,
              std::string_view input,
              std::string& output,
              Clock::time_point end) {
  size_t written = 0;
  if (input.empty()) {
    CloseFd(toChild);
  }
  while (fromChild >= 0) {
    pollfd entries[2] = {{.fd = fromChild, .events = POLLIN, .revents = 0},
                         {.fd = toChild, .events = POLLOUT, .revents = 0}};
    int ready = poll(entries, toChild >= 0 ? 2 : 1, RemainingMs(end));
    if (ready < 0 && errno != EINTR) {
      ThrowErrno("poll");
    }
    if (ready == 0) {
      CloseFd(toChild);
      CloseFd(fromChild);
      return false;
    }
    if (toChild >= 0 && (entries[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t count = write(toChild, input.data() + written, input.size() - written);
      if (count > 0) {
        written += static_cast<size_t>(count);
      }
      // A program that stops reading (EPIPE) gets no more input.
      if (written == input.size() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        CloseFd(toChild);
      }
    }
    if (entries[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[65536];
      ssize_t count = read(fromChild, buffer, sizeof buffer);
      if (count > 0) {
        output.append(buffer, static_cast<size_t>(count));
      } else if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
        CloseFd(fromChild);
      }
    }
  }
  CloseFd(toChild);
  return true;
}

// Waits for the child until `end`, then kills it.
int WaitForChild(pid_t pid, Clock::time_point end) {
  int status = 0;
  while (true) {
    pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid) {
      return status;
    }
    if (result < 0 && errno != EINTR) {
      ThrowErrno("waitpid");
    }
    if (Clock::now() >= end) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return status;
    }
    poll(nullptr, 0, 5);
  }
}

}  // namespace

RedirectedResult RunRedirected(const RedirectedOptions& options) {
  if (options.argv.empty()) {
    throw std::invalid_argument("RunRedirected needs a program");
  }
  // A program that exits without reading all its input must not kill the
  // test with SIGPIPE; the child gets the default back before exec.
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> argvStrings = options.argv;
  std::vector<std::string> envStrings = MergeEnvironment(options.environment);
  std::vector<char*> argv = ToArgv(argvStrings);
  std::vector<char*> envp = ToArgv(envStrings);
  Pipe input;
  Pipe output;
  Clock::time_point end = Clock::now() + kKillAfter;

  pid_t pid = fork();
  if (pid < 0) {
    ThrowErrno("fork");
  }
  if (pid == 0) {
    dup2(input.read, STDIN_FILENO);
    dup2(output.write, STDOUT_FILENO);
    ExecInChild(options.workingDirectory, argv.data(), envp.data());
  }
  CloseFd(input.read);
  CloseFd(output.write);
  fcntl(input.write, F_SETFL, O_NONBLOCK);
  fcntl(output.read, F_SETFL, O_NONBLOCK);

  RedirectedResult result;
  if (!Exchange(input.write, output.read, options.input, result.output, end)) {
    kill(pid, SIGKILL);
  }
  int status = WaitForChild(pid, end);
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.termSignal = WTERMSIG(status);
  }
  return result;
}

std::string TozhelpPath() {
  return TOZHELP_PATH;
}

}  // namespace toz::testing
