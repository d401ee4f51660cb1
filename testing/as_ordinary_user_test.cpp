#include "testing/as_ordinary_user.h"

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "testing/temp_dir.h"

namespace toz::testing {
namespace {

TEST(AsOrdinaryUserTest, PermissionsApplyInsideTheCheck) {
  const TempDir work;
  const std::string secret = work.Write("secret.doc", "x");
  chmod(secret.c_str(), 0);
  bool ran = false;
  AsOrdinaryUser(work.path(), [&] {
    ran = true;
    EXPECT_NE(geteuid(), 0U);
    EXPECT_NE(getegid(), 0U);
    // The tree is the user's own, the file in it unreadable.
    EXPECT_EQ(access(work.path().c_str(), R_OK | W_OK | X_OK), 0);
    EXPECT_EQ(open(secret.c_str(), O_RDONLY), -1);
    EXPECT_EQ(errno, EACCES);
  });
  // As root the check ran in a child, whose memory is its own.
  EXPECT_EQ(ran, geteuid() != 0);
}

TEST(AsOrdinaryUserTest, FailuresInsideTheCheckFailTheTest) {
  EXPECT_NONFATAL_FAILURE(AsOrdinaryUser("", [] { ADD_FAILURE() << "seen inside"; }),
                          "seen inside");
  EXPECT_NONFATAL_FAILURE(AsOrdinaryUser("", [] { ASSERT_EQ(1, 2) << "a fatal one"; }),
                          "a fatal one");
  if (geteuid() == 0) {
    EXPECT_NONFATAL_FAILURE(AsOrdinaryUser("", [] { throw std::runtime_error("thrown inside"); }),
                            "thrown inside");
  }
}

}  // namespace
}  // namespace toz::testing
