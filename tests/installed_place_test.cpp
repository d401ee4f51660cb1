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
    tree_.MakeDir("inst/bin");
    tree_.Write(std::string("inst/bin/") + TOZ_HELP_FROM_PROGRAM + "/toz64.doc",
                "the installed page\r\n");
    program_ = tree_.path() + "/inst/bin/tozhelp";
    std::filesystem::copy_file(tests::TozhelpPath(), program_);
    link_ = tree_.MakeSymlink("links/tozhelp", program_);
    empty_ = tree_.MakeDir("empty");
    // The program learns its place with every link resolved.
    pages_ = std::filesystem::canonical(tree_.path() + "/inst/bin/" + TOZ_HELP_FROM_PROGRAM);
  }

  // The program at `path` run from an empty directory with no search path.
  testing::RedirectedResult Run(const std::string& path, const char* argument = nullptr) {
    testing::RedirectedOptions options = tests::Redirected(empty_, "2kq");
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

}  // namespace
}  // namespace toz
