#include "tests/hostile_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "testing/child_process.h"
#include "testing/deadline.h"
#include "testing/redirected_run.h"
#include "tests/launcher.h"

namespace toz::hostile {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno on entry, so it has to be called straight after the failing call, before anything
// else can overwrite errno.
[[noreturn]] void ThrowErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Reads what `fd` has within the deadline: >0 bytes read, 0 the writer
// closed, -1 the deadline passed.
long ReadSome(int fd, std::string& collected, Clock::time_point end) {
  // A writer that closes wakes poll too: POLLHUP is reported without being asked for, and the read
  // below then returns 0.
  pollfd entry = {.fd = fd, .events = POLLIN, .revents = 0};
  while (true) {
    // The time left is worked out again on each pass from the fixed end, so interruptions do not
    // prolong the wait.
    const int ready = poll(&entry, 1, RemainingMs(end));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    // A poll failure other than an interruption gives the same -1 as a passed deadline.
    if (ready <= 0) {
      return -1;
    }
    char buffer[65536];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    // Neither error means the stream has ended, so the wait starts again with what is left of the
    // deadline.
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    }
    if (count <= 0) {
      return 0;
    }
    collected.append(buffer, static_cast<size_t>(count));
    return count;
  }
}

// Length of the UTF-8 sequence led by `lead`, 0 when it leads none.
size_t Utf8Length(unsigned char lead) {
  // C0 and C1 could only start overlong forms, and 80h to BFh are continuation bytes, so none of
  // them leads a sequence.
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  // F4 is the last lead, since F5 and above would encode values beyond U+10FFFF.
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// Checks one CSI sequence `body` (parameters, intermediates and final).
// `positionRequests` counts the DSR 6 requests seen.
std::string CheckCsi(std::string_view body, int& positionRequests) {
  // The body must not be empty; the caller passes at least the final byte.
  const char final = body.back();
  const std::string_view head = body.substr(0, body.size() - 1);
  const bool isPrivate = !head.empty() && head.front() == '?';
  if (final == 'h' || final == 'l') {
    // Only the modes a renderer sets: cursor keys (1), autowrap (7), cursor
    // blink (12) and visibility (25, and 34 in screen's terminfo). 1049, 47
    // or 1000 would come from a file.
    if (head == "?1" || head == "?7" || head == "?12" || head == "?25" || head == "34") {
      return "";
    }
    return "mode change";
  }
  if (final == 'c') {
    // The Linux console's cursor shape; CSI c without "?" asks for an answer.
    return isPrivate && head.size() > 1 ? "" : "device attributes request";
  }
  // The permitted "?" forms ending in h, l and c have returned by now, so a private sequence that
  // gets here, such as "?6n", is refused.
  if (isPrivate || head.find_first_of("<=>") != std::string_view::npos) {
    return "private sequence";
  }
  // This has to precede the test for intermediate bytes, which would refuse the space in a cursor
  // shape such as "2 q".
  if (final == 'q') {
    return head.ends_with(' ') ? "" : "sequence with q";
  }
  if (head.find_first_of(" !\"#$%&'()*+,-./") != std::string_view::npos) {
    return "sequence with an intermediate byte";
  }
  if (final == 'n') {
    // The count rises only for "6", because && stops early on any other parameter; "5n" is
    // therefore refused without being counted. The counter belongs to the caller, which also uses
    // it to decide whether the background question may still come.
    return head == "6" && ++positionRequests == 1 ? "" : "a second report request";
  }
  if (std::string_view("@ABCDEFGHJKLMPSTXdfmr").find(final) == std::string_view::npos) {
    return "unexpected final byte";
  }
  return "";
}

// Up to 40 bytes of `bytes` around `at`, control bytes and those above 7Eh
// in hex.
std::string Around(std::string_view bytes, size_t at) {
  // Starts 16 bytes early for context: a fault at byte 100 shows bytes 84 to 123, one at byte 5
  // shows bytes 0 to 39.
  const size_t from = at < 16 ? 0 : at - 16;
  std::string context;
  for (const char byte : bytes.substr(std::min(from, bytes.size()), 40)) {
    // Without the cast a byte above 7Fh could be negative where char is signed, and would print as
    // more than two hex digits.
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x20 || value >= 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", value);
      context += hex;
    } else {
      context += byte;
    }
  }
  return context;
}

