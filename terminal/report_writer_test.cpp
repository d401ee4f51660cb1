/*
 * Runs the report writer against real pipes and a pseudo-terminal and compares the bytes that come
 * out the other end. Reports go in through the writer over a descriptor output, and the tests read
 * them back with a poll that ends on silence or, for the large report, on a reader thread. The
 * terminal case also checks that typed keys are thrown away.
 */
#include "terminal/report_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "terminal/tty.h"

namespace toz {
namespace {

// Reads what is waiting on `fd`, waiting up to a generous deadline for it.
std::string ReadWaiting(int fd) {
  std::string bytes;
  pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
  // The first byte may take 5 seconds; after that, 50 ms of silence counts as the end, so text
  // arriving in pieces is still collected whole.
  while (poll(&entry, 1, bytes.empty() ? 5000 : 50) > 0) {
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) {
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

TEST(ReportWriterTest, WritesBytesStraightThroughAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const auto writer = MakeReportWriter(fds[0], fds[1], MakeDescriptorOutput(fds[1]));
  EXPECT_FALSE(writer->ConsoleIsTerminal());
  // The explicit length keeps the NUL and the x after it: 2 + 48 + 2 + 2 = 54 bytes. Without it
  // the string would stop at 52.
  const std::string row("\r\nOverflow in module RAZIZIZ  at address 0001:0002\r\n\0x", 54);
  writer->Write(row);
  EXPECT_EQ(ReadWaiting(fds[0]), row);
  close(fds[0]);
  close(fds[1]);
}

// A report far larger than the pipe holds, to a pipe left non-blocking and
// already full by whoever started the program: it arrives whole, after what
// the screen wrote before it, as the reader takes the bytes.
TEST(ReportWriterTest, DeliversAReportWholeToAFullNonBlockingPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  std::string filler;
  // Single bytes fill the pipe to the last one, until a write fails instead of blocking.
  while (write(fds[1], "f", 1) == 1) {
    filler += 'f';
  }
  auto output = MakeDescriptorOutput(fds[1]);
  output->Append("screen text");
  const auto writer = MakeReportWriter(fds[0], fds[1], output);
  std::string report;
  for (int i = 0; report.size() < 100000; ++i) {
    report += "report row " + std::to_string(i) + "\r\n";
  }
  std::string arrived;
  // The pipe is full, so something must drain it while Write runs. Only this thread touches
  // `arrived` until the join.
  std::thread reader([&] {
    // 11 is the length of "screen text".
    const std::size_t expected = filler.size() + 11 + report.size();
    char buffer[4096];
    while (arrived.size() < expected) {
      pollfd entry{.fd = fds[0], .events = POLLIN, .revents = 0};
      if (poll(&entry, 1, 10000) <= 0) {
        return;
      }
      const ssize_t count = read(fds[0], buffer, sizeof buffer);
      if (count <= 0) {
        return;
      }
      arrived.append(buffer, static_cast<std::size_t>(count));
    }
  });
  writer->Write(report);
  reader.join();
  EXPECT_EQ(arrived.size(), filler.size() + 11 + report.size());
  EXPECT_TRUE(arrived == filler + "screen text" + report);
  close(fds[0]);
  close(fds[1]);
}

// A write to a pipe nobody reads any more is ignored, not fatal.
TEST(ReportWriterTest, IgnoresAFailedWrite) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const auto writer = MakeReportWriter(fds[1], fds[1], MakeDescriptorOutput(fds[1]));
  // By default SIGPIPE would kill the test process; ignored, the write just fails with EPIPE.
  const auto previous = signal(SIGPIPE, SIG_IGN);
  writer->Write("lost");
  signal(SIGPIPE, previous);
  close(fds[1]);
}

TEST(ReportWriterTest, TerminalKeysAreDiscarded) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  // Raw mode makes keys readable without a newline, keeps "xyz" from being echoed to the master
  // ahead of the report, and leaves CR LF unchanged.
  cfmakeraw(&modes);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  const auto writer = MakeReportWriter(slave, slave, MakeDescriptorOutput(slave));
  EXPECT_TRUE(writer->ConsoleIsTerminal());

  ASSERT_EQ(write(master, "xyz", 3), 3);
  pollfd entry{.fd = slave, .events = POLLIN, .revents = 0};
  // The keys must have reached the slave first, or the discard would have nothing to prove.
  ASSERT_EQ(poll(&entry, 1, 5000), 1);
  writer->DiscardWaitingKeys();
  EXPECT_EQ(poll(&entry, 1, 0), 0) << "typed keys still waiting";

  writer->Write("\r\nPress any key to return to system");
  EXPECT_EQ(ReadWaiting(master), "\r\nPress any key to return to system");
  close(master);
  close(slave);
}

}  // namespace
}  // namespace toz
