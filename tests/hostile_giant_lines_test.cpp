// Help files with one giant line. A line of more than 32,766 bytes ends the
// program with code 5 after the lines before it, whatever the file's size,
// and memory stays small; NUL bytes are dropped and never fill a line.
//
// The giant part is 64 MiB; TOZ_HOSTILE_GIANT=1 in the environment makes it
// 1 GiB (about 1 GiB of disk for the duration of a case, and some seconds).
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

off_t GiantSize() {
  const char* giant = std::getenv("TOZ_HOSTILE_GIANT");
  return giant != nullptr && std::string(giant) == "1" ? off_t{1} << 30 : off_t{64} << 20;
}

// Writes "first" CR LF and then `size` bytes of `fill`, in big blocks; a
// NUL fill leaves the file sparse.
void WriteGiantFile(const std::string& path, char fill, off_t size) {
  OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
  const std::string first = "first\r\n";
  ASSERT_EQ(write(file.fd(), first.data(), first.size()), static_cast<ssize_t>(first.size()));
  if (fill == '\0') {
    ASSERT_EQ(ftruncate(file.fd(), static_cast<off_t>(first.size()) + size), 0);
    return;
  }
  const std::string block(1 << 20, fill);
  for (off_t written = 0; written < size; written += static_cast<off_t>(block.size())) {
    ASSERT_EQ(write(file.fd(), block.data(), block.size()), static_cast<ssize_t>(block.size()));
  }
}

struct RunResult {
  std::string output;
  int exitStatus = -1;
  long peakRssKib = 0;
};

// The program in `directory` with the answers `keys` from a file and its
// output to a file, so that the peak memory is that of the program alone.
RunResult RunFromFiles(const TempDir& temp, const std::string& directory, const std::string& keys) {
  RunResult result;
  OpenFile input(temp.Write("keys", keys), O_RDONLY);
  const std::string outputPath = temp.path() + "/output";
  {
    OpenFile output(outputPath, O_WRONLY | O_CREAT | O_TRUNC);
    Child child(input.fd(), output.fd(), directory, CleanEnvironment());
    EXPECT_TRUE(child.Wait(60s)) << "the program did not end";
    result.exitStatus = child.ExitStatus();
    result.peakRssKib = child.PeakRssKib();
  }
  OpenFile output(outputPath, O_RDONLY);
  ReadToEnd(output.fd(), result.output);
  return result;
}

TEST(HostileGiantLineTest, EndsWithCode5OrDropsNulsInBoundedMemory) {
  TempDir temp;
  const std::string small = temp.MakeDir("small");
  temp.Write("small/toz64.doc", "first\r\nsecond\r\n");
  const long baselineKib = RunFromFiles(temp, small, "2kq").peakRssKib;

  const std::string big = temp.MakeDir("big");
  const struct {
    const char* name;
    char fill;
    std::string shown;  // after the menu's echo
  } cases[] = {
      {"a line of x without a CR", 'x', "first\r\n" + ErrorRow(5)},
      {"LF only: one line", '\n', "first\r\n" + ErrorRow(5)},
      {"NUL only: an empty line", '\0', "first\r\n\r\n" + kPause + kQuit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGiantFile(big + "/toz64.doc", c.fill, GiantSize());
    const RunResult result = RunFromFiles(temp, big, "2ckq");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(SameBytes(result.output, kMenu + "2\r\n" + c.shown));
    // A fault catcher, not a benchmark: holding the giant line, or the
    // file, would take 64 MiB at least.
    EXPECT_LT(result.peakRssKib, baselineKib + 16 * 1024) << "baseline " << baselineKib << " KiB";
  }
}

// The limit itself: 32,766 bytes are a line, one more is code 5; NULs and
// the line end do not count, LFs do.
TEST(HostileGiantLineTest, LongestLine) {
  std::string withNuls;
  for (int i = 0; i < 32766; ++i) {
    withNuls += std::string("x\0", 2);
  }
  // A CR right after an LF stays in the line, so these lines end in "x".
  const std::string lfs = std::string(32765, '\n') + "x";
  std::string lfsShown;
  for (int i = 0; i < 32765; ++i) {
    lfsShown += "\r\n";
  }
  const struct {
    const char* name;
    std::string line;
    std::string shown;  // in place of the line and what follows
  } cases[] = {
      {"32,766 bytes", std::string(32766, 'x'),
       std::string(32766, 'x') + "\r\nnext\r\n" + kPause + kQuit},
      {"32,767 bytes", std::string(32767, 'x'), ErrorRow(5)},
      {"32,766 bytes, a NUL after each", withNuls,
       std::string(32766, 'x') + "\r\nnext\r\n" + kPause + kQuit},
      {"32,765 LFs and x", lfs, lfsShown + "x\r\nnext\r\n" + kPause + kQuit},
      {"32,766 LFs and x", "\n" + lfs, ErrorRow(5)},
  };
  TempDir temp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp.Write("toz64.doc", "first\r\n" + c.line + "\r\nnext\r\n");
    const testing::RedirectedOptions options = Redirected(temp.path(), "2ckq");
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(SameBytes(result.output, kMenu + "2\r\nfirst\r\n" + c.shown));
  }
}

TEST(HostileGiantLineTest, TerminalShowsTheErrorRowAndIsGivenBack) {
  const termios before = FreshModes();
  TempDir temp;
  WriteGiantFile(temp.path() + "/toz64.doc", 'x', GiantSize());
  PtySession session(InTerminal(temp.path()));
  ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
  session.SendKeys("2");
  ASSERT_TRUE(session.WaitForExit(60s)) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  EXPECT_EQ(session.RowText(13), "first");
  EXPECT_EQ(session.RowText(14), "Help utility error 5");
  EXPECT_EQ(session.CellAt(14, 1).pcForeground, 15);
  EXPECT_EQ(session.RowText(15), "Exiting to system..");
  EXPECT_EQ(session.CellAt(15, 1).pcForeground, 7);
  ExpectTerminalGivenBack(session, before);
}

}  // namespace
}  // namespace toz::hostile
