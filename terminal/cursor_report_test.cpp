#include "terminal/cursor_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "testing/asked_terminal.h"

namespace toz {
namespace {

using testing::AskedTerminal;

TEST(CursorReportTest, FindsTheFirstReportAmongKeys) {
  struct ReportCase {
    const char* name;
    std::string bytes;
    bool found;
    int row;
    int column;
    // The offset of the report's ESC, while end is one past its R: in "after keys" the report
    // fills bytes 5 to 11, which gives 5 and 12.
    std::size_t start;
    std::size_t end;
  } const cases[] = {
      {"alone", "\x1b[24;1R", true, 24, 1, 0, 7},
      {"after keys", "ab\x1b[A\x1b[5;17Rc", true, 5, 17, 5, 12},
      {"incomplete", "\x1b[5;1", false, 0, 0, 0, 0},
      {"not a report", "\x1b[5~\x1b[;R", false, 0, 0, 0, 0},
      {"the first of two", "\x1b[3;4R\x1b[6;7R", true, 3, 4, 0, 6},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto report = FindCursorReport(c.bytes);
    ASSERT_EQ(report.has_value(), c.found);
    if (report) {
      EXPECT_EQ(report->position.row, c.row);
      EXPECT_EQ(report->position.column, c.column);
      EXPECT_EQ(report->start, c.start);
      EXPECT_EQ(report->end, c.end);
    }
  }
}

TEST(CursorReportTest, KeysAroundTheAnswerAreKeptInOrder) {
  int toTerminal[2];
  int fromTerminal[2];
  ASSERT_EQ(pipe(toTerminal), 0);
  ASSERT_EQ(pipe(fromTerminal), 0);
  std::string answer = "x\x1b[OP\x1b[7;9Ry";
  ASSERT_EQ(write(fromTerminal[1], answer.data(), answer.size()),
            static_cast<ssize_t>(answer.size()));
  std::string typedAhead;
  auto position =
      AskCursorPosition(fromTerminal[0], toTerminal[1], std::chrono::seconds(5), typedAhead);
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(position->row, 7);
  EXPECT_EQ(position->column, 9);
  // The report is cut out and the bytes on both sides of it are joined.
  EXPECT_EQ(typedAhead, "x\x1b[OPy");
  // Zero-filled and larger than the question: the four bytes read stay terminated for std::string,
  // and a longer question would show in the count.
  char asked[8] = {};
  EXPECT_EQ(read(toTerminal[0], asked, sizeof asked), 4);
  EXPECT_EQ(std::string(asked), "\x1b[6n");
  for (int fd : {toTerminal[0], toTerminal[1], fromTerminal[0], fromTerminal[1]}) {
    close(fd);
  }
}

TEST(CursorReportTest, NoAnswerGivesNothingAndKeepsTheKeys) {
  int toTerminal[2];
  int fromTerminal[2];
  ASSERT_EQ(pipe(toTerminal), 0);
  ASSERT_EQ(pipe(fromTerminal), 0);
  ASSERT_EQ(write(fromTerminal[1], "q", 1), 1);
  std::string typedAhead;
  // The write end stays open, so the input does not end and only the time-out can finish the call.
  EXPECT_FALSE(
      AskCursorPosition(fromTerminal[0], toTerminal[1], std::chrono::milliseconds(50), typedAhead));
  EXPECT_EQ(typedAhead, "q");
  for (int fd : {toTerminal[0], toTerminal[1], fromTerminal[0], fromTerminal[1]}) {
    close(fd);
  }
}

// A report is found with the same offsets however the bytes are split into
// pieces.
TEST(CursorReportTest, FoundAcrossPieces) {
  // The unfinished ESC [ 1 is given up when the next ESC comes, so the report starts at 4 and not
  // at 1.
  const std::string bytes = "a\x1b[1\x1b[12;345Rb";
  // The ends matter too: at 0 the first piece is empty, and from 13 on it already holds the R.
  // Offsets count from the first byte scanned, so a cut at 6 still gives start 4.
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    SCOPED_TRACE(at);
    CursorReportScanner scanner;
    std::optional<CursorReport> report = scanner.Scan(std::string_view(bytes).substr(0, at));
    if (!report) {
      report = scanner.Scan(std::string_view(bytes).substr(at));
    }
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->position.row, 12);
    EXPECT_EQ(report->position.column, 345);
    EXPECT_EQ(report->start, 4u);
    EXPECT_EQ(report->end, 13u);
  }
  EXPECT_FALSE(FindCursorReport("\x1b[1234567;1R"));
}