::testing::AssertionResult Refuse(std::string_view output, size_t at, const std::string& why) {
  return ::testing::AssertionFailure() << why << " at byte " << at << " of " << output.size()
                                       << ": ..." << Around(output, at) << "...";
}

}  // namespace

std::vector<std::string> HelpFileLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // Without a Ctrl-Z, find returns npos, the largest size_t, and the minimum falls back to the
  // full size.
  const size_t end = std::min(bytes.find('\x1a'), bytes.size());
  size_t at = 0;
  while (at < end) {
    std::string line;
    bool afterLf = false;
    for (; at < end; ++at) {
      const char byte = bytes[at];
      // A CR right after an LF is kept as text: "a", LF, CR, "b" is one line of four bytes.
      if (byte == '\r' && !afterLf) {
        // Steps past the CR, and past an LF that follows it before the end of the text. The break
        // skips the loop's own increment, so the next line starts exactly here.
        at += (at + 1 < end && bytes[at + 1] == '\n') ? 2 : 1;
        break;
      }
      if (byte != '\0') {
        line += byte;
      }
      // A NUL is dropped but still clears this mark, so LF NUL CR ends the line where LF CR does
      // not.
      afterLf = byte == '\n';
    }
    // Text after the last line end counts as a line too, while a closing CR LF adds no empty one:
    // "a" CR LF gives one line, and empty input gives none.
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string RedirectedLine(std::string_view line) {
  std::string out;
  for (const char byte : line) {
    out += (byte == '\r' || byte == '\n') ? std::string("\r\n") : std::string(1, byte);
  }
  return out + "\r\n";
}

std::string ViewedNonstop(std::string_view bytes) {
  const std::vector<std::string> lines = HelpFileLines(bytes);
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += RedirectedLine(lines[i]);
    if (i + 1 == 23) {
      out += More("c");
    }
  }
  return out;
}

Pipe::Pipe() {
  int fds[2];
  // Close-on-exec keeps both ends out of the executed program except for the copies dup2 makes. A
  // stray write end there would keep a reader from ever seeing the end.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ThrowErrno("pipe2");
  }
  read = fds[0];
  write = fds[1];
}

Pipe::~Pipe() {
  CloseRead();
  CloseWrite();
}

// Setting -1 makes a second call harmless. The destructor calls this after an explicit close, when
// the number may already belong to another descriptor.
void Pipe::CloseRead() {
  if (read >= 0) {
    close(read);
    read = -1;
  }
}

void Pipe::CloseWrite() {
  if (write >= 0) {
    close(write);
    write = -1;
  }
}

bool ReadUntil(int fd,
               std::string& collected,
               std::string_view text,
               std::chrono::milliseconds deadline) {
  // One end time covers all reads, so a slow trickle of output cannot stretch the deadline.
  const Clock::time_point end = Clock::now() + deadline;
  // The whole collected text is searched each time, so a match split over two reads is found, and
  // text already there returns without reading.
  while (collected.find(text) == std::string::npos) {
    if (ReadSome(fd, collected, end) <= 0) {
      return collected.find(text) != std::string::npos;
    }
  }
  return true;
}

bool ReadToEnd(int fd, std::string& collected, std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  long count;
  while ((count = ReadSome(fd, collected, end)) > 0) {
  }
  // The loop stops on 0 when the writer closed and on -1 when time ran out; what arrived before
  // stays in `collected`.
  return count == 0;
}

Child::Child(int input,
             int output,
             const std::string& workingDirectory,
             const std::vector<std::string>& environment) {
  // The child must not die of a write to a closed pipe of the test's; the
  // child gets its own dispositions back before exec.
  signal(SIGPIPE, SIG_IGN);
  // Arguments and environment are prepared before the fork, which leaves the child only
  // descriptors to arrange and the exec to make.
  std::vector<std::string> argvStrings = {tests::TozhelpPath()};
  std::vector<std::string> envStrings = testing::MergeEnvironment(environment);
  std::vector<char*> argv = testing::ToArgv(argvStrings);
  std::vector<char*> envp = testing::ToArgv(envStrings);
  pid_ = fork();
  // Throwing here means the destructor does not run, so kill is not called with -1, which would
  // address every process the test may signal.
  if (pid_ < 0) {
    ThrowErrno("fork");
  }
  if (pid_ == 0) {
    // The test's descriptors are all above 2, so neither dup2 overwrites
    // the other's source.
    if (input >= 0) {
      // The copy made by dup2 does not inherit close-on-exec, so it survives the exec while the
      // test's original closes.
      dup2(input, STDIN_FILENO);
    } else {
      close(STDIN_FILENO);
    }
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
    } else {
      close(STDOUT_FILENO);
    }
    // This must not return, or the child would leave the constructor as a second copy of the test.
    testing::ExecInChild(workingDirectory, argv.data(), envp.data());
  }
}

