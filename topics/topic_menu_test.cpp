/*
 * Runs the topic menu against a fake screen, keyboard and files, and compares all that it prints
 * with whole expected transcripts. Each test scripts the keys, lets the menu loop run until q or
 * until the keys give out, then checks the transcript and often the help state. The expected text
 * is joined from shared blocks, with a bar for each key waited for.
 */
#include "topics/topic_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "testing/fakes.h"

namespace toz {
namespace {

// The marks {15} and {14} stand for SetColor calls. No newline ends the text, because the echoed
// answer follows on the same line.
const std::string kFirstScreen =
    "{15}Help utility TOZ v64.0a r1.0a list:\n"
    "{14}[1]command list\n"
    "[2]general documentation\n"
    "[3]formatting information\n"
    "[4]screen mode tables\n"
    "[5]error code values\n"
    "[6]syntax documentation\n"
    "[7]boolean syntax/charts\n"
    "[8]troolean syntax/charts\n"
    "[9]disclaimer notice\n"
    "[A]shareware information\n"
    "{15}Enter(1-A, Q to quit)? ";

const std::string kCommandSummary =
    "{15}TOZ created: 10/09/2014\n"
    "{14}ANALYZE  --  checks program structure.\n"
    "CONTINUE --  continue halted program.\n"
    "DEBUG    --  immediate debug mode.\n"
    "FILES    --  display programs.\n"
    "HELP     --  lists help topics.\n"
    "INDENT   --  formats current program.\n"
    "KILL     --  delete program.\n"
    "LIST     --  display current program.\n"
    "LOAD     --  read program from disk.\n"
    "NEW      --  erase current program.\n"
    "PRINT    --  print current program.\n"
    "QUIT     --  exit TOZ interpreter.\n"
    "RENUMBER --  renumber program.\n"
    "RUN      --  start current program.\n"
    "SAVE     --  store current program.\n"
    "SEARCH   --  search program for keyword.\n"
    "SHELL    --  exit to dos shell.\n"
    "WHATIS   --  enter immediate mode.\n";

const std::string kPause = "{15}|Press any key to continue:\n";

class TopicMenuTest : public ::testing::Test, protected fakes::FakeHelpServices {
 protected:
  // The menu returns only on the answer q, so a script without it ends in InputEnded. Only the
  // keyboard is replaced here; screen_ and state_ carry over between calls within one test.
  void Run(std::vector<std::string> keys) {
    keyboard_ = fakes::ScriptedKeyboard(std::move(keys));
    ShowTopicMenu(services_, state_);
  }

  HelpState state_;
};

TEST_F(TopicMenuTest, FirstScreenToTheByte) {
  EXPECT_THROW(Run({}), InputEnded);
  EXPECT_EQ(screen_.transcript(), kFirstScreen + "|");
  EXPECT_GE(screen_.showCursorCalls(), 1);
}

TEST_F(TopicMenuTest, QuitEitherCaseEchoesLowerQAndReturns) {
  for (const char* quit : {"q", "Q"}) {
    SCOPED_TRACE(quit);
    screen_ = fakes::RecordingScreen();
    // The length of 2 keeps the leading NUL, which would otherwise end the string at once. Six
    // keys that are no answer add a bar each and no echo; the seventh quits, giving seven bars,
    // then q.
    Run({"", "b", "0", "\r", std::string("\0H", 2), "\x1b", quit});
    EXPECT_EQ(screen_.transcript(), kFirstScreen + "|||||||q\n");
  }
}

TEST_F(TopicMenuTest, CommandSummaryPausesThenTheMenuComesAgain) {
  // The pause takes an extended key like any other.
  Run({"1", std::string("\0;", 2), "q"});
  EXPECT_EQ(screen_.transcript(),
            kFirstScreen + "|1\n" + kCommandSummary + kPause + kFirstScreen + "|q\n");
  EXPECT_EQ(state_.helpFileName, "");
}

TEST_F(TopicMenuTest, FileTopicsViewTheirFiles) {
  struct Case {
    const char* key;
    const char* fileName;
  };
  const Case cases[] = {
      {"2", "toz64.doc"},    {"3", "tozform.doc"},  {"4", "tozscrn.doc"},  {"5", "error.doc"},
      {"6", "syntax.doc"},   {"7", "boolean.doc"},  {"8", "troolean.doc"}, {"9", "disclaim.doc"},
      {"A", "disclam2.doc"}, {"a", "disclam2.doc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // New fakes keep one case's output and calls out of the next.
    screen_ = fakes::RecordingScreen();
    fileSystem_ = fakes::FakeFileSystem();
    textInput_ = fakes::FakeTextInput();
    fileSystem_.AddFile(c.fileName);
    textInput_.AddFile(c.fileName, {std::string("text of ") + c.fileName});
    // The k ends the pause after the text.
    Run({c.key, "k", "q"});
    EXPECT_EQ(state_.helpFileName, c.fileName);
    EXPECT_EQ(textInput_.calls(),
              (std::vector<std::string>{"close", std::string("open ") + c.fileName}));
    const std::string echo(1, static_cast<char>(std::tolower(c.key[0])));
    EXPECT_EQ(screen_.transcript(), kFirstScreen + "|" + echo + "\n{14}text of " + c.fileName +
                                        "\n" + kPause + kFirstScreen + "|q\n");
  }
}

TEST_F(TopicMenuTest, HelpFileNameSurvivesTheCommandSummary) {
  // No file is added, so 3 leads to the not-found message and n answers its prompt; 1 shows the
  // summary and k ends its pause. CarryOut returns before setting a name for the summary, so the
  // one set by 3 stays.
  Run({"3", "n", "1", "k", "q"});
  EXPECT_EQ(state_.helpFileName, "tozform.doc");
  EXPECT_EQ(screen_.transcript(), kFirstScreen +
                                      "|3\nHelpfile \"tozform.doc\" not found.\n"
                                      "Set environment path variable to point at TOZ files.\n"
                                      "{15}More(y/n/c)? |n\n" +
                                      kFirstScreen + "|1\n" + kCommandSummary + kPause +
                                      kFirstScreen + "|q\n");
}

}  // namespace
}  // namespace toz
