// An internal fault on the real console: a check that breaks on purpose (in
// a program built for this test only) ends the program with the failure
// report naming the check's file and line, and the terminal is given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/report_location.h"
#include "testing/pty_session.h"
#include "tests/address_space.h"
#include "tests/broken_check.h"
#include "tests/hostile_support.h"
#include "tests/launcher.h"

namespace toz {
namespace {

// The report's row, naming the broken check's file and line.
std::string ReportOfTheBrokenCheck() {
  char place[10];
  std::snprintf(place, sizeof place, "%04X:%04X",
                static_cast<unsigned>(SourceFileNumber("broken_check.h")),
                static_cast<unsigned>(tests::kBrokenCheckLine));
  return std::string("Unprintable error in module RAZIZIZ  at address ") + place;
}

TEST(InternalFaultTest, BrokenCheckReportsItsPlaceAndGivesTheTerminalBack) {
  testing::PtyOptions options = tests::InTerminal("");
  options.argv = {tests::BrokenCheckProgramPath()};
  testing::PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 255);
  // The row printed before the fault, then the report, then the request
  // for a key, each on a row of its own and in this order.
  const std::string report = ReportOfTheBrokenCheck();
  int reportRow = 0;
  int pressRow = 0;
  for (int row = 1; row <= session.Rows(); ++row) {
    if (session.RowText(row) == report) {
      reportRow = row;
    } else if (session.RowText(row) == "Press any key to return to system") {
      pressRow = row;
    }
  }
  EXPECT_EQ(session.RowText(1), "before the fault");
  EXPECT_GT(reportRow, 1) << session.ScreenText();
  EXPECT_GT(pressRow, reportRow) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("Help utility error"), std::string::npos);
  hostile::ExpectTerminalGivenBack(session, testing::FreshModes());
}

// The report is written once the terminal is given back, and the cursor is
// left below it: the shell's next line comes after the report's rows, not
// over them.
TEST(InternalFaultTest, ShellWritesBelowTheReport) {
  testing::PtyOptions options = tests::InTerminal("");
  options.argv = {"/bin/sh", "-c", "\"$0\"; echo AFTER status=$?", tests::BrokenCheckProgramPath()};
  testing::PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  const std::string report = ReportOfTheBrokenCheck();
  int reportRow = 0;
  for (int row = 1; row <= session.Rows(); ++row) {
    if (session.RowText(row) == report) {
      reportRow = row;
    }
  }
  ASSERT_GT(reportRow, 1) << session.ScreenText();
  EXPECT_EQ(session.RowText(1), "before the fault");
  EXPECT_EQ(session.RowText(reportRow + 1), "");
  EXPECT_EQ(session.RowText(reportRow + 2), "Press any key to return to system");
  EXPECT_EQ(session.RowText(reportRow + 3), "AFTER status=255") << session.ScreenText();
  EXPECT_EQ(session.Cursor().row, reportRow + 4);
}

// The keyboard stays the program's until after the pause: a key pressed at
// "Press any key to return to system" is thrown away, not echoed.
TEST(InternalFaultTest, KeyAtThePauseIsNotEchoed) {
  testing::PtyOptions options = tests::InTerminal("");
  options.argv = {"/bin/sh", "-c", "\"$0\"; echo AFTER", tests::BrokenCheckProgramPath()};
  testing::PtySession session(options);
  ASSERT_TRUE(session.WaitForText("Press any key to return to system")) << session.ScreenText();
  session.SendKeys("zq");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_NE(session.ScreenText().find("AFTER"), std::string::npos) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("zq"), std::string::npos) << session.ScreenText();
}

// The same before the program's trap exists: a terminal too large for the
// screen's memory fails the take-over, and the shell writes below the report.
TEST(InternalFaultTest, ShellWritesBelowTheReportBeforeTheTrap) {
  if (tests::kAddressSpaceReserved) {
    GTEST_SKIP() << "a sanitized program cannot start under an address-space limit";
  }
  testing::PtyOptions options = tests::InTerminal("");
  options.argv = {"/bin/sh", "-c", "\"$0\"; echo AFTER status=$?", tests::TozhelpPath()};
  options.prefill = "$ tozhelp\r\n";
  options.addressSpaceLimit = 16 * 1024 * 1024;
  options.reportedRows = 65535;
  options.reportedColumns = 65535;
  testing::PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.RowText(1), "$ tozhelp");
  EXPECT_EQ(session.RowText(2), "");
  EXPECT_EQ(session.RowText(3), "Out of string space in module RAZIZIZ  at address 0000:0000");
  EXPECT_EQ(session.RowText(4), "AFTER status=255") << session.ScreenText();
  EXPECT_EQ(session.Cursor().row, 5);
}

}  // namespace
}  // namespace toz
