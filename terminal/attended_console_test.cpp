#include "terminal/attended_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toz {
namespace {

// A screen that notes each operation in the order it came, beside the
// door's passes.
class NotingScreen final : public Screen {
 public:
  explicit NotingScreen(std::vector<std::string>& notes) : notes_(notes) {}
  void SetColor(std::int16_t, std::int16_t) override { notes_.push_back("color"); }
  void Print(std::string_view) override { notes_.push_back("print"); }
  void PrintLine(std::string_view) override { notes_.push_back("line"); }
  void PrintPlainLine(std::string_view) override { notes_.push_back("plain line"); }
  void PrintPlainLines(std::string_view) override { notes_.push_back("plain lines"); }
  void PrintNumber(std::int16_t) override { notes_.push_back("number"); }
  std::int16_t Column() const override { return 7; }
  void ShowCursor() override { notes_.push_back("cursor"); }
  void Flush() override { notes_.push_back("flush"); }
  void BeforeKeyWait() override { notes_.push_back("before wait"); }

 private:
  std::vector<std::string>& notes_;
};

// Every operation that changes the screen passes the door first; a flush,
// the flush before a wait and the column asked do not, so that a retake (which
// flushes) never meets the door again.
TEST(AttendedConsoleTest, TheScreenPassesTheDoorBeforeEachOperation) {
  std::vector<std::string> notes;
  AttendedScreen screen(std::make_shared<NotingScreen>(notes),
                        [&notes] { notes.push_back("door"); });
  screen.SetColor(7, 0);
  screen.Print("a");
  screen.PrintLine("b");
  screen.PrintPlainLine("c");
  screen.PrintPlainLines("d\r\n");
  screen.PrintNumber(1);
  screen.ShowCursor();
  screen.Flush();
  screen.BeforeKeyWait();
  EXPECT_EQ(screen.Column(), 7);
  const std::vector<std::string> expected = {
      "door", "color",       "door", "print",  "door", "line",   "door",  "plain line",
      "door", "plain lines", "door", "number", "door", "cursor", "flush", "before wait"};
  EXPECT_EQ(notes, expected);
}

// A keyboard whose waits give what it is told, noting each call.
class ScriptedKeyboard final : public Keyboard {
 public:
  ScriptedKeyboard(std::vector<std::string>& notes, std::vector<std::string> keys)
      : notes_(notes), keys_(std::move(keys)) {}
  std::string PollKey() override { return Next("poll"); }
  std::string WaitKey() override { return Next("wait"); }

 private:
  std::string Next(const char* what) {
    notes_.push_back(what);
    std::string key = keys_.front();
    keys_.erase(keys_.begin());
    return key;
  }
  std::vector<std::string>& notes_;
  std::vector<std::string> keys_;
};

// The keyboard passes the door before each poll and each wait, and again
// when the wait was cut short (""), before the prompt shows itself again.
TEST(AttendedConsoleTest, TheKeyboardPassesTheDoorBeforeAndInTheWait) {
  std::vector<std::string> notes;
  AttendedKeyboard keyboard(
      std::make_unique<ScriptedKeyboard>(notes, std::vector<std::string>{"", "a", "", "b"}),
      [&notes] { notes.push_back("door"); });
  EXPECT_EQ(keyboard.PollKey(), "");
  EXPECT_EQ(keyboard.WaitKey(), "a");
  EXPECT_EQ(keyboard.WaitKey(), "");
  EXPECT_EQ(keyboard.WaitKey(), "b");
  const std::vector<std::string> expected = {"door", "poll", "door", "wait", "door",
                                             "wait", "door", "door", "wait"};
  EXPECT_EQ(notes, expected);
}

}  // namespace
}  // namespace toz
