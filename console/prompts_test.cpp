/*
 * Drives AskChoice and WaitForAnyKey with scripted keys and compares what they show with a
 * transcript. In it {15} stands for the colour call, | for a ShowCursor call and a line feed for
 * the line end, so the order of calls is checked along with the text. The count of keys left shows
 * that a prompt reads no further than its answer.
 */
#include "console/prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fakes.h"

namespace toz {
namespace {

using fakes::RecordingScreen;
using fakes::ScriptedKeyboard;

// The length is given because the leading 00h would otherwise end the string at once.
const std::string kUp("\0H", 2);
const std::string kF1("\0;", 2);

TEST(AskChoiceTest, DropsKeysOutsideTheSetAndEchoesTheLoweredAnswer) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* answer;
    int passes;  // ShowCursor calls: one per poll
  };
  // Empty polls must be skipped before the substring test, since an empty string is found in any
  // set and would count as an answer.
  const Case cases[] = {
      {"plain answer", {"3"}, "3", 1},
      {"capital Q gives q", {"Q"}, "q", 1},
      {"capital A gives a", {"A"}, "a", 1},
      {"empty polls go on", {"", "", "q"}, "q", 3},
      {"letters, digits, line ends, Escape dropped",
       {"b", "0", "\r", "\n", "\x1b", "Z", "2"},
       "2",
       7},
      {"extended keys dropped", {kUp, kF1, std::string("\0\0", 2), "9"}, "9", 4},
      {"a NUL byte dropped", {std::string(1, '\0'), "1"}, "1", 2},
      {"Ctrl-C dropped", {"\x03", "a"}, "a", 2},
      {"a byte above 7Fh is lowered but not allowed", {"\x8e", "q"}, "q", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingScreen screen;
    ScriptedKeyboard keyboard(c.keys);
    EXPECT_EQ(AskChoice(screen, keyboard, "Enter(1-A, Q to quit)?", "123456789aq"), c.answer);
    EXPECT_EQ(screen.transcript(),
              "{15}Enter(1-A, Q to quit)? " + std::string(c.passes, '|') + c.answer + "\n");
    EXPECT_EQ(keyboard.keysLeft(), 0u);
  }
}

TEST(AskChoiceTest, LeavesLaterKeysForLaterPrompts) {
  RecordingScreen screen;
  ScriptedKeyboard keyboard({"x", "Y", "c", "n"});
  // Reads x and Y, hence two cursor marks; the next call starts at c, and n stays unread.
  EXPECT_EQ(AskChoice(screen, keyboard, "More(y/n/c)?", "ync"), "y");
  EXPECT_EQ(AskChoice(screen, keyboard, "More(y/n/c)?", "ync"), "c");
  EXPECT_EQ(keyboard.keysLeft(), 1u);
  EXPECT_EQ(screen.transcript(), "{15}More(y/n/c)? ||y\n{15}More(y/n/c)? |c\n");
}

TEST(AskChoiceTest, WaitsThroughTheEndOfInput) {
  RecordingScreen screen;
  ScriptedKeyboard keyboard({"x"});
  std::string answer = "stale";
  // The x is dropped and the second wait throws, so the assignment never happens and nothing is
  // echoed.
  EXPECT_THROW(answer = AskChoice(screen, keyboard, "More(y/n/c)?", "ync"), InputEnded);
  EXPECT_EQ(answer, "stale");
  EXPECT_EQ(screen.transcript(), "{15}More(y/n/c)? ||");
}

TEST(WaitForAnyKeyTest, TakesAnyKeyAndEndsTheLine) {
  for (const std::string& key : {std::string("x"), kUp, std::string("\x03"), std::string("\r")}) {
    SCOPED_TRACE(testing::PrintToString(key));
    RecordingScreen screen;
    ScriptedKeyboard keyboard({"", "", key, "later"});
    WaitForAnyKey(screen, keyboard);
    // One cursor mark despite three polls: the cursor is shown once, before the text, and not
    // again in the loop.
    EXPECT_EQ(screen.transcript(), "{15}|Press any key to continue:\n");
    EXPECT_EQ(keyboard.keysLeft(), 1u);
  }
}

}  // namespace
}  // namespace toz
