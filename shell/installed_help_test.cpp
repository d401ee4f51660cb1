/*
 * Checks the way from a program's path to its help directory. The path arithmetic is tested with
 * literal strings and needs no such files on the host. The choice between the neighbouring and the
 * configured directory, and the test for existence, run against small trees built in a temporary
 * directory.
 */
#include "shell/installed_help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/redirected_run.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

TEST(BesideProgramTest, TheWayFromTheProgramsDirectory) {
  // In the row with "./../../x//y/" the start is /a/b/bin; "." changes nothing, the two ".." lead
  // to /a, and the empty component between the slashes is dropped, which gives /a/x/y.
  const struct {
    const char* program;
    const char* relative;
    const char* directory;
  } cases[] = {
      {"/opt/toz/bin/tozhelp", "../share/tozhelp/help", "/opt/toz/share/tozhelp/help"},
      {"/usr/games/tozhelp", "../share/tozhelp/help", "/usr/share/tozhelp/help"},
      // Above the root is the root, as the kernel has it.
      {"/tozhelp", "../../share/tozhelp/help", "/share/tozhelp/help"},
      {"/a/b/bin/tozhelp", "./../../x//y/", "/a/x/y"},
      {"/opt/toz/bin/tozhelp", "", "/opt/toz/bin"},
      // Only a program's full path has a place to start from.
      {"tozhelp", "../share/tozhelp/help", ""},
      {"", "../share/tozhelp/help", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.relative);
    EXPECT_EQ(BesideProgram(c.program, c.relative), c.directory);
  }
}

TEST(InstalledHelpDirectoryTest, BesideTheProgramWhenThereTheConfiguredOneOtherwise) {
  const testing::TempDir work;
  const std::string installed = work.MakeDir("inst/share/tozhelp/help");
  // The program files can be empty, as only their paths are used and nothing is run.
  const std::string program = work.Write("inst/bin/tozhelp", "");
  const std::string alone = work.Write("alone/bin/tozhelp", "");
  // A file where the directory would be is no help directory.
  work.Write("file/share/tozhelp/help", "");
  const std::string besideAFile = work.Write("file/bin/tozhelp", "");
  const struct {
    std::string program;
    std::string directory;
  } cases[] = {
      {program, installed},
      {alone, "/configured/help"},
      {besideAFile, "/configured/help"},
      {"", "/configured/help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    // For the first row the way is inst/bin, then inst, then inst/share/tozhelp/help, which is
    // there. An empty program path gives no place to look beside and so ends at the configured
    // directory.
    EXPECT_EQ(InstalledHelpDirectory(c.program, "../share/tozhelp/help", "/configured/help"),
              c.directory);
  }
}

TEST(ExistingHelpDirectoryTest, OnlyADirectoryThatIsThere) {
  const testing::TempDir work;
  const std::string help = work.MakeDir("share/tozhelp/help");
  const std::string file = work.Write("share/file", "x");
  // The link is followed for the check only: the expected result is the link's own path, not its
  // target.
  const std::string link = work.path() + "/link";
  ASSERT_EQ(symlink(help.c_str(), link.c_str()), 0);
  const struct {
    std::string directory;
    std::string existing;
  } cases[] = {
      {help, help}, {link, link}, {work.path() + "/share/tozhelp/gone", ""}, {file, ""}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(ExistingHelpDirectory(c.directory), c.existing);
  }
}

}  // namespace
}  // namespace toz
