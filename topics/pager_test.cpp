/*
 * Runs ViewHelpFile on fakes and compares the complete screen transcript, so that text, colours,
 * prompts and cursor calls are checked together and in order. The expected transcripts are put
 * together from Lines, More and kPause. Some tests also look at the calls recorded by the text
 * input and at the keys left over, which show what was opened, read and waited for.
 */
#include "topics/pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/code_of.h"
#include "testing/fakes.h"

namespace toz {
namespace {

using fakes::NumberedLines;

// "{14}line N\n" for N in first..last: yellow set again before every line.
std::string Lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += "{14}line " + std::to_string(i) + "\n";
  }
  return text;
}

// The prompt answered with `answer`, after `polls` looks at the keyboard
// (each shows the cursor).
std::string More(const std::string& answer, int polls = 1) {
  // Ignored keys count as polls too: More("y", 2) gives "{15}More(y/n/c)? ||y" and a line end.
  return "{15}More(y/n/c)? " + std::string(polls, '|') + answer + "\n";
}

const std::string kPause = "{15}|Press any key to continue:\n";

class PagerTest : public ::testing::Test, protected fakes::FakeHelpServices {
 protected:
  // `keys` needs one key for each prompt and, when the file is found, one more for the closing
  // pause.
  void View(const std::string& keys) {
    keyboard_ = fakes::ScriptedKeyboard::FromBytes(keys);
    ViewHelpFile(services_, state_);
  }
  // Both fakes must know the file: the search asks the file system, while the lines come from the
  // text input.
  void AddHelpFile(std::vector<std::string> lines) {
    fileSystem_.AddFile("toz64.doc");
    textInput_.AddFile("toz64.doc", std::move(lines));
  }

  HelpState state_{"toz64.doc", 23};
};

TEST_F(PagerTest, PagesByPageLengthAndAnswers) {
  struct Case {
    const char* name;
    int lines;
    std::int16_t pageLength;
    const char* keys;  // the answers, then the key for the pause
    std::string expected;
  };
  const Case cases[] = {
      {"y shows the next page", 30, 23, "yk", Lines(1, 23) + More("y") + Lines(24, 30) + kPause},
      {"c shows the rest without stopping", 50, 23, "ck",
       Lines(1, 23) + More("c") + Lines(24, 50) + kPause},
      {"n stops at once", 30, 23, "nk", Lines(1, 23) + More("n") + kPause},
      {"capitals answer too", 30, 23, "Nk", Lines(1, 23) + More("n") + kPause},
      {"a full page ending the file still asks", 23, 23, "yk", Lines(1, 23) + More("y") + kPause},
      {"two full pages", 46, 23, "yyk",
       Lines(1, 23) + More("y") + Lines(24, 46) + More("y") + kPause},
      {"one line short of a page", 22, 23, "k", Lines(1, 22) + kPause},
      {"page length 1", 3, 1, "yyyk",
       Lines(1, 1) + More("y") + Lines(2, 2) + More("y") + Lines(3, 3) + More("y") + kPause},
      {"page length 1 with c", 3, 1, "ck", Lines(1, 1) + More("c") + Lines(2, 3) + kPause},
      {"an empty file", 0, 23, "k", kPause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen_ = fakes::RecordingScreen();
    textInput_ = fakes::FakeTextInput();
    AddHelpFile(NumberedLines(c.lines));
    state_.pageLength = c.pageLength;
    View(c.keys);
    EXPECT_EQ(screen_.transcript(), c.expected);
    // A key left over would mean that a prompt or the pause did not come.
    EXPECT_EQ(keyboard_.keysLeft(), 0u);
  }
}

// The "n" returns before the next read, so 23 of the 30 lines are read.
TEST_F(PagerTest, NoStopReadsNoFurtherLine) {
  AddHelpFile(NumberedLines(30));
  View("nk");
  EXPECT_EQ(textInput_.linesRead(), 23);
}

// The bare name does not exist here, so the path opened must be the one the search found. A single
// "close" shows that the view does not close the file at its end.
TEST_F(PagerTest, OpensTheFoundPathAndLeavesItOpen) {
  environment_.Set("PATH", "C:\\DOS;C:\\TOZ");
  fileSystem_.AddFile("C:\\TOZ\\toz64.doc");
  textInput_.AddFile("C:\\TOZ\\toz64.doc", {"only"});
  View("k");
  EXPECT_EQ(textInput_.calls(), (std::vector<std::string>{"close", "open C:\\TOZ\\toz64.doc"}));
  EXPECT_TRUE(textInput_.isOpen());
  EXPECT_EQ(screen_.transcript(), "{14}only\n" + kPause);
}

// Opening a file while one is open is an error, so the second view depends on the close at its
// start.
TEST_F(PagerTest, SameTopicTwiceClosesTheChannelFirst) {
  AddHelpFile({"only"});
  View("k");
  View("k");
  EXPECT_EQ(textInput_.calls(),
            (std::vector<std::string>{"close", "open toz64.doc", "close", "open toz64.doc"}));
  EXPECT_EQ(screen_.transcript(), "{14}only\n" + kPause + "{14}only\n" + kPause);
}

// The "x" is ignored and the "y" accepted, which makes two polls. The "k" is left over because
// this way out skips the pause.
TEST_F(PagerTest, MissingFileAsksToSetThePathAndOpensNothing) {
  // Dropped keys first; the answer is not used.
  View("xyk");
  EXPECT_EQ(screen_.transcript(),
            "Helpfile \"toz64.doc\" not found.\n"
            "Set environment path variable to point at TOZ files.\n" +
                More("y", 2));
  EXPECT_EQ(textInput_.calls(), (std::vector<std::string>{"close"}));
  EXPECT_EQ(keyboard_.keysLeft(), 1u);
}

// A file that fails leaves the pager at once: the rows already printed stay,
// nothing follows them (no prompt, no pause), and the file stays open for
// the end of the program to close.
TEST_F(PagerTest, ReadFailureLeavesThePrintedLines) {
  // The closing "{14}" is there because the colour is set before each read, so it is out already
  // when the read fails. It is missing in the first row, where the open fails before any printing.
  const struct {
    const char* name;
    int linesBeforeFailure;  // -1: the file is gone before the open
    ErrorCode code;
    std::string shown;
    bool leftOpen;
  } cases[] = {
      {"found, but gone before the open", -1, ErrorCode::kFileNotFound, "", false},
      {"fails at the first line", 0, ErrorCode::kDeviceIoError, "{14}", true},
      {"fails in the middle of a page", 3, ErrorCode::kDeviceIoError, Lines(1, 3) + "{14}", true},
      {"fails after a prompt", 24, ErrorCode::kIllegalFunctionCall,
       Lines(1, 23) + More("y") + Lines(24, 24) + "{14}", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_ = fakes::RecordingScreen();
    textInput_ = fakes::FakeTextInput();
    // The search finds the file in each row; with -1 the text input does not know it, so the
    // failure comes from the open.
    fileSystem_.AddFile("toz64.doc");
    if (c.linesBeforeFailure >= 0) {
      textInput_.AddFile("toz64.doc", NumberedLines(30));
      textInput_.FailAfter("toz64.doc", c.linesBeforeFailure, c.code);
    }
    EXPECT_EQ(testing::CodeOf([&] { View("yk"); }), c.code);
    EXPECT_EQ(screen_.transcript(), c.shown);
    EXPECT_EQ(textInput_.isOpen(), c.leftOpen);
  }
}

}  // namespace
}  // namespace toz
