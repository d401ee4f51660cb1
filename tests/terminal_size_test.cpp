// The program in a terminal that is resized while it runs, or small from the
// start, or larger than any screen, and on terminals without a cursor shape:
// later lines wrap at the width of the moment, the bottom row stays spare, a
// page and its prompt fit the window, and the give-back leaves the whole
// screen of the moment as the scrolling region.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "testing/pty_session.h"
#include "testing/temp_dir.h"
#include "tests/address_space.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

// Lines of 150 characters, numbered at their start ("L001 ..."), each longer
// than any width the tests use.
std::string LongLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = 'L' + std::to_string(1000 + i).substr(1) + " ";
    while (line.size() < 150) {
      line += static_cast<char>('a' + line.size() % 26);
    }
    text += line + "\r\n";
  }
  return text;
}

// The row holding the start of line `number`, or 0.
int RowOfLine(const PtySession& session, int number) {
  const std::string mark = 'L' + std::to_string(1000 + number).substr(1) + " ";
  for (int row = 1; row <= session.Rows(); ++row) {
    if (session.RowText(row).rfind(mark, 0) == 0) {
      return row;
    }
  }
  return 0;
}

// True when `output` holds a DECSCUSR sequence (CSI, digits, blank, q).
bool HasCursorShape(const std::string& output) {
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < output.size() && output[end] >= '0' && output[end] <= '9') {
      ++end;
    }
    if (output.compare(end, 2, " q") == 0) {
      return true;
    }
  }
  return false;
}

bool AtMorePrompt(const PtySession& session) {
  const auto cursor = session.Cursor();
  return session.RowText(cursor.row) == "More(y/n/c)?" && cursor.column == 14;
}

// After the end: modes, full scrolling region and autowrap of the size of
// the moment.
void ExpectGivenBackAtItsSize(PtySession& session) {
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  ExpectTerminalGivenBack(session, FreshModes());
}

// The largest size a terminal can tell, each side a 16-bit field.
constexpr int kLargestTerminalSide = 65535;
constexpr std::uint64_t kMiB = 1024 * 1024;

// The peak resident memory of the running process `pid` in KiB (VmHWM in
// its status), or -1.
long PeakResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

class TerminalSizeTest : public ::testing::Test {
 protected:
  TerminalSizeTest() { temp_.Write("toz64.doc", LongLines(60)); }
  TempDir temp_;
};

// Resized at the menu or while a page waits for its answer: the next page
// wraps at the new width, holds 23 lines or, on fewer than 25 rows, H - 2,
// and its prompt stays above the bottom row, which stays spare.
TEST_F(TerminalSizeTest, ResizedAtTheMenuAndWhilePaging) {
  const struct {
    const char* name;
    bool whilePaging;
    int rows;
    int columns;
    int lastLine;  // of the page after the resize
  } cases[] = {
      {"grown at the menu", false, 35, 100, 23},
      {"shrunk at the menu", false, 18, 60, 16},
      {"grown while paging", true, 30, 120, 46},
      {"shrunk while paging", true, 18, 60, 39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp_.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    if (c.whilePaging) {
      session.SendKeys("2");
      ASSERT_TRUE(session.WaitUntil(AtMorePrompt)) << session.ScreenText();
    }
    session.Resize(c.rows, c.columns);
    session.Settle();
    session.SendKeys(c.whilePaging ? "y" : "2");
    ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
      return AtMorePrompt(s) && RowOfLine(s, c.lastLine) > 0;
    })) << session.ScreenText();
    EXPECT_EQ(RowOfLine(session, c.lastLine + 1), 0) << session.ScreenText();
    // The page's last line, row by row: 150 characters at the new width.
    const int row = RowOfLine(session, c.lastLine);
    int left = 150;
    for (int piece = 0; left > 0; ++piece, left -= c.columns) {
      EXPECT_EQ(session.RowText(row + piece).size(),
                static_cast<std::size_t>(std::min(left, c.columns)))
          << session.ScreenText();
    }
    EXPECT_EQ(session.Cursor().row, c.rows - 1);
    EXPECT_EQ(session.RowText(c.rows), "") << session.ScreenText();
    session.SendKeys("nkq");
    ExpectGivenBackAtItsSize(session);
  }
}

// A signal that ends the program after a resize, before the program has
// learnt the new size (here while it waits for the answer of a terminal that
// never answers where its cursor is): the give-back still leaves the whole
// new screen as the scrolling region.
TEST_F(TerminalSizeTest, SignalBeforeTheNewSizeIsLearnt) {
  for (const int rows : {35, 18}) {
    SCOPED_TRACE(rows);
    testing::PtyOptions options = InTerminal(temp_.path());
    options.answersQueries = false;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Enter(1-A, Q to quit)?")) << session.ScreenText();
    const std::size_t asked = session.Output().size();
    session.Resize(rows, 80);
    ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
      return s.Output().find("\x1b[6n", asked) != std::string::npos;
    })) << "the program did not ask for the cursor again";
    session.Signal(SIGTERM);
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.TermSignal(), SIGTERM);
    ExpectTerminalGivenBack(session, FreshModes());
  }
}

