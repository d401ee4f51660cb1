#include "testing/pty_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "testing/child_process.h"
#include "testing/deadline.h"
#include "testing/emulated_terminal.h"

namespace toz::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest single wait of the pump: how often a waiting condition and the
// child's end are looked at when nothing arrives.
constexpr milliseconds kPumpSlice{20};
// Settle gives up after this long on a program that never falls quiet.
constexpr milliseconds kSettleLimit{10000};
// SendKeys gives up after this long on a program that never reads its input.
constexpr milliseconds kSendLimit{10000};

[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// What a terminal session starts with unless the test says otherwise: a
// 256-colour xterm without direct colour, a UTF-8 locale, no theme hints or
// colour choice of the test's own, and no LINES or COLUMNS from the test's
// own terminal to override the window size.
std::vector<std::string> SessionEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> all = {"TERM=xterm-256color", "COLORTERM",      "COLORFGBG", "NO_COLOR",
                                  "LANG=C.UTF-8",        "LC_ALL=C.UTF-8", "LINES",     "COLUMNS"};
  all.insert(all.end(), changes.begin(), changes.end());
  return MergeEnvironment(all);
}

// A terminal's size as the kernel holds it, in 16-bit fields.
winsize WindowSize(int rows, int columns) {
  if (rows < 1 || rows > 65535 || columns < 1 || columns > 65535) {
    throw std::invalid_argument("a terminal size is 1 to 65535 each way");
  }
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

}  // namespace

struct PtySession::Impl {
  Impl(int rows, int columns, bool answers, milliseconds delay)
      : terminal(rows, columns), answersQueries(answers), answerDelay(delay) {}

  EmulatedTerminal terminal;
  bool answersQueries;
  milliseconds answerDelay;
  std::string lateAnswers;  // answers held back until `lateUntil`
  Clock::time_point lateUntil;
  int master = -1;
  pid_t pid = -1;
  bool reaped = false;
  int status = 0;
  bool endOfOutput = false;  // the master gave EOF or EIO: no program holds the terminal
  std::string output;
  std::string toProgram;  // keys and terminal answers not yet written

  void Start(const PtyOptions& options);
  void Reap();
  // Waits up to `timeoutMs` for output (or room for pending input), takes
  // what is there; true when output arrived.
  bool PumpOnce(int timeoutMs);
  bool ReadOutput();
  // Takes whatever output is there without waiting.
  void Drain() {
    while (PumpOnce(0)) {
    }
  }
  void WritePending();
  // The answers held back, once their time has come.
  void ReleaseLateAnswers() {
    if (!lateAnswers.empty() && Clock::now() >= lateUntil) {
      toProgram += lateAnswers;
      lateAnswers.clear();
    }
  }
  bool Finished() const { return reaped && endOfOutput; }
};

void PtySession::Impl::Start(const PtyOptions& options) {
  if (options.argv.empty()) {
    throw std::invalid_argument("PtySession needs a program");
  }
  // The prefill is what the screen showed before the program started; the
  // terminal's answers to it are nobody's.
  terminal.Feed(options.prefill);
  terminal.TakeReplies();
  terminal.AnswerBackgroundWith(options.backgroundReply);

  std::vector<std::string> argvStrings = options.argv;
  std::vector<std::string> envStrings = SessionEnvironment(options.environment);
  std::vector<char*> argv = ToArgv(argvStrings);
  std::vector<char*> envp = ToArgv(envStrings);
  winsize size =
      WindowSize(options.reportedRows > 0 ? options.reportedRows : options.rows,
                 options.reportedColumns > 0 ? options.reportedColumns : options.columns);

  pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    ThrowErrno("forkpty");
  }
  if (pid == 0) {
    if (options.addressSpaceLimit > 0) {
      const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    ExecInChild(options.workingDirectory, argv.data(), envp.data());
  }
  // Another session's program must not inherit this terminal.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
}