Child::~Child() {
  // Once the process is collected, its number may be reused, so no signal is sent then. Otherwise
  // the kill is followed by Wait, so that no zombie remains.
  if (!reaped_) {
    kill(pid_, SIGKILL);
    Wait(10s);
  }
}

// Polls without blocking until the process is collected. A passed deadline kills it but does not
// end the loop, so on a normal return the status is set in either case. A further call returns
// true at once.
bool Child::Wait(std::chrono::milliseconds deadline) {
  const Clock::time_point end = Clock::now() + deadline;
  bool inTime = true;
  while (!reaped_) {
    rusage usage{};
    const pid_t result = wait4(pid_, &status_, WNOHANG, &usage);
    if (result == pid_) {
      reaped_ = true;
      peakRssKib_ = usage.ru_maxrss;
      break;
    }
    // A result of 0 means still running and falls through to the deadline check.
    if (result < 0 && errno != EINTR) {
      ThrowErrno("wait4");
    }
    // Checked after wait4, so a process that has already ended is collected even with a deadline
    // of 0. The flag limits the kill to one.
    if (Clock::now() >= end && inTime) {
      inTime = false;
      kill(pid_, SIGKILL);
    }
    poll(nullptr, 0, 5);
  }
  return inTime;
}

void Child::Signal(int signal) const {
  kill(pid_, signal);
}

int Child::ExitStatus() const {
  // Gives -1 before Wait has collected the process as well.
  return reaped_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int Child::TermSignal() const {
  // Gives 0 before collection too, so 0 proves a normal exit only after Wait.
  return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

OpenFile::OpenFile(const std::string& path, int flags) : fd_(open(path.c_str(), flags, 0644)) {
  if (fd_ < 0) {
    ThrowErrno(path.c_str());
  }
  // Above the standard descriptors, as Child expects.
  if (fd_ <= STDERR_FILENO) {
    // Takes the lowest free number from 3 up. Left at 1, for example, an input file would be
    // overwritten by Child's dup2 of the output, or closed.
    const int high = fcntl(fd_, F_DUPFD_CLOEXEC, 3);
    close(fd_);
    fd_ = high;
  }
  fcntl(fd_, F_SETFD, FD_CLOEXEC);
}

OpenFile::~OpenFile() {
  close(fd_);
}

bool WaitForFirstPrompt(testing::PtySession& session) {
  // Text and cursor must match in the same look at the screen, so a prompt already drawn but with
  // the cursor still elsewhere does not count.
  return session.WaitUntil([](const testing::PtySession& s) {
    return s.Cursor().row == 12 && s.Cursor().column == 24 &&
           s.RowText(12) == "Enter(1-A, Q to quit)?";
  });
}

void ExpectTerminalGivenBack(testing::PtySession& session, const termios& before) {
  // The checks do not stop at the first failure, so one run reports everything that was left
  // changed.
  testing::ExpectSameModes(session.Modes(), before);
  EXPECT_TRUE(session.Cursor().visible);
  EXPECT_TRUE(session.ScrollRegionIsFullScreen());
  EXPECT_TRUE(session.AutowrapIsOn());
}

::testing::AssertionResult OnlyRendererControls(std::string_view output, bool utf8) {
  int positionRequests = 0;
  // An ending signal's give-back follows whatever part of the write in
  // flight reached the terminal: once, a sequence may be cut short by the
  // ESC that starts it, which ends the cut one unexecuted.
  bool cutOnce = false;
  size_t at = 0;
  while (at < output.size()) {
    const auto byte = static_cast<unsigned char>(output[at]);
    if (byte == 0x1B) {
      const char next = at + 1 < output.size() ? output[at + 1] : '\0';
      if (std::string_view("78=>DEM").find(next) != std::string_view::npos) {
        at += 2;  // cursor save and restore, keypad modes, index, next line, reverse index
        continue;
      }
      if (next == '(' && at + 2 < output.size() && output[at + 2] == 'B') {
        at += 3;  // the ASCII character set, part of terminfo's sgr0
        continue;
      }
      // The background question, asked once and only with the position
      // request, which fences its answer.
      constexpr std::string_view kBackgroundQuestion = "\x1b]11;?\x1b\\\x1b[6n";
      if (next == ']' && positionRequests == 0 &&
          output.substr(at).starts_with(kBackgroundQuestion)) {
        at += kBackgroundQuestion.size() - 4;
        continue;
      }
      if (next != '[') {
        return Refuse(output, at, "escape sequence other than CSI");
      }
      size_t end = at + 2;
      while (end < output.size() && (output[end] < 0x40 || output[end] > 0x7E)) {
        if (output[end] < 0x20) {
          break;
        }
        ++end;
      }
      if (end < output.size() && output[end] == 0x1B && !cutOnce) {
        cutOnce = true;
        at = end;
        continue;
      }
      if (end < output.size() && output[end] < 0x20) {
        return Refuse(output, end, "control byte inside CSI");
      }
      if (end == output.size()) {
        return Refuse(output, at, "unfinished CSI");
      }
      const std::string why = CheckCsi(output.substr(at + 2, end - at - 1), positionRequests);
      if (!why.empty()) {
        return Refuse(output, at, why);
      }
      at = end + 1;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      // SI ends terminfo's sgr0 for some terminals; SO, which a help file
      // could use to switch to line drawing, is not among these.
      if (byte != '\r' && byte != '\n' && byte != '\b' && byte != '\a' && byte != '\x0f') {
        return Refuse(output, at, "control byte");
      }
      ++at;
      continue;
    }
    if (byte < 0x80) {
      ++at;
      continue;
    }
    if (!utf8) {
      return Refuse(output, at, "byte above 7Fh in ASCII output");
    }
    const size_t length = Utf8Length(byte);
    if (length == 0 || at + length > output.size()) {
      return Refuse(output, at, "invalid UTF-8");
    }
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(output[at + i]) & 0xC0) != 0x80) {
        return Refuse(output, at, "invalid UTF-8");
      }
    }
    if (byte == 0xC2 && static_cast<unsigned char>(output[at + 1]) < 0xA0) {
      return Refuse(output, at, "C1 control as UTF-8");
    }
    at += length;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) {
    return ::testing::AssertionSuccess();
  }
  size_t at = 0;
  // Where one text is the start of the other, this stops at the shorter size: "abc" against "abcd"
  // differs at 3.
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
    ++at;
  }
  return ::testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size() << ", first difference at "
         << at << ":\n  actual   ..." << Around(actual, at) << "...\n  expected ..."
         << Around(expected, at) << "...";
}

