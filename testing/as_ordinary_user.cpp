/*
 * Runs a check without root's powers by forking a child that drops to another user, and brings its
 * failures back as text through a pipe. The parent gives away the tree and opens the pipe before
 * the fork, then reads to the end of the pipe and only afterwards collects the child. Failure
 * text, an abnormal end or a non-zero exit status fails the calling test.
 */
#include "testing/as_ordinary_user.h"

#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string_view>

#include "posix/unique_fd.h"

namespace toz::testing {
namespace {

// Debian's nobody, also where the password database has no entry for it.
constexpr uid_t kNobodyFallback = 65534;

struct OrdinaryUser {
  uid_t uid = kNobodyFallback;
  gid_t gid = kNobodyFallback;
};

OrdinaryUser Nobody() {
  OrdinaryUser user;
  // The entry lies in storage owned by the C library that later lookups may overwrite, so the ids
  // are copied out.
  if (const passwd* entry = getpwnam("nobody"); entry != nullptr) {
    user.uid = entry->pw_uid;
    user.gid = entry->pw_gid;
  }
  return user;
}

void GiveTree(const std::string& root, const OrdinaryUser& user) {
  namespace fs = std::filesystem;
  // The directory iterator would throw on an empty path.
  if (root.empty()) {
    return;
  }
  // The iterator yields what is below the root, not the root itself. lchown changes a symbolic
  // link rather than the file it points to.
  lchown(root.c_str(), user.uid, user.gid);
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    lchown(entry.path().c_str(), user.uid, user.gid);
  }
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    // A pipe may take part of the text; the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// In the child: drops to `user`, runs the check with its failures caught,
// writes them to `report` and ends with 0 when there were none.
[[noreturn]] void RunInChild(const OrdinaryUser& user,
                             const std::function<void()>& check,
                             int report) {
  std::string failures;
  // The user goes last: once root is given up, groups and group can no longer be changed. If a
  // step fails, the check is not run.
  if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) {
    failures = "could not become the user nobody\n";
  } else {
    ::testing::TestPartResultArray results;
    {
      // The inner block ends the interception before the results are read. Failures raised on
      // other threads are not collected.
      const ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      // An exception must not unwind into the child's copy of the calling test.
      try {
        check();
      } catch (const std::exception& error) {
        failures += std::string("exception: ") + error.what() + "\n";
      } catch (...) {
        failures += "an exception that is not a std::exception\n";
      }
    }
    for (int i = 0; i < results.size(); ++i) {
      const ::testing::TestPartResult& result = results.GetTestPartResult(i);
      if (result.failed()) {
        failures += std::string(result.file_name() != nullptr ? result.file_name() : "?") + ":" +
                    std::to_string(result.line_number()) + ": " + result.message() + "\n";
      }
    }
  }
  WriteAll(report, failures);
  // _exit: the test's own objects (its temporary directories) belong to the
  // parent and must not be destroyed here.
  _exit(failures.empty() ? 0 : 1);
}

}  // namespace

void AsOrdinaryUser(const std::string& ownTree, const std::function<void()>& check) {
  if (geteuid() != 0) {
    check();
    return;
  }
  const OrdinaryUser user = Nobody();
  // Done before the fork, while still root: nobody could not take over the files itself.
  GiveTree(ownTree, user);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  UniqueFd reading(ends[0]);
  UniqueFd writing(ends[1]);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    reading.Reset();
    RunInChild(user, check, writing.Get());
  }
  // While the parent holds a writing end, read would never see the end of the pipe.
  writing.Reset();
  std::string failures;
  char buffer[4096];
  for (;;) {
    // Reading comes before waitpid, since a report larger than the pipe's buffer would block the
    // child while the parent waited for it.
    const ssize_t got = read(reading.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    failures.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // One failure for the whole check, with every failure seen inside it.
  if (!failures.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // This is the raw wait status: exit code 1 shows as 256.
    ADD_FAILURE() << "the check as the user nobody failed (wait status " << status << "):\n"
                  << failures;
  }
}

}  // namespace toz::testing
