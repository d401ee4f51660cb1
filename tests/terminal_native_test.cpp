// The program in the terminal's own ways: keypad-transmit mode as the
// terminfo entry describes the keys, switched off again at every end, stop
// and ending signal; and the terminal's own attributes while the program
// waits for a key, so that every terminal draws its cursor in its own colours.
#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/pty_session.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

const std::string kPrompt = "Enter(1-A, Q to quit)?";

bool Holds(std::string_view bytes, std::string_view part) {
  return bytes.find(part) != std::string_view::npos;
}

// The program is in the foreground with its own modes again.
bool TakenAgain(const PtySession& s) {
  return (s.Modes().c_lflag & ICANON) == 0;
}

struct KeypadCase {
  const char* term;
  std::string on;   // smkx
  std::string off;  // rmkx
};

// Each way the program ends or leaves: the bytes it sent from the first
// prompt on.
enum class Leaving { kQuit, kStop, kTerm };

std::string LeaveAndTakeBytes(PtySession& session, Leaving leaving, std::string* retaken) {
  const std::size_t mark = session.Output().size();
  switch (leaving) {
    case Leaving::kQuit:
      session.SendKeys("q");
      EXPECT_TRUE(session.WaitForExit()) << session.ScreenText();
      break;
    case Leaving::kTerm:
      session.Signal(SIGTERM);
      EXPECT_TRUE(session.WaitForExit()) << session.ScreenText();
      EXPECT_EQ(session.TermSignal(), SIGTERM);
      break;
    case Leaving::kStop: {
      const pid_t program = JobOf(session.Pid());
      EXPECT_GT(program, 0);
      kill(program, SIGTSTP);
      EXPECT_TRUE(session.WaitUntil([&](const PtySession&) {
        return ProcessState(program) == 'T';
      })) << "the program did not stop";
      session.Settle();
      const std::size_t stopped = session.Output().size();
      kill(program, SIGCONT);
      EXPECT_TRUE(session.WaitUntil(TakenAgain));
      session.Settle();
      *retaken = session.Output().substr(stopped);
      return session.Output().substr(mark, stopped - mark);
    }
  }
  return session.Output().substr(mark);
}

// Where the entry has keypad-transmit mode (smkx), the take-over switches it
// on, and every end, stop and ending signal switches it off (rmkx); a
// continue switches it on again. The linux entry has no such mode: nothing
// of it is sent.
TEST(TerminalNativeTest, KeypadTransmitAsTheEntryHasIt) {
  const KeypadCase cases[] = {
      {"xterm-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
      {"st-256color", "\x1b[?1h\x1b=", "\x1b[?1l\x1b>"},
      {"linux", "", ""},
  };
  TempDir temp;
  for (const KeypadCase& c : cases) {
    for (const Leaving leaving : {Leaving::kQuit, Leaving::kStop, Leaving::kTerm}) {
      SCOPED_TRACE(std::string(c.term) + ", leaving " + std::to_string(static_cast<int>(leaving)));
      testing::PtyOptions options =
          leaving == Leaving::kStop ? AsJob(temp.path(), {}) : InTerminal(temp.path());
      options.environment.push_back(std::string("TERM=") + c.term);
      PtySession session(options);
      ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
      const std::string start = session.Output();
      std::string retaken;
      const std::string left = LeaveAndTakeBytes(session, leaving, &retaken);
      if (c.on.empty()) {
        for (const std::string& bytes : {start, left, retaken}) {
          EXPECT_FALSE(Holds(bytes, "\x1b[?1h") || Holds(bytes, "\x1b=") ||
                       Holds(bytes, "\x1b[?1l") || Holds(bytes, "\x1b>"));
        }
        continue;
      }
      EXPECT_LT(start.find(c.on), start.find("Help utility")) << "on before the first text";
      EXPECT_TRUE(Holds(left, c.off));
      if (leaving == Leaving::kStop) {
        EXPECT_TRUE(Holds(retaken, c.on)) << "on again after the continue";
        session.SendKeys("q");
        ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
        const std::size_t lastOn = session.Output().rfind(c.on);
        ASSERT_NE(lastOn, std::string::npos);
        EXPECT_TRUE(Holds(session.Output().substr(lastOn), c.off));
      }
    }
  }
}

// The last attribute sequence (CSI ... m) in `bytes`; empty when none.
std::string LastSgr(const std::string& bytes) {
  std::string last;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
      ++end;
    }
    if (end < bytes.size() && bytes[end] == 'm') {
      last = bytes.substr(at, end - at + 1);
    }
  }
  return last;
}

::testing::AssertionResult EndsWithReset(const std::string& bytes) {
  const std::string last = LastSgr(bytes);
  if (last == "\x1b[m" || last == "\x1b[0m") {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the last attributes sent: ESC" << last.substr(1);
}

// While the program waits for a key its attributes are the terminal's
// defaults, sent once the prompt and its cursor are drawn: at the menu, at
// More, and after a stop and a continue that draws the prompt again. A key
// that wakes the wait and is dropped sends nothing; the next text has its
// own colours again.
TEST(TerminalNativeTest, DefaultAttributesWhileWaitingForAKey) {
  TempDir temp;
  temp.Write("toz64.doc", NumberedHelpLines(100));
  {
    PtySession session(InTerminal(temp.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    session.Settle();
    EXPECT_TRUE(EndsWithReset(session.Output()));
    const std::size_t waited = session.Output().size();
    session.SendKeys("z");
    session.Settle();
    EXPECT_EQ(session.Output().size(), waited) << "nothing sent again at a wake-up";
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitForText("More(y/n/c)?")) << session.ScreenText();
    session.Settle();
    EXPECT_TRUE(EndsWithReset(session.Output()));
    EXPECT_EQ(session.CellAt(1, 1).pcForeground, 14) << "the page's text in its colours";
    EXPECT_EQ(session.CellAt(1, 1).pcBackground, 0);
  }
  {
    PtySession session(AsJob(temp.path(), {"--say-stopped"}));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    session.SendKeys("\x1a");
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return StoppedTimes(s.Pid(), 1); }))
        << session.ScreenText();
    session.Signal(SIGUSR1);  // fg
    ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
      return TakenAgain(s) && s.Cursor().row > 12 && s.RowText(s.Cursor().row) == kPrompt;
    })) << session.ScreenText();
    session.Settle();
    EXPECT_TRUE(EndsWithReset(session.Output()));
    const testing::Cell redrawn = session.CellAt(session.Cursor().row, 1);
    EXPECT_EQ(redrawn.pcForeground, 15);
    EXPECT_EQ(redrawn.pcBackground, 0);
  }
}

}  // namespace
}  // namespace toz::hostile
