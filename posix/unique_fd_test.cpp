/*
 * Checks UniqueFd on real pipe ends, asking the kernel through fcntl whether a number is still
 * open.
 */
#include "posix/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

namespace toz {
namespace {

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFdTest, ClosesOnceWhenItsOwnerGoes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  {
    UniqueFd owner(fds[0]);
    UniqueFd moved(std::move(owner));
    // The moved-from owner holds -1, so its destructor closes nothing.
    EXPECT_FALSE(owner.Valid());
    EXPECT_EQ(moved.Get(), fds[0]);
    EXPECT_TRUE(IsOpen(fds[0]));
  }
  EXPECT_FALSE(IsOpen(fds[0]));
}

TEST(UniqueFdTest, ReleaseKeepsTheDescriptorOpenAndCloseReportsTheResult) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  UniqueFd reader(fds[0]);
  const int released = reader.Release();
  EXPECT_TRUE(IsOpen(released));
  close(released);
  UniqueFd writer(fds[1]);
  EXPECT_EQ(writer.Close(), 0);
  EXPECT_FALSE(IsOpen(fds[1]));
  // The first Close gave the number up, so nothing is closed twice.
  EXPECT_EQ(writer.Close(), 0);
}

}  // namespace
}  // namespace toz