// Keys that keep arriving do not hold the question open past its time-out:
// with a clock that moves 10 ms at each look, a full pipe of ESC is read only
// until the deadline, and the rest stays for the keyboard.
TEST(CursorReportTest, TheTimeOutHoldsWhileKeysKeepComing) {
  AskedTerminal terminal;
  // A full pipe must make write fail, which ends the loop below, instead of blocking the test.
  fcntl(terminal.fromTerminal[1], F_SETFL, O_NONBLOCK);
  std::string flood;
  for (;;) {
    const std::string piece(4096, '\x1b');
    const ssize_t written = write(terminal.fromTerminal[1], piece.data(), piece.size());
    if (written <= 0) {
      break;
    }
    // The last write may be partial, so only what the pipe took is counted.
    flood.append(piece, 0, static_cast<std::size_t>(written));
  }
  auto time = std::chrono::steady_clock::time_point();
  const auto clock = [&time] { return time += std::chrono::milliseconds(10); };
  std::string typedAhead;
  EXPECT_FALSE(AskCursorPosition(terminal.fromTerminal[0], terminal.toTerminal[1],
                                 std::chrono::milliseconds(50), typedAhead, clock));
  EXPECT_GT(typedAhead.size(), 0u);
  EXPECT_LT(typedAhead.size(), flood.size());
  EXPECT_EQ(typedAhead.find_first_not_of('\x1b'), std::string::npos);
}

// Far more keys than one read takes, then the answer: the keys stay typed
// ahead in order, with what followed the answer.
TEST(CursorReportTest, KeysBeforeALateAnswerStayInOrder) {
  AskedTerminal terminal;
  std::string keys;
  for (int i = 0; i < 4000; ++i) {
    // Each piece is the beginning of a report that the next ESC breaks off. The 4000 pieces make
    // 16000 bytes, and the last, ESC [ 9 ;, must not run into the real answer.
    keys += "\x1b[" + std::to_string(i % 10) + ";";
  }
  terminal.Type(keys + "\x1b[3;4Rz");
  std::string typedAhead;
  const auto position = AskCursorPosition(terminal.fromTerminal[0], terminal.toTerminal[1],
                                          std::chrono::seconds(5), typedAhead);
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(position->row, 3);
  EXPECT_EQ(position->column, 4);
  EXPECT_EQ(typedAhead, keys + "z");
}

// The monotonic clock `ms` milliseconds from now.
timespec MonotonicIn(long ms) {
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  at.tv_nsec += ms * 1000000L;
  at.tv_sec += at.tv_nsec / 1000000000L;
  at.tv_nsec %= 1000000000L;
  return at;
}

// An answer that comes after the program stopped waiting for it is dropped
// up to the end of its cursor report (the background's answer before it
// included) and no further: what follows stays to be read. Without a report
// the drop ends at the deadline.
TEST(CursorReportTest, AnswerDroppedUpToTheReportOrTheDeadline) {
  AskedTerminal terminal;
  terminal.Type("k\x1b]11;rgb:0000/0000/0000\x1b\\\x1b[1\x1b[12;34Rxy");
  DiscardUntilCursorReport(terminal.fromTerminal[0], MonotonicIn(5000));
  char rest[8] = {};
  EXPECT_EQ(read(terminal.fromTerminal[0], rest, sizeof rest), 2);
  EXPECT_EQ(std::string(rest), "xy");

  terminal.Type("\x1b[12;34");
  const auto start = std::chrono::steady_clock::now();
  DiscardUntilCursorReport(terminal.fromTerminal[0], MonotonicIn(50));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(50));
  EXPECT_LT(waited, std::chrono::seconds(5));
}

}  // namespace
}  // namespace toz