void PtySession::Impl::Reap() {
  if (reaped) {
    return;
  }
  int result;
  do {
    result = waitpid(pid, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == pid) {
    reaped = true;
  }
}

bool PtySession::Impl::ReadOutput() {
  char buffer[65536];
  ssize_t count = read(master, buffer, sizeof buffer);
  if (count > 0) {
    std::string_view bytes(buffer, static_cast<size_t>(count));
    output.append(bytes);
    terminal.Feed(bytes);
    // Answers such as the cursor position report go back at once, as a real
    // terminal sends them.
    std::string replies = terminal.TakeReplies();
    if (answersQueries && answerDelay > milliseconds::zero() && !replies.empty()) {
      if (lateAnswers.empty()) {
        lateUntil = Clock::now() + answerDelay;
      }
      lateAnswers += replies;
    } else if (answersQueries) {
      toProgram += replies;
    }
    WritePending();
    return true;
  }
  // Linux gives EIO on the master once every holder of the terminal has
  // closed it; 0 is the same end elsewhere.
  if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
    endOfOutput = true;
  }
  return false;
}

void PtySession::Impl::WritePending() {
  while (!toProgram.empty() && !endOfOutput) {
    ssize_t count = write(master, toProgram.data(), toProgram.size());
    if (count <= 0) {
      if (count < 0 && errno == EINTR) {
        continue;
      }
      if (count < 0 && errno != EAGAIN) {
        toProgram.clear();  // nobody reads any more
      }
      return;
    }
    toProgram.erase(0, static_cast<size_t>(count));
  }
}

bool PtySession::Impl::PumpOnce(int timeoutMs) {
  Reap();
  if (endOfOutput) {
    // Nothing more can arrive; only the child's end is waited for.
    if (!reaped && timeoutMs > 0) {
      poll(nullptr, 0, std::min(timeoutMs, 5));
    }
    return false;
  }
  ReleaseLateAnswers();
  pollfd entry{.fd = master, .events = POLLIN, .revents = 0};
  if (!toProgram.empty()) {
    entry.events |= POLLOUT;
  }
  if (!lateAnswers.empty()) {
    timeoutMs = std::min(timeoutMs, std::max(RemainingMs(lateUntil), 0));
  }
  int ready = poll(&entry, 1, timeoutMs);
  if (ready < 0) {
    if (errno == EINTR) {
      return false;
    }
    ThrowErrno("poll");
  }
  if (ready == 0) {
    return false;
  }
  if (entry.revents & POLLOUT) {
    WritePending();
  }
  if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
    return ReadOutput();
  }
  return false;
}

PtySession::PtySession(PtyOptions options)
    : impl_(std::make_unique<Impl>(options.rows,
                                   options.columns,
                                   options.answersQueries,
                                   options.answerDelay)) {
  impl_->Start(options);
}

PtySession::~PtySession() {
  if (impl_->pid > 0 && !impl_->reaped) {
    kill(impl_->pid, SIGKILL);
    while (waitpid(impl_->pid, &impl_->status, 0) < 0 && errno == EINTR) {
    }
  }
  if (impl_->master >= 0) {
    close(impl_->master);
  }
}

void PtySession::SendKeys(std::string_view bytes) {
  impl_->toProgram.append(bytes);
  impl_->WritePending();
  Clock::time_point end = Clock::now() + kSendLimit;
  while (!impl_->toProgram.empty() && !impl_->endOfOutput && Clock::now() < end) {
    impl_->PumpOnce(std::min(RemainingMs(end), static_cast<int>(kPumpSlice.count())));
  }
}

bool PtySession::WaitUntil(const std::function<bool(const PtySession&)>& done,
                           std::chrono::milliseconds deadline) {
  Clock::time_point end = Clock::now() + deadline;
  while (!done(*this)) {
    if (impl_->Finished() || Clock::now() >= end) {
      return done(*this);
    }
    impl_->PumpOnce(std::min(RemainingMs(end), static_cast<int>(kPumpSlice.count())));
  }
  return true;
}

bool PtySession::WaitForText(std::string_view utf8, std::chrono::milliseconds deadline) {
  std::string wanted(utf8);
  return WaitUntil(
      [&](const PtySession& session) {
        return session.ScreenText().find(wanted) != std::string::npos;
      },
      deadline);
}

bool PtySession::WaitForExit(std::chrono::milliseconds deadline) {
  WaitUntil([](const PtySession& session) { return session.impl_->Finished(); }, deadline);
  // A process the program left behind may still hold the terminal; the
  // program itself has ended all the same.
  return impl_->reaped;
}

