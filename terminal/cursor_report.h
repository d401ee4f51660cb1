// The start-up question to the terminal: where does its cursor stand?
#pragma once

#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace toz {

struct CursorPosition {
  int row = 0;
  int column = 0;
};

// A cursor position report (ESC [ row ; column R): the position and the
// offsets where the report starts and ends.
struct CursorReport {
  CursorPosition position;
  std::size_t start = 0;
  std::size_t end = 0;
};

// Looks for the first cursor position report in bytes that arrive piece by
// piece. Each byte is looked at once, however the pieces fall, so the search
// stays linear in what arrived even when keys keep coming.
class CursorReportScanner {
 public:
  // Scans `bytes`, which follow every piece given before; the first report
  // once it is complete, its offsets counted from the first byte ever given.
  std::optional<CursorReport> Scan(std::string_view bytes);

 private:
  // How far into a report the bytes up to now have gone.
  enum class State : std::uint8_t { kNone, kEscape, kBracket, kRow, kSemicolon, kColumn };

  void Take(char byte);

  State state_ = State::kNone;
  std::size_t offset_ = 0;  // bytes scanned so far
  std::size_t start_ = 0;   // where the report being read begins
  int row_ = 0;
  int column_ = 0;
  int digits_ = 0;  // of the number being read
  std::optional<CursorReport> found_;
};

// The first complete cursor position report in `bytes`; none when no
// complete report is there.
std::optional<CursorReport> FindCursorReport(std::string_view bytes);

// Reads and drops what arrives on `inputFd` (in raw mode) up to the end of
// the first cursor position report, one byte at a time so that nothing
// after it is taken, or until the monotonic clock reaches `deadline`. Safe
// in a signal handler: it allocates nothing and calls only poll, read and
// clock_gettime.
void DiscardUntilCursorReport(int inputFd, const timespec& deadline);

// What came back for a question asked just before the cursor position
// question: the terminal answers in order, so its answer to the first one
// stands before the report, and a terminal that does not take the question
// has given nothing by then.
struct FencedAnswers {
  std::optional<CursorPosition> position;
  std::string beforeReport;  // every byte that came, when no report did
  std::string afterReport;
};

// Sends `question` and then ESC [ 6 n in one write on `outputFd` and reads
// `inputFd` (in raw mode) until the cursor report, `timeout` at most.
FencedAnswers AskBeforeCursorReport(
    int inputFd,
    int outputFd,
    std::string_view question,
    std::chrono::milliseconds timeout,
    const std::function<std::chrono::steady_clock::time_point()>& now);

// Asks the terminal where its cursor is (ESC [ 6 n on `outputFd`, the answer
// read from `inputFd`, which must be in raw mode), waiting `timeout` at most,
// however much else arrives. Every other byte that arrives meanwhile is a key
// typed ahead and is appended to `typedAhead`, in order.
std::optional<CursorPosition> AskCursorPosition(int inputFd,
                                                int outputFd,
                                                std::chrono::milliseconds timeout,
                                                std::string& typedAhead);

// The same, with the time taken from `now`.
std::optional<CursorPosition> AskCursorPosition(
    int inputFd,
    int outputFd,
    std::chrono::milliseconds timeout,
    std::string& typedAhead,
    const std::function<std::chrono::steady_clock::time_point()>& now);

}  // namespace toz
