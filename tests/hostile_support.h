// Helpers of the hostile-input suite: the program's redirected texts, a
// child process with standard streams of the test's choosing, and the checks
// that the terminal was neither driven by foreign bytes nor left changed.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "testing/program_texts.h"
#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "tests/launcher.h"

namespace toz::hostile {

using namespace std::chrono_literals;

// The program's own texts as they appear on redirected output.
using testing::ErrorRow;
using testing::kMenu;
using testing::kPause;
using testing::kQuit;
using testing::More;
using testing::NotFoundDialogue;

// How the suites start the program.
using tests::CleanEnvironment;
using tests::InTerminal;
using tests::Redirected;

// The lines of a help file as the pager reads them: CR or CR LF ends a line,
// an LF stays inside it (and so does a CR right after an LF), NUL is dropped,
// Ctrl-Z ends the text.
std::vector<std::string> HelpFileLines(std::string_view bytes);
// A line as redirected output shows it: CR and LF each become CR LF, then the
// line end.
std::string RedirectedLine(std::string_view line);
// What the pager writes for `bytes` answered with "c" at the first prompt.
std::string ViewedNonstop(std::string_view bytes);

// A pipe whose ends are closed on exec and at destruction.
struct Pipe {
  Pipe();
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseRead();
  void CloseWrite();
  int read = -1;
  int write = -1;
};

// Reads from `fd` into `collected` until it holds `text`, the writer closes
// or the deadline passes; true when `text` arrived.
bool ReadUntil(int fd,
               std::string& collected,
               std::string_view text,
               std::chrono::milliseconds deadline = 20s);
// Reads from `fd` until its writer closes it; false when the deadline passed.
bool ReadToEnd(int fd, std::string& collected, std::chrono::milliseconds deadline = 20s);

// The program with standard input and output given as file descriptors of
// the test (-1: closed in the child); standard error stays the test's own.
class Child {
 public:
  Child(int input,
        int output,
        const std::string& workingDirectory,
        const std::vector<std::string>& environment);
  ~Child();  // kills the program if it still runs
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits for the program's end; false when the deadline passed first (the
  // program is then killed).
  bool Wait(std::chrono::milliseconds deadline = 20s);
  void Signal(int signal) const;
  pid_t Pid() const { return pid_; }
  int ExitStatus() const;  // -1 when a signal ended it
  int TermSignal() const;  // 0 when it exited
  long PeakRssKib() const { return peakRssKib_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  long peakRssKib_ = 0;
};

// A file descriptor opened on `path` with `flags`, closed at destruction.
class OpenFile {
 public:
  OpenFile(const std::string& path, int flags);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Waits until the menu prompt of the first screen holds the cursor.
bool WaitForFirstPrompt(testing::PtySession& session);
using testing::FreshModes;
// The terminal as the program found it: modes, full scrolling region,
// autowrap on, cursor visible. Probes the terminal: read the screen first.
void ExpectTerminalGivenBack(testing::PtySession& session, const termios& before);

// True when the program's bytes to the terminal hold no control function but
// the ones a screen renderer sends: printable text (valid UTF-8 without C1
// code points when `utf8`, plain ASCII otherwise), CR, LF, BS, BEL and SI,
// cursor, colour and cursor-shape sequences of the common terminfo entries,
// and at most one cursor position request, which the background colour
// question may come just before; one sequence may be cut short by the ESC
// of the give-back at an ending signal.
::testing::AssertionResult OnlyRendererControls(std::string_view output, bool utf8 = true);

// Equal bytes; when not, the sizes and the first difference with some
// bytes around it (outputs here are too long to print whole).
::testing::AssertionResult SameBytes(std::string_view actual, std::string_view expected);

// Every byte value from `first` to `last`, without those in `except`.
std::string ByteRange(int first, int last, std::string_view except = "");

// A help file of `count` lines "help line 1" to "help line COUNT", CR LF ends.
std::string NumberedHelpLines(int count);

// Job control, as a shell does it (testing/job_parent): the state letter of
// `pid` in /proc (R, S, T for stopped, ...); the program's own process under
// the job parent; the program under the job parent with `flags`
// (--background and the like) in `directory`; whether the job has stopped
// `count` times so far.
char ProcessState(pid_t pid);
pid_t JobOf(pid_t parent);
testing::PtyOptions AsJob(const std::string& directory, std::vector<std::string> flags);
bool StoppedTimes(pid_t parent, int count);

}  // namespace toz::hostile
