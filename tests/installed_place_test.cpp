// The installed program finds its help files from where it lies, whatever
// prefix it was installed into: a copy of the built program in a tree of its
// own shows the pages of that tree, also when it is started through a
// symbolic link from another directory, and --help names their directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/command_line.h"
#include "testing/program_texts.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/launcher.h"

namespace toz {
namespace {

using testing::kMenu;
using testing::kPause;
using testing::kQuit;

class InstalledPlaceTest : public ::testing::Test {
 protected:
  InstalledPlaceTest() {
    program_ = Install("inst");
    link_ = tree_.MakeSymlink("links/tozhelp", program_);
    empty_ = tree_.MakeDir("empty");
    // The program learns its place with every link resolved.
    pages_ = std::filesystem::canonical(tree_.path() + "/inst/bin/" + TOZ_HELP_FROM_PROGRAM);
  }

  // A copy of the built program installed under `prefix` (relative to the
  // tree) with its page of topic 2; the program's path.
  std::string Install(const std::string& prefix) const {
    tree_.MakeDir(prefix + "/bin");
    tree_.Write(prefix + "/bin/" + TOZ_HELP_FROM_PROGRAM + "/toz64.doc", "the installed page\r\n");
    const std::string program = tree_.path() + "/" + prefix + "/bin/tozhelp";
    std::filesystem::copy_file(tests::TozhelpPath(), program);
    return program;
  }

  // The program at `path` run from an empty directory with no search path.
  testing::RedirectedResult Run(const std::string& path,
                                const char* argument = nullptr,
                                const std::string& input = "2kq") {
    testing::RedirectedOptions options = tests::Redirected(empty_, input);
    options.argv = {path};
    if (argument != nullptr) {
      options.argv.push_back(argument);
    }
    return testing::RunRedirected(options);
  }

  testing::TempDir tree_;
  std::string program_;
  std::string link_;
  std::string empty_;
  std::string pages_;
};

TEST_F(InstalledPlaceTest, TheProgramShowsThePagesBesideIt) {
  for (const std::string& path : {program_, link_}) {
    SCOPED_TRACE(path);
    const testing::RedirectedResult run = Run(path);
    EXPECT_EQ(run.output, kMenu + "2\r\nthe installed page\r\n" + kPause + kQuit);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(Run(path, "--help").output, UsageText(pages_));
  }
}

// The installed directory is the program's own place, not a search path a
// user wrote: a prefix longer than any DOS path may be, made of valid DOS
// names, still shows the installed page, and a page that is not there is
// not found, with no error.
TEST_F(InstalledPlaceTest, ALongPrefixStillShowsThePagesBesideIt) {
  // Components of valid 8.3 names up to a prefix of 120 characters.
  const std::size_t length = 120 - tree_.path().size() - 1;
  std::string prefix(length % 9 == 0 ? 9 : length % 9, 'p');
  if (prefix.size() == 9) {
    prefix[5] = '.';
  }
  while (prefix.size() < length) {
    prefix += "/dddddddd";
  }
  ASSERT_EQ(tree_.path().size() + 1 + prefix.size(), 120u);
  const testing::RedirectedResult run = Run(Install(prefix), nullptr, "2k3cq");
  EXPECT_EQ(run.output, kMenu + "2\r\nthe installed page\r\n" + kPause + kMenu + "3\r\n" +
                            testing::NotFoundDialogue("tozform.doc") + testing::More("c") + kQuit);
  EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
}  // namespace toz
