// A program running in a pseudo-terminal, with libvterm as its terminal.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toz::testing {

struct PtyOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  int columns = 80;
  int rows = 25;
  std::vector<std::string> environment;  // "NAME=VALUE", set or overriding; "NAME" alone unsets
  std::string workingDirectory;          // empty: the test's own
  // Bytes fed to the terminal before the program starts: text, cursor moves,
  // colours. With the default, the cursor stands at row 1, column 1.
  std::string prefill;
  // Whether the terminal answers the program's queries (the cursor position
  // report, for one); false plays a terminal that never answers.
  bool answersQueries = true;
  // How long after a question the terminal's answer arrives, as across a
  // slow link; 0: at once.
  std::chrono::milliseconds answerDelay{0};
  // The size the pseudo-terminal tells the program, when not 0 (each at most
  // 65535, a winsize field): larger than `columns` x `rows`, it plays a
  // terminal too large to emulate, whose screen shows its top left corner.
  int reportedColumns = 0;
  int reportedRows = 0;
  // The program's address-space limit (RLIMIT_AS) in bytes when not 0, set
  // in the child before it runs the program: a run short of memory.
  std::uint64_t addressSpaceLimit = 0;
  // What the terminal answers when asked for its background colour (OSC 11
  // ; ?), such as "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"; empty: no answer.
  std::string backgroundReply;
  // The environment starts as the test's own with TERM=xterm-256color,
  // LANG=C.UTF-8 and LC_ALL=C.UTF-8 set and COLORTERM, COLORFGBG, NO_COLOR,
  // LINES and COLUMNS unset; `environment` is applied after that.
};

// A cell of the emulated screen. `foreground` and `background` are the
// palette index the terminal holds, -1 for its default colour: a colour sent
// as SGR 30-37/90-97 (40-47/100-107) keeps the terminal's own index 0..15, in
// which red is 1 and blue 4; a 256-colour index stays as it is; a direct
// colour gives the PC colour number whose VGA value it is (brown AA5500 is 6),
// or -1 for any other value, and sets the rgb member. `pcForeground` and
// `pcBackground` give the PC colour number 0..15 whichever way it was sent
// (an SGR colour with red and blue swapped back), -1 for the default or any
// other colour.
struct Cell {
  std::string text;  // the character as UTF-8; " " for an empty cell
  int foreground = -1;
  int background = -1;
  std::optional<unsigned> foregroundRgb{};  // 0xRRGGBB when sent as direct colour
  bool blink = false;
  bool bold = false;
  std::optional<unsigned> backgroundRgb{};  // 0xRRGGBB when sent as direct colour
  bool reverse = false;
  bool underline = false;
  int pcForeground = -1;
  int pcBackground = -1;
  bool operator==(const Cell&) const = default;
};
// Shows a cell in GoogleTest messages.
void PrintTo(const Cell& cell, std::ostream* out);

struct CursorState {
  int row = 1;  // 1-based
  int column = 1;
  bool visible = true;
  int cursorShape = 1;      // 1 block, 2 underline, 3 bar (DECSCUSR, as libvterm names them)
  bool cursorBlink = true;  // a terminal starts with a blinking block
};

// The terminal answers the program (the cursor position report, for one)
// only while the session pumps: in SendKeys, WaitUntil and its shorthands,
// Settle and the probes. Start waiting soon after the constructor, as a
// program that asks at start-up waits only a short while for the answer.
// Waits pump in slices of 20 ms and stop early once the program has ended
// and its terminal is closed, since nothing can change any more.
class PtySession {
 public:
  explicit PtySession(PtyOptions options);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Writes `bytes` to the program's terminal, as typed keys.
  void SendKeys(std::string_view bytes);
  // Pumps the program's output into the terminal until `done` holds or the
  // deadline passes; true when `done` held.
  bool WaitUntil(const std::function<bool(const PtySession&)>& done,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // Shorthands: the screen shows `utf8` somewhere; the program has ended.
  bool WaitForText(std::string_view utf8,
                   std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // WaitForExit also takes the program's last output: it waits until the
  // terminal is closed too, and is true once the program has been reaped.
  bool WaitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));
  // Pumps output for `quiet` after the last byte arrived, to let a burst end
  // (at most 10 s in all).
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(100));

  // After the program has ended: its exit status, or -1 when a signal ended it.
  int ExitStatus() const;
  // The signal that ended the program, or 0.
  int TermSignal() const;
  // Changes the terminal's size, as a user resizing the window does: the
  // emulated screen first, then the pseudo-terminal, whose kernel sends the
  // program SIGWINCH.
  void Resize(int rows, int columns);
  // Changes only the size the pseudo-terminal tells the program (the kernel
  // sends SIGWINCH); the emulated screen stays as it is.
  void ReportSize(int rows, int columns);
  // Sends `signal` to the program.
  void Signal(int signal);
  pid_t Pid() const;

  int Rows() const;
  int Columns() const;
  // Row `row` (1-based) as UTF-8, trailing blanks removed.
  std::string RowText(int row) const;
  // All rows joined with "\n", for failure messages.
  std::string ScreenText() const;
  Cell CellAt(int row, int column) const;
  CursorState Cursor() const;
  // Every byte the program wrote to the terminal so far.
  const std::string& Output() const;
  // The rows that scrolled off the top of the screen, oldest first, as RowText.
  const std::vector<std::string>& Scrollback() const;
  // How many times the program rang the terminal's bell.
  int BellCount() const;

  // The terminal's modes as the program has left them (tcgetattr on the
  // master side, which on Linux reports the program's side, also after the
  // program has ended). A fresh session has the kernel's cooked defaults.
  termios Modes() const;
  // Probes of the emulated terminal's state, meant for after the program's
  // end: they write test bytes into the terminal (not to the program), so
  // read the screen before probing. The scroll-region probe rewrites rows 1
  // and 2 and sends a line feed on the last row (which may scroll); the
  // autowrap probe clears row 2 and writes into row 1's last column and row 2.
  // Both move the cursor.
  // True when a line feed on the last row scrolls the whole screen.
  bool ScrollRegionIsFullScreen();
  // True when writing past the last column wraps to the next row.
  bool AutowrapIsOn();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The modes of a fresh pseudo-terminal, as every session starts and as a
// program that changes nothing leaves them.
termios FreshModes();
// Expects `actual` to be `expected` in every flag and control character.
void ExpectSameModes(const termios& actual, const termios& expected);

}  // namespace toz::testing
