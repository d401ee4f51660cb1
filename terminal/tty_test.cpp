#include "terminal/tty.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/plain_screen.h"
#include "terminal/host_locale.h"

namespace toz {
namespace {

TEST(RawModeTest, KeysArriveUnchangedAndOutputFlagsStay) {
  termios original{};
  original.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
  original.c_iflag = IXON | ICRNL | INLCR | IGNCR | ISTRIP | IUTF8;
  original.c_oflag = OPOST | ONLCR;
  original.c_cflag = CS7 | CREAD;
  original.c_cc[VMIN] = 1;
  original.c_cc[VINTR] = 3;
  original.c_cc[VQUIT] = 0x1c;
  original.c_cc[VSUSP] = 0x1a;
  termios raw = RawMode(original);
  // The suspend character stops the program; Ctrl-C and Ctrl-\ are keys.
  EXPECT_EQ(raw.c_lflag, static_cast<tcflag_t>(ISIG | NOFLSH | ECHOE));
  EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
  EXPECT_EQ(raw.c_cc[VSUSP], 0x1a);
  EXPECT_EQ(raw.c_iflag, static_cast<tcflag_t>(IUTF8));
  EXPECT_EQ(raw.c_oflag, original.c_oflag);
  EXPECT_EQ(raw.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

// The size a terminal reports, each side cut to the largest the screen
// keeps; a size of 0 is no size.
TEST(WindowSizeTest, IsTheTerminalsUpToTheLargestScreen) {
  const struct {
    unsigned short columns;
    unsigned short rows;
    int expectedColumns;
    int expectedRows;
  } cases[] = {
      {80, 25, 80, 25},
      {4096, 4096, 4096, 4096},
      {65535, 65535, kLargestScreenSide, kLargestScreenSide},
      {5000, 30, kLargestScreenSide, 30},
      {132, 4097, 132, kLargestScreenSide},
      {0, 0, 80, 25},
  };
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    winsize size{};
    size.ws_col = c.columns;
    size.ws_row = c.rows;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    const WindowSize learnt = TerminalSize(slave);
    EXPECT_EQ(learnt.columns, c.expectedColumns);
    EXPECT_EQ(learnt.rows, c.expectedRows);
  }
  close(slave);
  close(master);
}

TEST(RawModeTest, OutputProcessingGoesOffAndNothingElse) {
  termios modes{};
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ECHO;
  termios changed = WithoutOutputProcessing(modes);
  EXPECT_EQ(changed.c_oflag, static_cast<tcflag_t>(ONLCR));
  EXPECT_EQ(changed.c_lflag, modes.c_lflag);
}

// On a regular file every write but the last ends on a page of the file,
// counted from where the file stood; the bytes arrive whole and in order.
TEST(OutputBufferTest, WritesToAFileEndOnItsPages) {
  char name[] = "/tmp/toz-output-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  unlink(name);
  ASSERT_EQ(write(fd, "head", 4), 4);
  std::string expected = "head";
  {
    const auto out = MakeDescriptorOutput(fd);
    for (int piece = 0; piece < 5; ++piece) {
      const std::string bytes(OutputBuffer::kFlushSize + 1000 * piece,
                              static_cast<char>('a' + piece));
      out->Append(bytes);
      expected += bytes;
      out->FlushIfFull();
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR) % static_cast<off_t>(OutputBuffer::kFilePage), 0);
      EXPECT_LT(out->Pending().size(), OutputBuffer::kFilePage);
    }
    out->Flush();
  }
  std::string written(expected.size() + 1, '\0');
  EXPECT_EQ(pread(fd, written.data(), written.size(), 0), static_cast<ssize_t>(expected.size()));
  written.resize(expected.size());
  EXPECT_EQ(written, expected);
  close(fd);
}

TEST(HostLocaleTest, FollowsTheEnvironment) {
  const char* saved = getenv("LC_ALL");
  const std::string old = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_TRUE(ReadHostLocale().utf8);
  EXPECT_EQ(ReadHostLocale().Codeset(), InputCodeset::kUtf8);
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(ReadHostLocale().utf8);
  EXPECT_EQ(ReadHostLocale().Codeset(), InputCodeset::kLatin1);
  if (saved != nullptr) {
    setenv("LC_ALL", old.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

TEST(DescriptorOutputTest, FullNonBlockingOutputLosesNothing) {
  // Standard output left non-blocking by the caller, and a reader that
  // looks away for a while: a full pipe means waiting, not dropping text.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  std::size_t received = 0;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the reader is busy
    char chunk[512];
    ssize_t got;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) {
      received += static_cast<std::size_t>(got);
      std::this_thread::sleep_for(std::chrono::microseconds(20));  // a slow reader
    }
  });
  constexpr int kLines = 20000;
  {
    PlainScreen screen(MakeDescriptorOutput(fds[1]), 80);
    for (int i = 0; i < kLines; ++i) {
      screen.PrintLine(std::string(70, 'z'));
    }
    screen.Flush();
  }
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(received, static_cast<std::size_t>(kLines) * 72);
}

TEST(DescriptorOutputTest, OutputWhoseReaderLeftIsIgnored) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  close(fds[0]);
  // The program ignores SIGPIPE from its start; so does this test.
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  {
    PlainScreen screen(MakeDescriptorOutput(fds[1]), 80);
    for (int i = 0; i < 2000; ++i) {
      screen.PrintLine(std::string(70, 'z'));  // each flush fails with EPIPE
    }
    screen.Flush();
  }
  signal(SIGPIPE, previous);
  close(fds[1]);
}

}  // namespace
}  // namespace toz
