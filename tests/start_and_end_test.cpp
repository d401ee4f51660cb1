// The whole program: the page-length failure and the end of the run, with
// redirected input and output byte for byte, and in an emulated terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "tests/launcher.h"

namespace toz {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using toz::testing::PtyOptions;
using toz::testing::PtySession;
using toz::testing::RunRedirected;

// The program with `environment` changes, redirected, fed `input`.
testing::RedirectedResult RunWith(const std::vector<std::string>& environment,
                                  const std::string& input) {
  return RunRedirected(tests::Redirected("", input, environment));
}

// The program in an 80 x 25 terminal; `prefill` is on the screen before.
PtyOptions InTerminal(const std::vector<std::string>& environment,
                      const std::string& prefill = "") {
  PtyOptions options = tests::InTerminal("", environment);
  options.prefill = prefill;
  return options;
}

// A page-length text that fails shows only the error row; the end of the
// (empty) input ends the drain, so the farewell row is not written.
TEST(RedirectedEndToEndTest, PageLengthFailureShowsOnlyTheErrorRow) {
  const struct {
    std::string text;
    std::string output;
  } cases[] = {
      {"1e309", "Help utility error 6 \r\n"},
      {"40.5%", "Help utility error 13 \r\n"},
      {"&H-1", "Help utility error 6 \r\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE("TOZPAGELENGTH=" + row.text);
    const auto result = RunWith({"TOZPAGELENGTH=" + row.text}, "");
    EXPECT_EQ(result.output, row.output);
    EXPECT_EQ(result.exitStatus, 0);
  }
}

// Answers from a file: the program ends at the end of the input, without
// the farewell row, with status 0, also when the answers hold a Q.
TEST(RedirectedEndToEndTest, EndOfInputEndsWithoutFarewell) {
  for (const std::string input : {"", "q", "q\r\nextra keys"}) {
    SCOPED_TRACE("input \"" + input + "\"");
    const auto result = RunWith({"TOZPAGELENGTH"}, input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_THAT(result.output, Not(HasSubstr("Exiting to system..")));
    EXPECT_THAT(result.output, Not(HasSubstr("Help utility error")));
  }
}

// Every cell of `text` on `row` from column 1 has these colours.
void ExpectRowColours(const PtySession& session,
                      int row,
                      const std::string& text,
                      int foreground,
                      int background) {
  SCOPED_TRACE("row " + std::to_string(row));
  EXPECT_EQ(session.RowText(row), text);
  for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
    const auto cell = session.CellAt(row, column);
    EXPECT_EQ(cell.foreground, foreground) << "column " << column;
    EXPECT_EQ(cell.background, background) << "column " << column;
  }
}

void ExpectTerminalGivenBack(PtySession& session) {
  const termios modes = session.Modes();
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
  EXPECT_TRUE(session.Cursor().visible);
  EXPECT_TRUE(session.ScrollRegionIsFullScreen());
  EXPECT_TRUE(session.AutowrapIsOn());
}

TEST(TerminalEndToEndTest, PageLengthFailureInTheTerminal) {
  PtySession session(InTerminal({"TOZPAGELENGTH=1e309"}));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  ExpectRowColours(session, 1, "Help utility error 6", 15, 0);
  ExpectRowColours(session, 2, "Exiting to system..", 7, 0);
  for (int row = 3; row <= session.Rows(); ++row) {
    EXPECT_EQ(session.RowText(row), "") << "row " << row << ":\n" << session.ScreenText();
  }
  ExpectTerminalGivenBack(session);
}

// Output already on the row: the error row begins on a row of its own.
TEST(TerminalEndToEndTest, ErrorRowBeginsAtColumnOne) {
  PtySession session(InTerminal({"TOZPAGELENGTH=40.5%"}, "$ "));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  EXPECT_EQ(session.RowText(1), "$");
  ExpectRowColours(session, 2, "Help utility error 13", 15, 0);
  ExpectRowColours(session, 3, "Exiting to system..", 7, 0);
  ExpectTerminalGivenBack(session);
}

// Q at the menu: the farewell row in white on black, even though the menu
// left the colour at bright white, and status 0.
TEST(TerminalEndToEndTest, QuitSaysGoodbyeInWhite) {
  PtySession session(InTerminal({"TOZPAGELENGTH"}));
  ASSERT_TRUE(session.WaitForText("[A]shareware information")) << session.ScreenText();
  session.Settle();
  session.SendKeys("q");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  const std::string screen = session.ScreenText();
  EXPECT_THAT(screen, Not(HasSubstr("Help utility error")));
  int farewell = 0;
  for (int row = 1; row <= session.Rows(); ++row) {
    if (session.RowText(row) == "Exiting to system..") {
      farewell = row;
    }
  }
  ASSERT_GT(farewell, 0) << screen;
  ExpectRowColours(session, farewell, "Exiting to system..", 7, 0);
  ExpectTerminalGivenBack(session);
}

// The suites run the program that this build made.
TEST(LauncherTest, RunsTheBuiltProgram) {
  EXPECT_EQ(std::filesystem::path(tests::TozhelpPath()).filename(), "tozhelp");
}

}  // namespace
}  // namespace toz
