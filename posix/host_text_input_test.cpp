/*
 * Runs HostTextInput on real files in a temporary tree, with errors checked as codes. The fixture
 * builds the same chain as a run: PosixDirectories feeds one DosView, which both the file system
 * and the text input go through. A test writes a host file, names it through DosPath, opens it and
 * then reads to the end or expects a code. The pipe test at the end leaves the fixture out and
 * drives DescriptorSource and LineReader directly.
 */
#include "posix/host_text_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "files/dos_view.h"
#include "files/host_file_system.h"
#include "files/line_reader.h"
#include "posix/descriptor_source.h"
#include "posix/posix_directories.h"
#include "posix/unique_fd.h"
#include "testing/as_ordinary_user.h"
#include "testing/code_of.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

class HostTextInputTest : public ::testing::Test {
 protected:
  // The DOS path of a file of the tree.
  std::string DosPath(std::string_view relativePath) {
    // Only the tree's own path is shortened. The relative part goes in as written, so a test can
    // put wildcards, a missing name or a trailing backslash there.
    return fileSystem_.ShortenPath(tree_.path()) + "\\" + std::string(relativePath);
  }
  // An open that succeeds stays open in input_, and the next one would then meet kFileAlreadyOpen.
  ErrorCode OpenCode(std::string_view path) {
    return testing::CodeOf([&] { input_.OpenForInput(path); });
  }
  // Asks for the end before each read, because a read at the end raises an error. The file is left
  // open.
  std::vector<std::string> ReadAll() {
    std::vector<std::string> lines;
    while (!input_.AtEndOfFile()) {
      lines.push_back(input_.ReadLine());
    }
    return lines;
  }

  // The order matters: each later object is built on a reference to an earlier one, and
  // destruction in reverse keeps those references valid.
  testing::TempDir tree_;
  PosixDirectories host_;
  DosView view_{host_};
  HostFileSystem fileSystem_{view_};
  HostTextInput input_{view_};
};

TEST_F(HostTextInputTest, ReadsAFileLineByLine) {
  // The literal is split because \x1aC would be read as one longer hex escape. The 1A byte ends
  // the text, so C is never returned.
  tree_.Write("Toz64.Doc",
              "A\r\nB\r\n\x1a"
              "C");
  input_.OpenForInput(DosPath("toz64.doc"));
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"A", "B"}));
  // The file is still open at its end, hence this code and not the one for no open file.
  EXPECT_EQ(testing::CodeOf([&] { input_.ReadLine(); }), ErrorCode::kInputPastEndOfFile);
}

TEST_F(HostTextInputTest, ReadsLinesAcrossManyBlocks) {
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; i < 20000; ++i) {
    // The dots vary the lengths from 6 to 26 characters, so line ends fall at shifting offsets and
    // some pairs of CR and LF may straddle two blocks.
    expected.push_back("line " + std::to_string(i) +
                       std::string(static_cast<std::size_t>(i % 17), '.'));
    bytes += expected.back() + "\r\n";
  }
  tree_.Write("big.doc", bytes);
  input_.OpenForInput(DosPath("big.doc"));
  EXPECT_EQ(ReadAll(), expected);
}

