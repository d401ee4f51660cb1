// The harness against programs every machine has: sh, printf, stty, dd, cat.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"

namespace toz::testing {
namespace {

// Runs small shell scripts and programs in real child processes and checks what the harness
// reports about them. The terminal tests turn a script into options with Shell, start a PtySession
// and read its screen, cursor, modes or raw output. Finished first waits for the program to end,
// while tests that talk to a running program hold the session directly and wait for a text before
// they act. The redirected tests build options with Command and look at the result of one
// RunRedirected call. The last test covers the temporary directory that some of the others work
// in.
PtyOptions Shell(std::string script) {
  PtyOptions options;
  options.argv = {"/bin/sh", "-c", std::move(script)};
  return options;
}

// A session whose program has run to its end.
struct Finished {
  // The check is an EXPECT because googletest's ASSERT macros return from the function and cannot
  // be used in a constructor. After a timeout the failure is recorded with the screen's text, and
  // the test goes on with a session that may still be running.
  explicit Finished(PtyOptions options) : session(std::move(options)) {
    EXPECT_TRUE(session.WaitForExit()) << session.ScreenText();
  }
  PtySession session;
};

TEST(PtySessionTest, CellsCarryTextColoursAndAttributes) {
  struct Case {
    const char* printf;
    Cell expected;
  };
  // The doubled backslash leaves the escape for the shell's printf to decode. The pc fields number
  // colours in PC order, where red and blue swap bits: ANSI 3 (011) becomes 6 (110), and bright 11
  // becomes 14. A 24-bit colour equal to a PC colour gets the PC number in both fields, so AA5500
  // gives 6 and 6, while 010203 matches none and gives -1. The last row only moves the cursor,
  // which shows that a cell never written reads as a space.
  const Case kCases[] = {
      {"X", {.text = "X"}},
      {"\\033[93mX", {.text = "X", .foreground = 11, .pcForeground = 14}},
      {"\\033[33;44mX",
       {.text = "X", .foreground = 3, .background = 4, .pcForeground = 6, .pcBackground = 1}},
      {"\\033[34;41mX",
       {.text = "X", .foreground = 4, .background = 1, .pcForeground = 1, .pcBackground = 4}},
      {"\\033[97;100mX",
       {.text = "X", .foreground = 15, .background = 8, .pcForeground = 15, .pcBackground = 8}},
      {"\\033[1;5;7;4mX",
       {.text = "X", .blink = true, .bold = true, .reverse = true, .underline = true}},
      {"\\033[38;2;170;85;0mX",
       {.text = "X", .foreground = 6, .foregroundRgb = 0xAA5500, .pcForeground = 6}},
      {"\\033[38;2;1;2;3mX", {.text = "X", .foreground = -1, .foregroundRgb = 0x010203}},
      {"\\033[48;2;0;0;170mX",
       {.text = "X", .background = 1, .backgroundRgb = 0x0000AA, .pcBackground = 1}},
      {"\\033[38;5;200mX", {.text = "X", .foreground = 200}},
      {"\\342\\206\\220", {.text = "\u2190"}},
      {"\\033[2C", {.text = " "}},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.printf);
    // The row's text lands inside single quotes and serves as printf's format, so a new row must
    // not contain a single quote, and a percent sign would start a conversion.
    Finished run(Shell(std::string("printf '") + row.printf + "'"));
    EXPECT_EQ(run.session.CellAt(1, 1), row.expected);
  }
}

TEST(PtySessionTest, RowTextIsUtf8WithoutTrailingBlanks) {
  Finished run(Shell("printf 'a\\342\\206\\220b   \\r\\n\\033[3;5Hend'"));
  EXPECT_EQ(run.session.RowText(1), "a\u2190b");
  EXPECT_EQ(run.session.RowText(2), "");
  EXPECT_EQ(run.session.RowText(3), "    end");
  // Columns count cells, not bytes: the arrow takes three bytes in UTF-8 but one column, so b is
  // in column 3.
  EXPECT_EQ(run.session.CellAt(1, 3).text, "b");
  // The 15 bytes are 5 for the first row, its line end, the empty second row's line end, 7 for
  // four blanks and "end", and a last line end.
  EXPECT_EQ(run.session.ScreenText().substr(0, 15), "a\u2190b\n\n    end\n");
}

TEST(PtySessionTest, CursorFollowsPositionVisibilityAndShape) {
  struct Case {
    const char* printf;
    CursorState expected;
  };
  // Writing moves the cursor on, so two letters from column 10 leave it at 12. In the shape
  // sequences 4 is a steady underline, 3 a blinking one, and 0 goes back to the default shape, 1.
  const Case kCases[] = {
      {"", {.row = 1, .column = 1}},
      {"\\033[5;10Hab", {.row = 5, .column = 12}},
      {"\\033[?25l\\033[2;3H", {.row = 2, .column = 3, .visible = false}},
      {"\\033[?25l\\033[?25h", {.row = 1, .column = 1, .visible = true}},
      {"\\033[4 q", {.cursorShape = 2, .cursorBlink = false}},
      {"\\033[3 q", {.cursorShape = 2}},
      {"\\033[4 q\\033[0 q", {.cursorShape = 1}},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.printf);
    Finished run(Shell(std::string("printf '") + row.printf + "'"));
    CursorState cursor = run.session.Cursor();
    EXPECT_EQ(cursor.row, row.expected.row);
    EXPECT_EQ(cursor.column, row.expected.column);
    EXPECT_EQ(cursor.visible, row.expected.visible);
    EXPECT_EQ(cursor.cursorShape, row.expected.cursorShape);
    EXPECT_EQ(cursor.cursorBlink, row.expected.cursorBlink);
  }
}