std::string ByteRange(int first, int last, std::string_view except) {
  std::string bytes;
  // The counter is an int so that a range up to 255 ends; 41h to 44h without "B" gives "ACD".
  for (int value = first; value <= last; ++value) {
    const char byte = static_cast<char>(value);
    if (except.find(byte) == std::string_view::npos) {
      bytes += byte;
    }
  }
  return bytes;
}

// The state letter of `pid` in /proc (R, S, T for stopped, ...).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold spaces or ")", so the last ")" is
  // the one to go by. In "7 (a) b) S 1" the state is two places after it.
  const std::size_t close = line.rfind(')');
  // A process that is gone leaves the line empty, which gives "?".
  return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// The program's own process under the job parent: its one child.
pid_t JobOf(pid_t parent) {
  std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                         "/children");
  pid_t job = -1;
  // With no child listed the extraction fails and -1 remains; with several, the first is taken.
  children >> job;
  return job;
}

// The program under the job parent with `flags` (--background and the
// like), in the temporary directory.
testing::PtyOptions AsJob(const std::string& directory, std::vector<std::string> flags) {
  testing::PtyOptions options = InTerminal(directory);
  // Puts the job parent ahead of its flags; the whole then goes before the program's own
  // arguments, giving parent, flags, program.
  flags.insert(flags.begin(), JOB_PARENT_PATH);
  options.argv.insert(options.argv.begin(), flags.begin(), flags.end());
  return options;
}

// The job parent's name once the job has stopped `count` times.
bool StoppedTimes(pid_t parent, int count) {
  std::ifstream name("/proc/" + std::to_string(parent) + "/comm");
  std::string text;
  std::getline(name, text);
  // The match is exact, so this turns false again once the job has stopped more often than
  // `count`.
  return text == "stops " + std::to_string(count);
}

std::string NumberedHelpLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "help line " + std::to_string(i) + "\r\n";
  }
  return text;
}

}  // namespace toz::hostile
