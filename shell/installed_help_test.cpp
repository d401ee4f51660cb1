#include "shell/installed_help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/redirected_run.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

TEST(ExistingHelpDirectoryTest, OnlyADirectoryThatIsThere) {
  const testing::TempDir work;
  const std::string help = work.MakeDir("share/tozhelp/help");
  const std::string file = work.Write("share/file", "x");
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