TEST(PtySessionTest, SessionEnvironmentAndSize) {
  struct Case {
    const char* name;
    // "NAME=value" sets a variable and a bare "NAME" removes it. In the overrides row LC_ALL is
    // removed, so its field prints empty.
    std::vector<std::string> environment;
    int columns;
    int rows;
    const char* expected;
    int reportedColumns = 0;  // told the program instead, when not 0
    int reportedRows = 0;
  };
  // The form ${COLORTERM-none} prints "none" only when the variable is unset, which tells unset
  // from empty. stty prints rows before columns, the reverse of the order in the table.
  const char* kScript =
      "printf '%s|%s|%s|%s|' \"$TERM\" \"${COLORTERM-none}\" \"$LC_ALL\" \"$LANG\"; stty size";
  const Case kCases[] = {
      {"defaults", {}, 80, 25, "xterm-256color|none|C.UTF-8|C.UTF-8|25 80"},
      {"overrides",
       {"COLORTERM=truecolor", "TERM=dumb", "LC_ALL"},
       40,
       10,
       "dumb|truecolor||C.UTF-8|10 40"},
      {"a size too large to emulate",
       {},
       80,
       25,
       "xterm-256color|none|C.UTF-8|C.UTF-8|65535 65535",
       65535,
       65535},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.name);
    PtyOptions options = Shell(kScript);
    options.environment = row.environment;
    options.columns = row.columns;
    options.rows = row.rows;
    options.reportedColumns = row.reportedColumns;
    options.reportedRows = row.reportedRows;
    Finished run(std::move(options));
    // Only the first row is read, so the expected text must fit in the row's columns: the
    // overrides text has 29 characters for 40 columns.
    EXPECT_EQ(run.session.RowText(1), row.expected);
    // The emulated size stays at the requested 25 by 80 even when the program is told 65535 by
    // 65535.
    EXPECT_EQ(run.session.Rows(), row.rows);
    EXPECT_EQ(run.session.Columns(), row.columns);
  }
}

TEST(PtySessionTest, WorkingDirectoryIsTheProgramsCurrentDirectory) {
  TempDir dir;
  PtyOptions options = Shell("pwd -P");
  options.workingDirectory = dir.path();
  Finished run(std::move(options));
  // pwd -P resolves symbolic links, so the expected path has to be made canonical too.
  EXPECT_EQ(run.session.RowText(1), std::filesystem::canonical(dir.path()).string());
}

