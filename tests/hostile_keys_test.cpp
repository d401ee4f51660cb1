// Hostile keys at the menu prompt of a terminal: a flood of random bytes
// that holds no answer, and answers in disguise (overlong UTF-8 forms, wide
// forms, escape sequences ending in an answer's letter, sequences split by a
// slow link, 8-bit CSI). None of them answers; the "q" after them does, and
// the terminal comes back. And keys in the forms terminals send them with
// and without keypad-transmit mode each answer once, however a link splits
// them.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

const std::string kPrompt = "Enter(1-A, Q to quit)?";

// Random bytes without the menu's answers (1 to 9, A, Q in either case).
std::string RandomKeys() {
  const std::string answers = "123456789aAqQ";
  std::mt19937 generator(4242);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string keys;
  while (keys.size() < 65536) {
    const char key = static_cast<char>(byte(generator));
    if (answers.find(key) == std::string::npos) {
      keys += key;
    }
  }
  return keys;
}

TEST(HostileKeysTest, NothingButTheAnswerAnswers) {
  const termios before = FreshModes();
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"64 KiB of random bytes", RandomKeys()},
      {"overlong UTF-8 forms of q and 1",
       "\xc1\xb1\xe0\x81\xb1\xf0\x80\x81\xb1\xc0\xb1\xe0\x80\xb1"},
      {"fullwidth q and 1", "\xef\xbd\x91\xef\xbc\x91"},
      {"escape sequences ending in q or a digit", "\x1b[1q\x1b[2 q\x1bO1\x1b[?1;2q\x1b[1;2"},
      {"a surrogate and code points beyond Unicode",
       "\xed\xa0\x80\xf4\x90\x80\x80\xf8\x88\x80\x80\x80"},
  };
  TempDir temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    // A final CAN cancels any sequence or control string still open and
    // is no answer itself, and "~" ends anything else, so that "q" is a key
    // of its own.
    session.SendKeys(c.keys + "\x18~");
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.RowText(12), kPrompt + " q");
    EXPECT_EQ(session.RowText(13), "Exiting to system..");
    EXPECT_TRUE(OnlyRendererControls(session.Output()));
    ExpectTerminalGivenBack(session, before);
  }
}

bool AtMorePrompt(const PtySession& session) {
  const auto cursor = session.Cursor();
  return session.RowText(cursor.row) == "More(y/n/c)?" && cursor.column == 14;
}

// A sequence whose rest comes later than the lone-ESC wait (a slow link, a
// late reply) is one key or reply, never its tail as keys: ESC [ and A is Up,
// not topic A; a device attributes reply cut after "?6" does not answer More
// with its "c". Nor does a CSI sent as the 8-bit byte 9Bh, which in UTF-8 is
// no character, leave its parameters as keys: "2" would pick topic 2. And
// a sequence split right after its ESC: the ESC has answered as the Escape
// key, and its tail answers nothing ("[A" would open topic A, "Oc" stream
// the rest of the page).
TEST(HostileKeysTest, SplitAndEightBitSequencesAnswerNothing) {
  const struct {
    const char* name;
    bool atMore;  // sent at the first More prompt, not at the menu
    std::string first;
    std::string rest;  // after `pause`, longer than the lone-ESC wait
    std::chrono::milliseconds pause = 60ms;
  } cases[] = {
      {"Up split after ESC [", false, "\x1b[", "A"},
      {"a device attributes reply split after ?6", true, "\x1b[?6", "2;c"},
      {"a cursor report opened by 9Bh", false, "\x9b", "25;1R"},
      {"9Bh in one piece with its parameters", false,
       "\x9b"
       "25;1R",
       ""},
      {"Up split right after its ESC, 55 ms", false, "\x1b", "[A", 55ms},
      {"Up split right after its ESC, 300 ms", false, "\x1b", "[A", 300ms},
      {"rxvt Ctrl+Right split right after its ESC at More", true, "\x1b", "Oc", 55ms},
  };
  TempDir temp;
  std::string lines;
  for (int i = 1; i <= 60; ++i) {
    lines += "line " + std::to_string(i) + "\r\n";
  }
  temp.Write("toz64.doc", lines);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    if (c.atMore) {
      session.SendKeys("2");
      ASSERT_TRUE(session.WaitUntil(AtMorePrompt)) << session.ScreenText();
    }
    const std::string before = session.ScreenText();
    session.SendKeys(c.first);
    std::this_thread::sleep_for(c.pause);
    session.SendKeys(c.rest);
    session.Settle(300ms);
    EXPECT_EQ(session.ScreenText(), before) << "the keys answered the prompt";
    session.SendKeys(c.atMore ? "nkq" : "q");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    if (!c.atMore) {
      EXPECT_EQ(session.RowText(12), kPrompt + " q");
      EXPECT_EQ(session.RowText(13), "Exiting to system..");
    }
  }
}

