/*
 * Checks the command line's answers from argument parsing to the bytes written. Parsing is tried
 * through a helper that builds an argument vector, and the combined answer is compared with the
 * usage and version texts. The usage text is searched for its key parts and measured for an
 * 80-column terminal. Writing is checked on real files, read back after the call.
 */
#include "shell/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "posix/unique_fd.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

// Puts the program's name first and a null last, as the system does. The null is not counted: for
// {"--help"} the vector holds three entries and argc is 2.
CommandLineRequest Parse(std::vector<const char*> arguments) {
  std::vector<const char*> argv{"tozhelp"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(ParseCommandLineTest, OnlyALoneHelpOrVersionIsAQuestion) {
  using enum CommandLineRequest;
  const struct {
    std::vector<const char*> arguments;
    CommandLineRequest request;
  } cases[] = {
      {{}, kRunProgram},
      {{"--help"}, kShowUsage},
      {{"--version"}, kShowVersion},
      // Anything else is ignored, as it always was.
      {{"-h"}, kRunProgram},
      {{"--HELP"}, kRunProgram},
      {{"help"}, kRunProgram},
      {{"--help="}, kRunProgram},
      {{"--version", "--help"}, kRunProgram},
      {{"--help", "extra"}, kRunProgram},
      {{"x", "--version"}, kRunProgram},
      {{""}, kRunProgram},
  };
  for (const auto& c : cases) {
    // The trace shows the first argument only, so {"--help"} and {"--help", "extra"} read alike in
    // a failure.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    EXPECT_EQ(Parse(c.arguments), c.request);
  }
}

// With argc 0 the array holds just its null, so the count must be checked before argv[1] is read.
TEST(ParseCommandLineTest, AnEmptyArgumentVectorRunsTheProgram) {
  const char* const none[] = {nullptr};
  EXPECT_EQ(ParseCommandLine(0, none), CommandLineRequest::kRunProgram);
}

TEST(CommandLineAnswerTest, UsageVersionOrNothing) {
  const char* const help[] = {"tozhelp", "--help", nullptr};
  const char* const version[] = {"tozhelp", "--version", nullptr};
  const char* const other[] = {"tozhelp", "-v", nullptr};
  EXPECT_EQ(CommandLineAnswer(2, help, "/usr/share/tozhelp/help"),
            UsageText("/usr/share/tozhelp/help"));
  EXPECT_EQ(CommandLineAnswer(2, version, ""), "tozhelp 1.0.0\n");
  EXPECT_EQ(CommandLineAnswer(2, other, ""), std::nullopt);
}

TEST(UsageTextTest, NamesTheKeysTheVariablesAndTheSearchOrder) {
  const std::string usage = UsageText("/opt/share/tozhelp/help");
  for (const char* part :
       {"Usage: tozhelp [--help | --version]\n", "More(y/n/c)?", "TOZPAGELENGTH", "TOZCONFIG",
        "PATH", "NO_COLOR", "COLORFGBG", "current directory, then in TOZCONFIG",
        "last in the installed help\ndirectory /opt/share/tozhelp/help.\n", "--version"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
  // The word may stand nowhere else in the usage text, or this search would find it.
  EXPECT_EQ(UsageText("").find("installed"), std::string::npos);
  // Plain lines for an 80-column terminal, and nothing that could act on it.
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    // getline has removed the line end, so the limit is 79 visible characters.
    EXPECT_LT(line.size(), 80U) << line;
    for (const char c : line) {
      EXPECT_TRUE(c >= ' ' && c <= '~') << line;
    }
  }
  // getline also accepts a last line without its end, so that is checked apart.
  EXPECT_EQ(usage.back(), '\n');
}

TEST(WriteAnswerTest, WritesTheWholeTextAndSaysNothingElse) {
  const testing::TempDir work;
  const std::string path = work.path() + "/answer";
  const std::string errorsPath = work.path() + "/errors";
  const std::string text(200000, 'x');
  {
    const UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT, 0600));
    const UniqueFd errors(open(errorsPath.c_str(), O_WRONLY | O_CREAT, 0600));
    ASSERT_TRUE(fd.Valid());
    // A file that could not be opened would also read back as "", and the last check would pass
    // for nothing.
    ASSERT_TRUE(errors.Valid());
    EXPECT_EQ(WriteAnswer(fd.Get(), errors.Get(), text), 0);
  }
  std::ifstream file(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), text);
  std::ifstream errors(errorsPath);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}), "");
}

}  // namespace
}  // namespace toz
