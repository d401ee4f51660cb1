// The whole program asked --help and --version: the answer on standard
// output and status 0, redirected and in a terminal, which is left alone; an
// answer that cannot be written is said on standard error, with status 1.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "posix/unique_fd.h"
#include "shell/command_line.h"
#include "testing/child_process.h"
#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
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

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs the program asked `argument` with `output` as its standard output
// and the file `errorsPath` as its standard error, with the signal
// dispositions of a fresh process (SIGPIPE at its default); the exit status,
// -1 when a signal ended it.
int RunAnswering(const char* argument, int output, const std::string& errorsPath) {
  std::vector<std::string> argvStrings = {tests::TozhelpPath(), argument};
  std::vector<std::string> envStrings = testing::MergeEnvironment(tests::CleanEnvironment());
  const std::vector<char*> argv = testing::ToArgv(argvStrings);
  const std::vector<char*> envp = testing::ToArgv(envStrings);
  const UniqueFd errors(open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!errors.Valid()) {
    ADD_FAILURE() << "cannot open " << errorsPath;
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(output, STDOUT_FILENO);
    dup2(errors.Get(), STDERR_FILENO);
    testing::ExecInChild("", argv.data(), envp.data());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    ADD_FAILURE() << "the program did not run";
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A full device and a pipe whose reader has gone: one line on standard
// error, as GNU programs say it, and status 1 (not the end by SIGPIPE). A
// file takes the whole answer, with status 0 and nothing said.
TEST(CommandLineEndToEndTest, AnAnswerThatCannotBeWrittenIsSaid) {
  const testing::TempDir work;
  const std::string errorsPath = work.path() + "/errors";
  const std::string answerPath = work.path() + "/answer";
  for (const Question& question : Questions()) {
    SCOPED_TRACE(question.argument);
    {
      SCOPED_TRACE("a full device");
      const UniqueFd full(open("/dev/full", O_WRONLY | O_CLOEXEC));
      ASSERT_TRUE(full.Valid());
      EXPECT_EQ(RunAnswering(question.argument, full.Get(), errorsPath), 1);
      EXPECT_EQ(FileText(errorsPath), "tozhelp: write error: No space left on device\n");
    }
    {
      SCOPED_TRACE("a pipe with no reader");
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      const UniqueFd writeEnd(ends[1]);
      close(ends[0]);
      EXPECT_EQ(RunAnswering(question.argument, writeEnd.Get(), errorsPath), 1);
      EXPECT_EQ(FileText(errorsPath), "tozhelp: write error: Broken pipe\n");
    }
    {
      SCOPED_TRACE("a file");
      const UniqueFd file(open(answerPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      ASSERT_TRUE(file.Valid());
      EXPECT_EQ(RunAnswering(question.argument, file.Get(), errorsPath), 0);
      EXPECT_EQ(FileText(answerPath), question.answer);
      EXPECT_EQ(FileText(errorsPath), "");
    }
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