// A terminal of 12 rows pages 10 lines, so that a page and its prompt fit
// the window; TOZPAGELENGTH still wins.
TEST_F(TerminalSizeTest, SmallTerminalPagesWhatFits) {
  std::string shortLines;
  for (int i = 1; i <= 30; ++i) {
    shortLines += 'L' + std::to_string(1000 + i).substr(1) + " short\r\n";
  }
  temp_.Write("toz64.doc", shortLines);
  const struct {
    const char* setting;
    int lastLine;  // the page's last line
  } cases[] = {{"TOZPAGELENGTH", 10}, {"TOZPAGELENGTH=abc", 10}, {"TOZPAGELENGTH=4", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    testing::PtyOptions options = InTerminal(temp_.path(), {c.setting});
    options.rows = 12;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Enter(1-A, Q to quit)?")) << session.ScreenText();
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitUntil(AtMorePrompt)) << session.ScreenText();
    EXPECT_GT(RowOfLine(session, c.lastLine), 0) << session.ScreenText();
    EXPECT_EQ(RowOfLine(session, c.lastLine + 1), 0) << session.ScreenText();
    if (c.lastLine == 10) {
      EXPECT_EQ(RowOfLine(session, 1), 1) << "the whole page is on the screen";
    }
    session.SendKeys("nkq");
    ExpectGivenBackAtItsSize(session);
  }
}

// A terminal whose entry has no cursor shape gets none, at the prompt nor
// at the give-back.
TEST_F(TerminalSizeTest, NoCursorShapeWhereTheTerminalHasNone) {
  for (const char* term : {"TERM=linux", "TERM=vt100"}) {
    SCOPED_TRACE(term);
    PtySession session(InTerminal(temp_.path(), {term}));
    ASSERT_TRUE(session.WaitForText("Enter(1-A, Q to quit)?")) << session.ScreenText();
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_FALSE(HasCursorShape(session.Output())) << "a DECSCUSR sequence";
    EXPECT_EQ(session.ExitStatus(), 0);
  }
}

// A terminal that tells the largest size there is (stty rows 65535 cols
// 65535), from the start or by a resize at the menu, is taken as the largest
// screen the program keeps: the menu comes at once with bounded memory, also
// in an address space of 1 GiB, and a topic pages to its prompt without a
// failure. The emulated screen, 80 x 25, shows the top left corner.
TEST_F(TerminalSizeTest, TheLargestTerminalIsTheLargestScreen) {
  const struct {
    const char* name;
    bool fromTheStart;  // else resized at the menu
    std::uint64_t addressSpace;
  } cases[] = {
      {"from the start", true, 0},
      {"from the start in 1 GiB", true, 1024 * kMiB},
      {"resized at the menu in 1 GiB", false, 1024 * kMiB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.addressSpace > 0 && tests::kAddressSpaceReserved) {
      continue;
    }
    testing::PtyOptions options = InTerminal(temp_.path());
    options.addressSpaceLimit = c.addressSpace;
    if (c.fromTheStart) {
      options.reportedRows = kLargestTerminalSide;
      options.reportedColumns = kLargestTerminalSide;
    }
    PtySession session(options);
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    if (!c.fromTheStart) {
      session.ReportSize(kLargestTerminalSide, kLargestTerminalSide);
      session.Settle();
    }
    const std::size_t asked = session.Output().size();
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitUntil([&](const PtySession& s) {
      return s.Output().find("More(y/n/c)?", asked) != std::string::npos;
    })) << session.ScreenText();
    const long peakKib = PeakResidentKib(session.Pid());
    EXPECT_GT(peakKib, 0);
    EXPECT_LT(peakKib, static_cast<long>(256 * kMiB / 1024));
    session.SendKeys("nkq");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.Output().find("Help utility error"), std::string::npos);
    ExpectTerminalGivenBack(session, FreshModes());
  }
}

// Where the screen's memory cannot be had (16 MiB of address space, of which
// the program itself takes a few), the take-over fails before the program's
// trap exists: the failure report row and status 255, the terminal given
// back, and no word from the C++ runtime.
TEST_F(TerminalSizeTest, NoMemoryForTheScreenEndsWithTheFailureReport) {
  if (tests::kAddressSpaceReserved) {
    GTEST_SKIP() << "a sanitized program cannot start under an address-space limit";
  }
  testing::PtyOptions options = InTerminal(temp_.path());
  options.addressSpaceLimit = 16 * kMiB;
  options.reportedRows = kLargestTerminalSide;
  options.reportedColumns = kLargestTerminalSide;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 255);
  const std::string& output = session.Output();
  EXPECT_NE(output.find("\nOut of string space in module RAZIZIZ  at address 0000:0000\r"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("terminate called"), std::string::npos) << output;
  EXPECT_EQ(output.find("Enter(1-A, Q to quit)?"), std::string::npos) << output;
  ExpectTerminalGivenBack(session, FreshModes());
}

}  // namespace
}  // namespace toz::hostile
