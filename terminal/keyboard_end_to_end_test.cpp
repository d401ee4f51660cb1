#include <signal.h>
#include <termios.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/pty_session.h"

namespace toz {
namespace {

using testing::ExpectSameModes;
using testing::FreshModes;
using testing::PtyOptions;
using testing::PtySession;

PtyOptions Driver(std::vector<std::string> arguments = {}) {
  PtyOptions options;
  options.argv = {KEYBOARD_DRIVER_PATH};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  return options;
}

// The rows on the screen that show a key, top to bottom.
std::vector<std::string> KeyRows(const PtySession& session) {
  std::vector<std::string> rows;
  for (int row = 1; row <= session.Rows(); ++row) {
    if (std::string text = session.RowText(row); text.starts_with("key ")) {
      rows.push_back(text);
    }
  }
  return rows;
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row + "|";
  }
  return text;
}

class KeyboardEndToEnd : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> arguments = {}) {
    session_ = std::make_unique<PtySession>(Driver(std::move(arguments)));
    ASSERT_TRUE(session_->WaitForText("ready")) << session_->ScreenText();
  }
  // Waits until the screen shows exactly these key rows, in this order.
  void ExpectKeys(const std::vector<std::string>& keys) {
    session_->WaitUntil([&](const PtySession& s) { return KeyRows(s) == keys; });
    EXPECT_EQ(Joined(KeyRows(*session_)), Joined(keys)) << session_->ScreenText();
  }
  void ExpectNormalEnd() {
    ASSERT_TRUE(session_->WaitForExit()) << session_->ScreenText();
    EXPECT_EQ(session_->ExitStatus(), 0);
  }
  std::unique_ptr<PtySession> session_;
};

TEST_F(KeyboardEndToEnd, CtrlCIsAKeyAndDoesNotEndTheProgram) {
  Start();
  session_->SendKeys("\x03");
  ExpectKeys({"key 03"});
  // Ctrl-\ is a key too; Ctrl-Z is the terminal's suspend character, no
  // key, and alone in its session nothing can stop the program.
  session_->SendKeys("\x1c\x1a");
  ExpectKeys({"key 03", "key 1C"});
  session_->SendKeys("q");
  ExpectKeys({"key 03", "key 1C", "key 71"});
  ExpectNormalEnd();
}

TEST_F(KeyboardEndToEnd, KeysTypedDuringBusyOutputComeInOrder) {
  // Far more output than the terminal buffers: the program is still writing
  // (blocked on the terminal) when the keys are typed.
  Start({"--busy=6000"});
  session_->SendKeys("b");
  ASSERT_TRUE(session_->WaitUntil([](const PtySession& s) {
    return s.Output().find("busy 1 ") != std::string::npos;
  })) << session_->ScreenText();
  session_->SendKeys("x");
  session_->SendKeys("Y");
  session_->SendKeys("5");
  EXPECT_EQ(session_->Output().find("busy done"), std::string::npos) << "typed too late";
  ASSERT_TRUE(session_->WaitForText("busy done")) << session_->ScreenText();
  ExpectKeys({"key 78", "key 59", "key 35"});
  session_->SendKeys("q");
  ExpectNormalEnd();
}

TEST_F(KeyboardEndToEnd, CursorAndFunctionKeysArriveAsExtendedKeys) {
  Start();
  session_->SendKeys("\x1b[A\x1bOA");  // Up, normal and application mode
  session_->SendKeys("\x1bOP");        // F1
  session_->SendKeys("\x1b[11~");      // F1 as rxvt sends it
  session_->SendKeys("\x1b[1;5D");     // Ctrl+Left
  ExpectKeys({"key 00 48", "key 00 48", "key 00 3B", "key 00 3B", "key 00 73"});
  session_->SendKeys("\x1b");  // a lone ESC: Escape after the wait
  ExpectKeys({"key 00 48", "key 00 48", "key 00 3B", "key 00 3B", "key 00 73", "key 1B"});
  session_->SendKeys("q");
  ExpectNormalEnd();
}

TEST_F(KeyboardEndToEnd, TerminalModesComeBackAfterANormalEnd) {
  const termios fresh = FreshModes();
  Start();
  const termios raw = session_->Modes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  session_->SendKeys("q");
  ExpectNormalEnd();
  ExpectSameModes(session_->Modes(), fresh);
}

TEST_F(KeyboardEndToEnd, TerminalModesComeBackAfterSigterm) {
  const termios fresh = FreshModes();
  Start();
  session_->Signal(SIGTERM);
  ASSERT_TRUE(session_->WaitForExit()) << session_->ScreenText();
  EXPECT_EQ(session_->TermSignal(), SIGTERM);
  ExpectSameModes(session_->Modes(), fresh);
}

}  // namespace
}  // namespace toz