// The program asks where the cursor is and gets the emulated terminal's
// answer, which starts from the prefilled screen.
TEST(PtySessionTest, CursorPositionReportAnswersFromThePrefilledScreen) {
  // Raw mode lets dd read the answer without a line end, and -echo keeps it off the screen. The
  // count of 6 is the exact length of ESC[3;7R; a larger count would leave dd waiting. tr turns
  // the escape byte into E so that the answer shows as text.
  PtyOptions options = Shell(
      "stty raw -echo; printf '\\033[6n'; a=$(dd bs=1 count=6 2>/dev/null);"
      " printf '\\033[10;1H%s' \"$a\" | tr '\\033' E");
  options.prefill = "before\r\n\x1b[33mold\x1b[3;7H";
  PtySession session(std::move(options));
  ASSERT_TRUE(session.WaitForText("E[3;7R")) << session.ScreenText();
  EXPECT_EQ(session.RowText(1), "before");
  EXPECT_EQ(session.RowText(2), "old");
  EXPECT_EQ(session.CellAt(2, 1).foreground, 3);
  EXPECT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.Output().find("before"), std::string::npos) << "prefill is not output";
}

// The terminal answers the background question in its place among the
// other answers: after a report asked before it, before one asked after.
TEST(PtySessionTest, BackgroundQuestionIsAnsweredInOrder) {
  // The 27 bytes are two cursor reports of 6 and the background reply of 15. A change to the
  // reply's length needs a new count. od spells the escape byte as 033 and the bell as \a, and tr
  // joins its output into one string.
  PtyOptions options = Shell(
      "stty raw -echo; printf '\\033[6n\\033]11;?\\033\\\\\\033[6n';"
      " dd bs=1 count=27 2>/dev/null | od -An -c | tr -d ' \\n'");
  options.backgroundReply = "\x1b]11;rgb:0/0/0\a";
  PtySession session(std::move(options));
  EXPECT_TRUE(session.WaitForText("033[1;1R033]11;rgb:0/0/0\\a033[1;1R")) << session.ScreenText();
  EXPECT_TRUE(session.WaitForExit());
}

TEST(PtySessionTest, KeysReachTheProgramAsBytes) {
  PtySession session(
      Shell("stty raw -echo; printf ready; dd bs=1 count=4 2>/dev/null | od -An -tx1"));
  // The script prints "ready" after stty, so the keys arrive in raw mode. Sent earlier, 03 could
  // interrupt the program and the carriage return could become a line feed.
  ASSERT_TRUE(session.WaitForText("ready"));
  session.SendKeys("a\x03\r\x1b");
  EXPECT_TRUE(session.WaitForText("61 03 0d 1b")) << session.ScreenText();
  EXPECT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 0);
}

TEST(PtySessionTest, OutputKeepsEveryByte) {
  Finished run(Shell("printf 'a\\033[31mb\\007'"));
  EXPECT_EQ(run.session.Output(), "a\x1b[31mb\a");
  EXPECT_EQ(run.session.BellCount(), 1);
}

TEST(PtySessionTest, RowsScrolledOffTheTopAreKept) {
  Finished run(Shell("i=1; while [ $i -le 30 ]; do echo line$i; i=$((i+1)); done"));
  ASSERT_EQ(run.session.Scrollback().size(), 6u);
  EXPECT_EQ(run.session.Scrollback()[0], "line1");
  EXPECT_EQ(run.session.RowText(1), "line7");
  EXPECT_EQ(run.session.RowText(24), "line30");
}

TEST(PtySessionTest, ExitStatusAndSignal) {
  Finished exited(Shell("exit 3"));
  EXPECT_EQ(exited.session.ExitStatus(), 3);
  EXPECT_EQ(exited.session.TermSignal(), 0);

  PtySession killed(Shell("printf ready; exec sleep 30"));
  ASSERT_TRUE(killed.WaitForText("ready"));
  EXPECT_EQ(killed.ExitStatus(), -1) << "still running";
  killed.Signal(SIGTERM);
  ASSERT_TRUE(killed.WaitForExit());
  // The exit status is -1 both while the program runs and after a signal ended it; TermSignal
  // tells the two apart.
  EXPECT_EQ(killed.ExitStatus(), -1);
  EXPECT_EQ(killed.TermSignal(), SIGTERM);
}