TEST_F(HostTextInputTest, OpenFailures) {
  tree_.Write("toz64.doc", "x");
  tree_.MakeDir("subdir");
  struct Case {
    std::string path;
    ErrorCode code;
  };
  // The empty path is refused before any lookup and the two wildcard paths before the open. For
  // subdir the host's stat succeeds, and it is the check for a regular file that refuses it.
  const Case cases[] = {
      {"", ErrorCode::kBadFileNameOrNumber},
      {DosPath("missing.doc"), ErrorCode::kFileNotFound},
      {DosPath("nosuch\\toz64.doc"), ErrorCode::kPathNotFound},
      {DosPath("toz64.doc\\toz64.doc"), ErrorCode::kPathNotFound},
      {DosPath("subdir"), ErrorCode::kPathFileAccessError},
      {DosPath("subdir\\"), ErrorCode::kPathFileAccessError},
      {DosPath("toz*.doc"), ErrorCode::kBadFileName},
      {DosPath("toz64.do?"), ErrorCode::kBadFileName},
      {DosPath("a+b.doc"), ErrorCode::kBadFileName},
      {"Q:\\toz64.doc", ErrorCode::kDeviceUnavailable},
      {"\\\\server\\share\\toz64.doc", ErrorCode::kPathNotFound},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(OpenCode(row.path), row.code);
  }
  // None of the failed opens left a file behind, so both reads raise the code for no open file.
  EXPECT_EQ(testing::CodeOf([&] { input_.AtEndOfFile(); }), ErrorCode::kBadFileNameOrNumber);
  EXPECT_EQ(testing::CodeOf([&] { input_.ReadLine(); }), ErrorCode::kBadFileNameOrNumber);
}

// Opening never blocks: a FIFO with no writer, or a device, is refused at once.
TEST_F(HostTextInputTest, FifoAndDeviceAreRefusedWithoutHanging) {
  // A plain read-only open of a FIFO waits for a writer. The stat before the open refuses it
  // without opening it.
  tree_.MakeFifo("tozform.doc");
  EXPECT_EQ(OpenCode(DosPath("tozform.doc")), ErrorCode::kPathFileAccessError);
  // The root of C: is "/", so this path reaches the host's null device.
  EXPECT_EQ(OpenCode("C:\\DEV\\NULL"), ErrorCode::kPathFileAccessError);
  EXPECT_EQ(OpenCode(DosPath("missing")), ErrorCode::kFileNotFound);
}

TEST_F(HostTextInputTest, SecondOpenNeedsCloseAllFiles) {
  tree_.Write("toz64.doc", "A\r\nB\r\n");
  input_.OpenForInput(DosPath("toz64.doc"));
  EXPECT_EQ(input_.ReadLine(), "A");
  // The refusal does not depend on the path: one file can be open at a time, even if the same one
  // is asked for again.
  EXPECT_EQ(OpenCode(DosPath("toz64.doc")), ErrorCode::kFileAlreadyOpen);
  input_.CloseAllFiles();
  EXPECT_EQ(testing::CodeOf([&] { input_.AtEndOfFile(); }), ErrorCode::kBadFileNameOrNumber);
  input_.OpenForInput(DosPath("toz64.doc"));
  // A new open starts at the first line again, although A was already read before the close.
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"A", "B"}));
  input_.CloseAllFiles();
  input_.CloseAllFiles();  // nothing open: nothing to do
}

TEST_F(HostTextInputTest, ReadOnlyAndLinkedFilesRead) {
  const std::string file = tree_.Write("toz64.doc", "read only\r\n");
  chmod(file.c_str(), 0444);
  // stat follows the link, so the check for a regular file sees the target.
  tree_.MakeSymlink("tozform.doc", file);
  for (std::string_view name : {"toz64.doc", "tozform.doc"}) {
    SCOPED_TRACE(std::string(name));
    input_.OpenForInput(DosPath(name));
    EXPECT_EQ(ReadAll(), std::vector<std::string>{"read only"});
    input_.CloseAllFiles();
  }
}

// The link's own name exists in the directory, but following it ends at nothing, which counts as a
// missing file.
TEST_F(HostTextInputTest, DanglingLinkIsAMissingFile) {
  tree_.MakeSymlink("tozform.doc", "nowhere");
  EXPECT_EQ(OpenCode(DosPath("tozform.doc")), ErrorCode::kFileNotFound);
}

TEST_F(HostTextInputTest, OverlongLineFails) {
  // One character over the limit with no line end. The open succeeds, and the length is only
  // noticed by the read.
  tree_.Write("long.doc", std::string(LineReader::kMaxLineLength + 1, 'x'));
  input_.OpenForInput(DosPath("long.doc"));
  EXPECT_EQ(testing::CodeOf([&] { input_.ReadLine(); }), ErrorCode::kIllegalFunctionCall);
}