void PtySession::Settle(std::chrono::milliseconds quiet) {
  Clock::time_point limit = Clock::now() + kSettleLimit;
  Clock::time_point quietEnd = Clock::now() + quiet;
  while (!impl_->Finished() && Clock::now() < quietEnd && Clock::now() < limit) {
    if (impl_->PumpOnce(RemainingMs(quietEnd))) {
      quietEnd = Clock::now() + quiet;
    }
  }
}

int PtySession::ExitStatus() const {
  impl_->Reap();
  if (!impl_->reaped || !WIFEXITED(impl_->status)) {
    return -1;
  }
  return WEXITSTATUS(impl_->status);
}

int PtySession::TermSignal() const {
  impl_->Reap();
  if (!impl_->reaped || !WIFSIGNALED(impl_->status)) {
    return 0;
  }
  return WTERMSIG(impl_->status);
}

void PtySession::Resize(int rows, int columns) {
  impl_->terminal.Resize(rows, columns);
  ReportSize(rows, columns);
}

void PtySession::ReportSize(int rows, int columns) {
  const winsize size = WindowSize(rows, columns);
  ioctl(impl_->master, TIOCSWINSZ, &size);
}

void PtySession::Signal(int signal) {
  impl_->Reap();
  if (!impl_->reaped) {
    kill(impl_->pid, signal);
  }
}

pid_t PtySession::Pid() const {
  return impl_->pid;
}
int PtySession::Rows() const {
  return impl_->terminal.Rows();
}
int PtySession::Columns() const {
  return impl_->terminal.Columns();
}
std::string PtySession::RowText(int row) const {
  return impl_->terminal.RowText(row);
}

std::string PtySession::ScreenText() const {
  std::string text;
  for (int row = 1; row <= Rows(); ++row) {
    if (row > 1) {
      text += '\n';
    }
    text += RowText(row);
  }
  return text;
}

Cell PtySession::CellAt(int row, int column) const {
  return impl_->terminal.CellAt(row, column);
}
CursorState PtySession::Cursor() const {
  return impl_->terminal.Cursor();
}
const std::string& PtySession::Output() const {
  return impl_->output;
}
const std::vector<std::string>& PtySession::Scrollback() const {
  return impl_->terminal.Scrollback();
}
int PtySession::BellCount() const {
  return impl_->terminal.BellCount();
}

// The master reports the modes of the program's side of the terminal on
// Linux, also after the program has closed it.
termios PtySession::Modes() const {
  termios modes{};
  if (tcgetattr(impl_->master, &modes) != 0) {
    ThrowErrno("tcgetattr");
  }
  return modes;
}

bool PtySession::ScrollRegionIsFullScreen() {
  impl_->Drain();
  return impl_->terminal.ScrollRegionIsFullScreen();
}

bool PtySession::AutowrapIsOn() {
  impl_->Drain();
  return impl_->terminal.AutowrapIsOn();
}

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "{\"" << cell.text << "\" fg " << cell.foreground << " bg " << cell.background << " pc "
       << cell.pcForeground << " on " << cell.pcBackground;
  if (cell.foregroundRgb) {
    *out << " fgRgb " << std::hex << *cell.foregroundRgb << std::dec;
  }
  if (cell.backgroundRgb) {
    *out << " bgRgb " << std::hex << *cell.backgroundRgb << std::dec;
  }
  *out << (cell.blink ? " blink" : "") << (cell.bold ? " bold" : "")
       << (cell.reverse ? " reverse" : "") << (cell.underline ? " underline" : "") << "}";
}

termios FreshModes() {
  PtyOptions options;
  options.argv = {"/bin/true"};
  PtySession session(options);
  if (!session.WaitForExit()) {
    ADD_FAILURE() << "a fresh pseudo-terminal's program did not end";
  }
  return session.Modes();
}

void ExpectSameModes(const termios& actual, const termios& expected) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  EXPECT_EQ(std::memcmp(actual.c_cc, expected.c_cc, sizeof actual.c_cc), 0);
}

}  // namespace toz::testing
