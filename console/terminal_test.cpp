/*
 * Checks the terminal helpers against real kernel objects where it can: a pseudo-terminal and a
 * pipe for output processing, an unlinked temporary file for the output buffer. The raw mode test
 * needs no terminal, as it works on a plain termios value. The locale test changes LC_ALL for the
 * whole process and puts it back at its end.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace toz {
namespace {

TEST(RawModeTest, KeysArriveUnchangedAndOutputFlagsStay) {
  termios original{};
  original.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
  original.c_iflag = IXON | ICRNL | INLCR | IGNCR | ISTRIP | IUTF8;
  original.c_oflag = OPOST | ONLCR;
  original.c_cflag = CS7 | CREAD;
  original.c_cc[VMIN] = 1;
  termios raw = RawMode(original);
  // ECHOE is not among the flags that raw mode clears, so it shows that the other local flags pass
  // through; IUTF8 does the same for the input flags.
  EXPECT_EQ(raw.c_lflag, static_cast<tcflag_t>(ECHOE));
  EXPECT_EQ(raw.c_iflag, static_cast<tcflag_t>(IUTF8));
  EXPECT_EQ(raw.c_oflag, original.c_oflag);
  // The character size is a field of several bits, so CS7 has to be replaced by CS8, while CREAD
  // beside it stays.
  EXPECT_EQ(raw.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
  // With VMIN and VTIME both 0 a read returns at once, with 0 bytes when nothing was typed.
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

// Output processing goes off on a terminal and comes back with the flags it
// had; what is no terminal is left alone.
TEST(OutputProcessingTest, StopsOnATerminalAndComesBack) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(terminal, &before), 0);
  // Both flags are set here so that the test does not depend on the modes a new pseudo-terminal
  // starts with.
  before.c_oflag |= OPOST | ONLCR;
  ASSERT_EQ(tcsetattr(terminal, TCSANOW, &before), 0);

  std::optional<tcflag_t> saved = StopOutputProcessing(terminal);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, before.c_oflag);
  termios during{};
  ASSERT_EQ(tcgetattr(terminal, &during), 0);
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  // A second stop finds OPOST already off and returns none, so a caller cannot take the
  // switched-off flags for the ones to restore.
  EXPECT_FALSE(StopOutputProcessing(terminal).has_value());

  RestoreOutputFlags(terminal, *saved);
  termios after{};
  ASSERT_EQ(tcgetattr(terminal, &after), 0);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_FALSE(StopOutputProcessing(pipeFds[1]).has_value());
  for (int fd : {terminal, master, pipeFds[0], pipeFds[1]}) {
    close(fd);
  }
}

TEST(LocaleIsUtf8Test, FollowsTheEnvironment) {
  const char* saved = getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string old = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_TRUE(LocaleIsUtf8());
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(LocaleIsUtf8());
  if (saved != nullptr) {
    setenv("LC_ALL", old.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

// On a regular file every write but the last ends on a page of the file,
// counted from where the file stood; the bytes arrive whole and in order.
TEST(OutputBufferTest, WritesToAFileEndOnItsPages) {
  char name[] = "/tmp/toz-output-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  // Four bytes ahead of the buffer's own put its start off a page boundary, so counting pages from
  // the buffer's first byte would fail.
  ASSERT_EQ(write(fd, "head", 4), 4);
  std::string expected = "head";
  {
    OutputBuffer out(fd);
    for (int piece = 0; piece < 5; ++piece) {
      const std::string bytes(OutputBuffer::kFlushSize + 1000 * piece,
                              static_cast<char>('a' + piece));
      out.Pending() += bytes;
      expected += bytes;
      out.FlushIfFull();
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR) % static_cast<off_t>(OutputBuffer::kFilePage), 0);
      EXPECT_LT(out.Pending().size(), OutputBuffer::kFilePage);
    }
    out.Flush();
  }
  // One byte more than expected, so that surplus bytes in the file would show in the count that
  // pread returns.
  std::string written(expected.size() + 1, '\0');
  EXPECT_EQ(pread(fd, written.data(), written.size(), 0), static_cast<ssize_t>(expected.size()));
  written.resize(expected.size());
  EXPECT_EQ(written, expected);
  close(fd);
}

}  // namespace
}  // namespace toz
