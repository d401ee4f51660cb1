// A terminal the program cannot drive (TERM unset, dumb, unknown, odd, or
// one without a scrolling region):
// the text goes out plain, as to a file, but the keyboard is still the
// terminal's, so its modes must come back, and a help file must still not
// reach the terminal as control sequences.
#include <gtest/gtest.h>

#include <string>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

const char* const kPlainTerms[] = {
    "TERM",  // unset
    "TERM=dumb",
    "TERM=no-such-terminal",
    "TERM=../../../../tmp/no-such-terminal",
    // Known to terminfo, but without a scrolling region.
    "TERM=ansi",
    "TERM=vt52",
};

// Runs topic 2 in a terminal with `term` and quits; the session has ended.
void ViewAndQuit(PtySession& session) {
  ASSERT_TRUE(session.WaitForText("Enter(1-A, Q to quit)?")) << session.ScreenText();
  session.SendKeys("2");
  ASSERT_TRUE(session.WaitForText("Press any key to continue:")) << session.ScreenText();
  session.SendKeys("kq");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
}

TEST(HostilePlainTerminalTest, PlainTextAndTheModesComeBack) {
  const termios before = FreshModes();
  TempDir temp;
  temp.Write("toz64.doc", "plain line\r\n");
  for (const char* term : kPlainTerms) {
    SCOPED_TRACE(term);
    PtySession session(InTerminal(temp.path(), {term}));
    ViewAndQuit(session);
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << "an escape sequence";
    EXPECT_NE(session.Output().find("plain line"), std::string::npos);
    ExpectTerminalGivenBack(session, before);
  }
}

// The text goes out plain, but a byte that would act on the terminal (ESC,
// C1 controls raw or in UTF-8) is shown as its glyph.
TEST(HostilePlainTerminalTest, HelpFileCannotDriveAPlainTerminal) {
  TempDir temp;
  temp.Write("toz64.doc",
             "A\x1b[2JB\x1b]0;pwned\x07\x9b"
             "6n\xc2\x9b"
             "6n\r\n");
  for (const char* term : kPlainTerms) {
    SCOPED_TRACE(term);
    PtySession session(InTerminal(temp.path(), {term}));
    ViewAndQuit(session);
    EXPECT_TRUE(OnlyRendererControls(session.Output()));
  }
}

}  // namespace
}  // namespace toz::hostile