TEST(PtySessionTest, WaitsGiveUpOnceTheProgramHasEnded) {
  PtySession session(Shell("printf something"));
  EXPECT_FALSE(session.WaitForText("nothing like it", std::chrono::seconds(60)));
  // A limit of zero passes only if the program's end is already known when the text wait returns.
  EXPECT_TRUE(session.WaitForExit(std::chrono::seconds(0)));
}

TEST(PtySessionTest, DestructorEndsARunningProgram) {
  // Declared outside the block because the session must be destroyed before the process is looked
  // for.
  pid_t pid;
  {
    PtySession session(Shell("printf ready; exec sleep 30"));
    ASSERT_TRUE(session.WaitForText("ready"));
    pid = session.Pid();
  }
  // Signal 0 sends nothing and only asks whether the process exists. A killed child that nobody
  // has waited for still exists, so the failure shows that it was reaped as well.
  EXPECT_NE(kill(pid, 0), 0) << "the program was reaped";
}

TEST(PtySessionTest, ModesAreThoseTheProgramLeft) {
  Finished cooked(Shell("true"));
  EXPECT_NE(cooked.session.Modes().c_lflag & ICANON, 0u);
  EXPECT_NE(cooked.session.Modes().c_lflag & ECHO, 0u);

  // Modes belong to the terminal and not to the process, so what stty set is still there after it
  // has ended.
  Finished raw(Shell("stty raw -echo"));
  EXPECT_EQ(raw.session.Modes().c_lflag & ICANON, 0u);
  EXPECT_EQ(raw.session.Modes().c_lflag & ECHO, 0u);
}

TEST(PtySessionTest, ProbesTellTheScrollRegionAndAutowrapLeftBehind) {
  struct Case {
    const char* printf;
    bool fullScreen;
    bool autowrap;
  };
  const Case kCases[] = {
      {"text", true, true},         {"\\033[1;24r", false, true},
      {"\\033[2;25r", false, true}, {"\\033[1;24r\\033[r", true, true},
      {"\\033[?7l", true, false},   {"\\033[?7l\\033[?7h", true, true},
  };
  for (const Case& row : kCases) {
    SCOPED_TRACE(row.printf);
    Finished scroll(Shell(std::string("printf '") + row.printf + "'"));
    EXPECT_EQ(scroll.session.ScrollRegionIsFullScreen(), row.fullScreen);
    // Each probe gets a fresh session, so neither reads a terminal that the other has already
    // written to.
    Finished wrap(Shell(std::string("printf '") + row.printf + "'"));
    EXPECT_EQ(wrap.session.AutowrapIsOn(), row.autowrap);
  }
}

TEST(PtySessionTest, ScrollRegionKeepsTheBottomRow) {
  Finished run(
      Shell("printf '\\033[25;1Hbottom\\033[1;24r\\033[1;1H'; i=1;"
            " while [ $i -le 30 ]; do echo line$i; i=$((i+1)); done"));
  EXPECT_EQ(run.session.RowText(25), "bottom");
  // The region has 24 rows, and the line end after line30 leaves its last row blank, which puts
  // line30 on row 23.
  EXPECT_EQ(run.session.RowText(23), "line30");
}

RedirectedOptions Command(std::vector<std::string> argv, std::string input = "") {
  RedirectedOptions options;
  options.argv = std::move(argv);
  options.input = std::move(input);
  return options;
}

TEST(RedirectedRunTest, OutputIsByteForByte) {
  // The length is given because the text holds a zero byte, where the constructor would otherwise
  // stop.
  std::string bytes("a\r\nb\n\0c\xff\x1a", 9);
  RedirectedResult result = RunRedirected(Command({"/bin/cat"}, bytes));
  EXPECT_EQ(result.output, bytes);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.termSignal, 0);
}