// Permissions do not stop the superuser: as root the checks run as nobody.
TEST_F(HostTextInputTest, RefusedAccess) {
  testing::AsOrdinaryUser(tree_.path(), [&] {
    // Mode 0 on the file does not stop stat, which needs only search permission on the
    // directories; the open itself is refused.
    chmod(tree_.Write("secret.doc", "x").c_str(), 0);
    EXPECT_EQ(OpenCode(DosPath("secret.doc")), ErrorCode::kPathFileAccessError);
    const std::string closed = tree_.MakeDir("closed");
    tree_.Write("closed/x.doc", "x");
    chmod(closed.c_str(), 0);
    EXPECT_EQ(OpenCode(DosPath("closed\\x.doc")), ErrorCode::kPathFileAccessError);
    // The search answers with an empty name where the open raises an error.
    EXPECT_EQ(fileSystem_.FindFirstFile(DosPath("closed\\x.doc")), "");
    // Searched but not read: a plain name is still found and opened.
    chmod(closed.c_str(), 0100);
    EXPECT_EQ(fileSystem_.FindFirstFile(DosPath("closed\\x.doc")), "X.DOC");
    // Mode 0100 lets the owner reach a known name but not list the directory, and a pattern can
    // only be matched against a listing.
    EXPECT_EQ(fileSystem_.FindFirstFile(DosPath("closed\\*.doc")), "");
    input_.OpenForInput(DosPath("closed\\x.doc"));
    EXPECT_EQ(ReadAll(), std::vector<std::string>{"x"});
    // Gives back full access, so that the directory can be listed and emptied again.
    chmod(closed.c_str(), 0700);
  });
}

// The help file stays non-blocking while it is read, so that a file that
// passes for a regular one but would wait cannot hang the program.
TEST_F(HostTextInputTest, OpenFileStaysNonBlocking) {
  // The links in /proc/self/fd show resolved paths, so a temporary directory reached through a
  // link would not match without canonical.
  const std::string file = std::filesystem::canonical(tree_.Write("toz64.doc", "A\r\n"));
  input_.OpenForInput(DosPath("toz64.doc"));
  int flags = -1;
  for (const auto& link : std::filesystem::directory_iterator("/proc/self/fd")) {
    // An entry that cannot be read is passed over instead of throwing.
    std::error_code error;
    if (std::filesystem::read_symlink(link.path(), error) == file) {
      flags = fcntl(std::stoi(link.path().filename().string()), F_GETFL);
    }
  }
  // Must stop the test here: -1 means no descriptor matched, and since it has every bit set, the
  // next check would pass on it.
  ASSERT_GE(flags, 0);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  EXPECT_EQ(ReadAll(), std::vector<std::string>{"A"});
}

// A descriptor that has nothing to give yet, as a kernel log that passes for
// a regular file: a read that would wait fails with 57 instead of hanging.
TEST(DescriptorSourceTest, ReadThatWouldWaitIsADeviceFault) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  const UniqueFd reading(ends[0]);
  UniqueFd writing(ends[1]);
  // The source gets the bare number; the UniqueFd above stays the owner and must outlive it.
  DescriptorSource source(reading.Get());
  LineReader reader(source);
  const auto atEndCode = [&] { return testing::CodeOf([&] { reader.AtEnd(); }); };
  EXPECT_EQ(atEndCode(), ErrorCode::kDeviceIoError);
  ASSERT_EQ(write(writing.Get(), "A\r\n", 3), 3);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "A");
  EXPECT_EQ(atEndCode(), ErrorCode::kDeviceIoError);
  // Closing the only write end turns "nothing yet" into a true end of file: the read now returns 0
  // instead of failing with EAGAIN.
  writing.Reset();
  EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
}  // namespace toz
