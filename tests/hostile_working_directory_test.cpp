// Hostile current directories: one removed while the program is in it (the
// current directory cannot be given: code 68) and one far deeper than a
// DOS path may be (its short form passes 129 characters: code 64). Both
// fail at the first lookup, the one in the current directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::TempDir;

// `depth` nested directories of 200 characters below `root`, with a help
// file at the bottom, made and removed through directory descriptors: the
// whole path is longer than the host lets one call take.
class DeepTree {
 public:
  DeepTree(const std::string& root, int depth) {
    descriptors_.push_back(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < depth && descriptors_.back() >= 0; ++i) {
      mkdirat(descriptors_.back(), kName.c_str(), 0755);
      descriptors_.push_back(
          openat(descriptors_.back(), kName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      enter_ += " && cd " + kName;
    }
    const int file = openat(descriptors_.back(), "toz64.doc", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    made_ = file >= 0 && write(file, "deep\r\n", 6) == 6;
    if (file >= 0) {
      close(file);
    }
    enter_ = "cd '" + root + "'" + enter_;
  }
  ~DeepTree() {
    unlinkat(descriptors_.back(), "toz64.doc", 0);
    for (std::size_t i = descriptors_.size() - 1; i > 0; --i) {
      close(descriptors_[i]);
      unlinkat(descriptors_[i - 1], kName.c_str(), AT_REMOVEDIR);
    }
    close(descriptors_.front());
  }
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  bool made() const { return made_; }
  // The commands that enter the bottom directory one step at a time (bash
  // can; dash builds the whole path for each step and fails).
  const std::string& enter() const { return enter_; }

 private:
  inline static const std::string kName = std::string(200, 'd');
  std::vector<int> descriptors_;
  std::string enter_;
  bool made_ = false;
};

TEST(HostileWorkingDirectoryTest, FailsAtTheFirstLookup) {
  TempDir temp;
  const DeepTree deep(temp.path(), 30);
  ASSERT_TRUE(deep.made());
  const struct {
    const char* name;
    std::string commands;  // run by bash before the program
    int code;
  } cases[] = {
      {"removed", "cd '" + temp.path() + "' && mkdir gone && cd gone && rmdir ../gone", 68},
      {"6,000 characters deep", deep.enter(), 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::RedirectedOptions options;
    options.argv = {"/bin/bash", "-c", c.commands + " && exec \"$0\"", tests::TozhelpPath()};
    options.input = "2ckq";
    options.environment = CleanEnvironment();
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.termSignal;
    EXPECT_EQ(result.output, kMenu + "2\r\n" + ErrorRow(c.code));
  }
}

}  // namespace
}  // namespace toz::hostile