// How often `text` stands on the rows that scrolled off and on the screen.
int TimesShown(const PtySession& session, std::string_view text) {
  int times = 0;
  for (const std::string& row : session.Scrollback()) {
    times += row.find(text) != std::string::npos ? 1 : 0;
  }
  for (int row = 1; row <= session.Rows(); ++row) {
    times += session.RowText(row).find(text) != std::string::npos ? 1 : 0;
  }
  return times;
}

// After one pause the menu came again and holds the cursor.
bool BackAtTheMenu(const PtySession& session) {
  const auto cursor = session.Cursor();
  return TimesShown(session, kPrompt) == 2 && session.RowText(cursor.row) == kPrompt &&
         cursor.column == 24;
}

// Topic 2 is open at its pause.
void OpenTopic2(PtySession& session) {
  ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
  session.SendKeys("2");
  ASSERT_TRUE(session.WaitForText("Press any key to continue:")) << session.ScreenText();
}

// Delete, Insert and the rest as st sends them with keypad-transmit on, and
// cursor keys in their SS3 form, each answer the pause once: no byte of them
// is a key of its own ("3" would open topic 3). Without keypad-transmit st
// sends CSI P for Delete and CSI M for Ctrl+Delete, which give no key and
// take nothing of the key after them (Ctrl+F1 here, whose "5" would open
// topic 5). A lone ESC answers at once, not after the second a sequence may
// wait.
TEST(HostileKeysTest, KeypadKeysAnswerThePauseOnce) {
  const struct {
    const char* name;
    std::string keys;
    std::chrono::milliseconds deadline;
  } cases[] = {
      {"Delete", "\x1b[3~", 10s},
      {"Insert", "\x1b[2~", 10s},
      {"Ctrl+Delete", "\x1b[3;5~", 10s},
      {"Up as SS3", "\x1bOA", 10s},
      {"Delete without keypad-transmit, then Ctrl+F1", "\x1b[P\x1b[1;5P", 10s},
      {"Ctrl+Delete without keypad-transmit, then Ctrl+F1", "\x1b[M\x1b[1;5P", 10s},
      {"Escape", "\x1b", 500ms},
  };
  TempDir temp;
  temp.Write("toz64.doc", "plain line\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(InTerminal(temp.path()));
    OpenTopic2(session);
    session.SendKeys(c.keys);
    EXPECT_TRUE(session.WaitUntil(BackAtTheMenu, c.deadline)) << session.ScreenText();
    session.Settle(300ms);
    EXPECT_TRUE(BackAtTheMenu(session)) << session.ScreenText();
    EXPECT_EQ(TimesShown(session, "Press any key to continue:"), 1) << session.ScreenText();
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
  }
}

// GNU screen sends Alt+Escape as the character U+009B, C2h 9Bh in UTF-8: no
// key, and the "2" typed after it opens topic 2.
TEST(HostileKeysTest, AC1CharacterTakesNothingAfterIt) {
  TempDir temp;
  temp.Write("toz64.doc", "plain line\r\n");
  PtySession session(InTerminal(temp.path()));
  ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
  session.SendKeys(
      "\xc2\x9b"
      "2");
  ASSERT_TRUE(session.WaitForText("Press any key to continue:")) << session.ScreenText();
  EXPECT_EQ(TimesShown(session, "plain line"), 1);
  session.SendKeys("kq");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
}

}  // namespace
}  // namespace toz::hostile
