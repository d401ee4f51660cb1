// Terminal replies and strings at the menu prompt, and a flood of keys while
// the program asks the terminal for its cursor at start-up. A terminal, a
// multiplexer or a paste can send any of them; none of their bytes answers a
// prompt or shows, and "q" still ends the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

const std::string kPrompt = "Enter(1-A, Q to quit)?";

// Each holds digits or letters that would pick a topic if they leaked.
TEST(HostileRepliesTest, RepliesPickNothingAndShowNothing) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> environment;
  } cases[] = {
      {"XTVERSION", "\x1bP>|xterm(367)\x1b\\", {}},
      {"OSC 52 clipboard", "\x1b]52;c;MjM0\a", {}},
      {"OSC 10 foreground", "\x1b]10;rgb:1111/2222/3333\x1b\\", {}},
      {"OSC 11 background", "\x1b]11;rgb:4444/5555/6666\a", {}},
      {"DECRQSS", "\x1bP1$r0;1m\x1b\\", {}},
      {"APC", "\x1b_Gi=31;OK\x1b\\", {}},
      {"PM", "\x1b^1;2\x1b\\", {}},
      {"SOS", "\x1bX3 4\x1b\\", {}},
      {"C1 CSI outside UTF-8",
       "\x9b"
       "2~",
       {"LANG=C", "LC_ALL=C"}},
      {"X10 mouse report", "\x1b[M 1!", {}},
  };
  const termios before = FreshModes();
  TempDir temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp.path(), c.environment));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    session.SendKeys(c.bytes);
    session.Settle();
    EXPECT_EQ(session.RowText(12), kPrompt);
    EXPECT_EQ(session.Cursor().column, 24);
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.RowText(12), kPrompt + " q");
    EXPECT_EQ(session.RowText(13), "Exiting to system..");
    ExpectTerminalGivenBack(session, before);
  }
}

// The menu's prompt holds the cursor, wherever the menu stands.
bool PromptShown(const PtySession& session) {
  const testing::CursorState cursor = session.Cursor();
  return cursor.column == 24 && session.RowText(cursor.row) == kPrompt;
}

// 2 MiB of ESC typed while the program waits for a terminal that never
// answers its cursor question: the wait still ends at its time-out however
// fast the keys come, and the menu comes within the harness's wait. (A
// question that waited for the input to pause, and searched all of it again
// after each read, would take many times that wait.) The keys typed ahead
// are read at the prompt (ESC ESC is Alt+Esc, no answer), and "q" ends the
// program.
TEST(HostileRepliesTest, TheMenuComesAfterAFloodDuringTheCursorQuestion) {
  TempDir temp;
  testing::PtyOptions options = InTerminal(temp.path());
  options.answersQueries = false;
  PtySession session(options);
  ASSERT_TRUE(session.WaitUntil(
      [](const PtySession& s) { return s.Output().find("\x1b[6n") != std::string::npos; }));
  const auto end = std::chrono::steady_clock::now() + 10s;
  const std::string flood(64 * 1024, '\x1b');
  for (int piece = 0; piece < 32 && std::chrono::steady_clock::now() < end; ++piece) {
    session.SendKeys(flood);
  }
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  ASSERT_TRUE(session.WaitUntil(PromptShown, std::max(left, 0ms))) << session.ScreenText();
  // CAN ends whatever the last ESC began, and is no answer itself.
  session.SendKeys("\x18q");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  EXPECT_NE(session.ScreenText().find(kPrompt + " q\nExiting to system.."), std::string::npos)
      << session.ScreenText();
}

}  // namespace
}  // namespace toz::hostile
