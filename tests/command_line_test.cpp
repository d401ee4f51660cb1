// The whole program asked --help and --version: the answer on standard
// output and status 0, redirected and in a terminal, which is left alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <vector>

#include "shell/command_line.h"
#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "tests/launcher.h"

namespace toz {
namespace {

using ::testing::StartsWith;
using toz::testing::PtySession;

struct Question {
  const char* argument;
  std::string answer;
};

std::vector<Question> Questions() {
  return {{"--help", UsageText(TOZ_INSTALLED_HELP_DIRECTORY)}, {"--version", "tozhelp 1.0.0\n"}};
}

// What a terminal with the kernel's output processing shows of `text`.
std::string AsTerminalShowsIt(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

TEST(CommandLineEndToEndTest, RedirectedAnswerIsTheTextAlone) {
  for (const Question& question : Questions()) {
    SCOPED_TRACE(question.argument);
    testing::RedirectedOptions options = tests::Redirected("", "q");
    options.argv.push_back(question.argument);
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.output, question.answer);
    EXPECT_EQ(result.exitStatus, 0);
  }
}

// The answer is written before the console is taken over: no escape
// sequence, no cursor query, the terminal's own line ends (its output
// processing still on), and its modes as they were.
TEST(CommandLineEndToEndTest, TerminalIsLeftAlone) {
  const termios fresh = testing::FreshModes();
  for (const Question& question : Questions()) {
    SCOPED_TRACE(question.argument);
    testing::PtyOptions options = tests::InTerminal("");
    options.argv.push_back(question.argument);
    PtySession session(options);
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.Output(), AsTerminalShowsIt(question.answer));
    testing::ExpectSameModes(session.Modes(), fresh);
  }
}

// Any other command line is ignored: the menu, as without arguments.
TEST(CommandLineEndToEndTest, OtherArgumentsAreIgnored) {
  const testing::RedirectedResult plain = testing::RunRedirected(tests::Redirected("", "q"));
  const std::vector<std::vector<std::string>> commandLines = {
      {"-h"}, {"--help", "extra"}, {"--version", "--help"}, {"topic", "2"}};
  for (const auto& arguments : commandLines) {
    SCOPED_TRACE(arguments[0]);
    testing::RedirectedOptions options = tests::Redirected("", "q");
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.output, plain.output);
    EXPECT_THAT(result.output, StartsWith("Help utility TOZ v64.0a r1.0a list:\r\n"));
    EXPECT_EQ(result.exitStatus, 0);
  }
}

}  // namespace
}  // namespace toz
