// An internal fault on the real console: a check that breaks on purpose (in
// a program built for this test only) ends the program with the failure
// report naming the check's file and line, and the terminal is given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/report_location.h"
#include "testing/pty_session.h"
#include "tests/broken_check.h"
#include "tests/hostile_support.h"
#include "tests/launcher.h"

namespace toz {
namespace {

TEST(InternalFaultTest, BrokenCheckReportsItsPlaceAndGivesTheTerminalBack) {
  testing::PtyOptions options = tests::InTerminal("");
  options.argv = {tests::BrokenCheckProgramPath()};
  testing::PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 255);
  char place[10];
  std::snprintf(place, sizeof place, "%04X:%04X",
                static_cast<unsigned>(SourceFileNumber("broken_check.h")),
                static_cast<unsigned>(tests::kBrokenCheckLine));
  // The row printed before the fault, then the report, then the request
  // for a key, each on a row of its own and in this order.
  const std::string report =
      std::string("Unprintable error in module RAZIZIZ  at address ") + place;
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

}  // namespace
}  // namespace toz