TEST(RedirectedRunTest, LargeInputAndOutputDoNotBlock) {
  std::string big;
  // Far more than a pipe holds, so the run has to read output while it is still sending input;
  // with either side waiting for the other to finish, both would hang.
  for (int i = 0; big.size() < 8'000'000; ++i) {
    big += "line " + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(RunRedirected(Command({"/bin/cat"}, big)).output, big);

  // Writes 4 MB before it reads anything.
  RedirectedResult first = RunRedirected(
      Command({"/bin/sh", "-c", "head -c 4000000 /dev/zero; wc -c"}, std::string(1'000'000, 'x')));
  // The extra 8 bytes are "1000000" and its line end, wc's count, which proves that the whole
  // input arrived.
  EXPECT_EQ(first.output.size(), 4'000'000u + 8u);
  EXPECT_EQ(first.output.substr(4'000'000), "1000000\n");
}

// The output ends with the program, also when a process it left behind
// still holds standard output open: that process is still there when the run
// is over, and the test ends it (its standard error goes nowhere, so that
// nothing waits on it after the test).
TEST(RedirectedRunTest, OutputIsCompleteWhenTheProgramLeavesAProcessBehind) {
  TempDir dir;
  const std::string pidFile = dir.path() + "/left-behind";
  RedirectedResult result = RunRedirected(
      Command({"/bin/sh", "-c",
               "head -c 100000 /dev/zero | tr '\\0' x; sleep 60 2>/dev/null & echo $! >\"$1\";"
               " exit 4",
               "sh", pidFile}));
  // Stays 0 if the file cannot be read. The ASSERT below then stops the test before the SIGKILL,
  // since kill with pid 0 signals the test's own process group.
  pid_t leftBehind = 0;
  std::ifstream(pidFile) >> leftBehind;
  ASSERT_GT(leftBehind, 0);
  EXPECT_EQ(kill(leftBehind, 0), 0) << "the process left behind was gone before the run was over";
  kill(leftBehind, SIGKILL);
  EXPECT_EQ(result.output, std::string(100000, 'x'));
  EXPECT_EQ(result.exitStatus, 4);
}

TEST(RedirectedRunTest, ProgramThatLeavesItsInputUnreadEnds) {
  // The program ends with most of the 2 MB unsent, so a pipe without a reader must count as the
  // end of the input, not as a failed run.
  RedirectedResult result = RunRedirected(Command({"/bin/true"}, std::string(2'000'000, 'q')));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.output, "");
}

TEST(RedirectedRunTest, ExitStatusSignalEnvironmentAndDirectory) {
  EXPECT_EQ(RunRedirected(Command({"/bin/sh", "-c", "exit 7"})).exitStatus, 7);

  RedirectedResult killed = RunRedirected(Command({"/bin/sh", "-c", "kill -TERM $$"}));
  EXPECT_EQ(killed.exitStatus, -1);
  EXPECT_EQ(killed.termSignal, SIGTERM);

  RedirectedOptions env = Command({"/bin/sh", "-c", "printf '%s|%s' \"$TOZ_X\" \"${HOME-unset}\""});
  env.environment = {"TOZ_X=abc", "HOME"};
  EXPECT_EQ(RunRedirected(env).output, "abc|unset");

  TempDir dir;
  RedirectedOptions cwd = Command({"/bin/sh", "-c", "pwd -P"});
  cwd.workingDirectory = dir.path();
  EXPECT_EQ(RunRedirected(cwd).output, std::filesystem::canonical(dir.path()).string() + "\n");

  // A program that cannot be started shows up as exit status 127, the shell's number for a command
  // not found.
  EXPECT_EQ(RunRedirected(Command({"/nonexistent/program"})).exitStatus, 127);
}

TEST(TempDirTest, WritesFilesAndRemovesEverything) {
  std::string root;
  {
    TempDir dir;
    root = dir.path();
    // Write creates the missing directories a and b and returns the full path.
    std::string file = dir.Write("a/b/help.doc", std::string("x\0y", 3));
    EXPECT_EQ(file, root + "/a/b/help.doc");
    EXPECT_EQ(std::filesystem::file_size(file), 3u);
    std::string locked = dir.MakeDir("c/locked");
    dir.Write("c/locked/inside", "z");
    // Without permissions an ordinary user can neither list the directory nor delete the file in
    // it, so the cleanup must restore access first. The file is written before this call for the
    // same reason.
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
}  // namespace toz::testing
