#include "testing/redirected_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "testing/child_process.h"
#include "testing/deadline.h"

namespace toz::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kKillAfter{20};
// How often the child's end is looked at while the pipes are quiet.
constexpr int kPollSliceMs = 20;

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    close(fd);
    fd = -1;
  }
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
  ~Pipe() {
    CloseFd(read);
    CloseFd(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

// The exchange with a running child through its standard input and output.
class Exchange {
 public:
  Exchange(pid_t pid, int& toChild, int& fromChild, std::string_view input)
      : pid_(pid), toChild_(toChild), fromChild_(fromChild), input_(input) {}

  // Feeds the input and collects the output at the same time, so that a
  // program that writes much before it reads cannot block against the test,
  // until the child has ended; returns its wait status. Kills it at `end`.
  int Run(Clock::time_point end) {
    if (input_.empty()) {
      CloseFd(toChild_);
    }
    int status = 0;
    while (true) {
      pid_t result = waitpid(pid_, &status, WNOHANG);
      if (result == pid_) {
        DrainOutput();
        CloseFd(toChild_);
        return status;
      }
      if (result < 0 && errno != EINTR) {
        ThrowErrno("waitpid");
      }
      if (Clock::now() >= end) {
        kill(pid_, SIGKILL);
      }
      Poll(std::min(RemainingMs(end), kPollSliceMs));
    }
  }

  std::string TakeOutput() { return std::move(output_); }

 private:
  void Poll(int timeoutMs) {
    pollfd entries[2];
    nfds_t count = 0;
    if (fromChild_ >= 0) {
      entries[count++] = {.fd = fromChild_, .events = POLLIN, .revents = 0};
    }
    if (toChild_ >= 0) {
      entries[count++] = {.fd = toChild_, .events = POLLOUT, .revents = 0};
    }
    if (poll(entries, count, timeoutMs) <= 0) {
      return;
    }
    for (nfds_t i = 0; i < count; ++i) {
      short events = entries[i].revents;
      if (entries[i].fd == toChild_ && (events & (POLLOUT | POLLERR | POLLHUP))) {
        WriteInput();
      } else if (entries[i].fd == fromChild_ && (events & (POLLIN | POLLERR | POLLHUP))) {
        if (!ReadOutput()) {
          CloseFd(fromChild_);
        }
      }
    }
  }

  void WriteInput() {
    ssize_t count = write(toChild_, input_.data() + written_, input_.size() - written_);
    if (count > 0) {
      written_ += static_cast<size_t>(count);
    }
    // A program that stops reading (EPIPE) gets no more input.
    if (written_ == input_.size() || (count < 0 && errno != EAGAIN && errno != EINTR)) {
      CloseFd(toChild_);
    }
  }

  // False at the end of the output, or when nothing is there just now.
  bool ReadOutput() {
    char buffer[65536];
    ssize_t count = read(fromChild_, buffer, sizeof buffer);
    if (count > 0) {
      output_.append(buffer, static_cast<size_t>(count));
      return true;
    }
    return count < 0 && errno == EINTR;
  }

  // Takes what the ended child left in the pipe. A process it left behind
  // may hold the pipe open, so the end of the output is not waited for.
  void DrainOutput() {
    while (fromChild_ >= 0 && ReadOutput()) {
    }
    CloseFd(fromChild_);
  }

  pid_t pid_;
  int& toChild_;
  int& fromChild_;
  std::string_view input_;
  size_t written_ = 0;
  std::string output_;
};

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

  Exchange exchange(pid, input.write, output.read, options.input);
  int status = exchange.Run(end);
  RedirectedResult result;
  result.output = exchange.TakeOutput();
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.termSignal = WTERMSIG(status);
  }
  return result;
}

}  // namespace toz::testing
