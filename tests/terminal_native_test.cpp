// The program in the terminal's own ways: keypad-transmit mode as the
// terminfo entry describes the keys, switched off again at every end, stop
// and ending signal.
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

}  // namespace
}  // namespace toz::hostile
