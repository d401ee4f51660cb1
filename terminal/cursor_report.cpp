/*
 * Picks a terminal's cursor position report out of a stream that may also carry keys. A
 * byte-driven state machine does the matching and keeps its progress between calls, so a report
 * may be split over several reads. Two loops drive it under a deadline: one reads single bytes and
 * drops them, the other reads blocks and divides what came into the parts around the report. The
 * cursor queries are thin layers over the block loop.
 */
#include "terminal/cursor_report.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "posix/write_all.h"

namespace toz {
namespace {

// A row or column number has at most this many digits; a longer one makes
// the bytes no report.
constexpr int kMaxDigits = 6;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void CursorReportScanner::Take(char byte) {
  // A digit continues the number being read, up to kMaxDigits.
  const auto addDigit = [this, byte](int& number) {
    // Six digits keep the value at 999999 or less, so it fits an int; a seventh is refused and
    // ends the match like any other unexpected byte.
    if (!IsDigit(byte) || digits_ >= kMaxDigits) {
      return false;
    }
    number = number * 10 + (byte - '0');
    ++digits_;
    return true;
  };
  // An ESC begins a report wherever it stands, also inside one that broke off.
  if (byte == '\x1b') {
    state_ = State::kEscape;
    start_ = offset_;
    return;
  }
  switch (state_) {
    case State::kNone:
      return;
    case State::kEscape:
      state_ = byte == '[' ? State::kBracket : State::kNone;
      return;
    case State::kBracket:
      row_ = 0;
      digits_ = 0;
      // At least one digit is required, so ESC [ ; R is no report.
      state_ = addDigit(row_) ? State::kRow : State::kNone;
      return;
    case State::kRow:
      if (!addDigit(row_)) {
        state_ = byte == ';' ? State::kSemicolon : State::kNone;
      }
      return;
    case State::kSemicolon:
      column_ = 0;
      digits_ = 0;
      state_ = addDigit(column_) ? State::kColumn : State::kNone;
      return;
    case State::kColumn:
      if (!addDigit(column_)) {
        if (byte == 'R') {
          // Scan advances offset_ only after Take, so the end is one past the R: for ESC [24;1R
          // the R is at offset 6 and the end is 7.
          found_ = CursorReport{{row_, column_}, start_, offset_ + 1};
        }
        state_ = State::kNone;
      }
      return;
  }
}

std::optional<CursorReport> CursorReportScanner::Scan(std::string_view bytes) {
  for (const char byte : bytes) {
    // Checked before each byte, so nothing after the report is examined and a later call returns
    // the same report again.
    if (found_) {
      break;
    }
    Take(byte);
    ++offset_;
  }
  return found_;
}

std::optional<CursorReport> FindCursorReport(std::string_view bytes) {
  return CursorReportScanner().Scan(bytes);
}

void DiscardUntilCursorReport(int inputFd, const timespec& deadline) {
  CursorReportScanner scanner;
  for (;;) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left =
        (deadline.tv_sec - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
    if (left <= 0) {
      return;
    }
    pollfd source{inputFd, POLLIN, 0};
    // Rounded up to whole milliseconds: 400000 ns left becomes 1, where rounding down would give 0
    // and end the wait before the deadline.
    const int ready = poll(&source, 1, static_cast<int>((left + 999999) / 1000000));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0 || (source.revents & POLLIN) == 0) {
      return;
    }
    char byte = 0;
    const ssize_t got = read(inputFd, &byte, 1);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got != 1 || scanner.Scan(std::string_view(&byte, 1))) {
      return;
    }
  }
}

std::optional<CursorPosition> AskCursorPosition(int inputFd,
                                                int outputFd,
                                                std::chrono::milliseconds timeout,
                                                std::string& typedAhead) {
  return AskCursorPosition(inputFd, outputFd, timeout, typedAhead,
                           [] { return std::chrono::steady_clock::now(); });
}

std::optional<CursorPosition> AskCursorPosition(
    int inputFd,
    int outputFd,
    std::chrono::milliseconds timeout,
    std::string& typedAhead,
    const std::function<std::chrono::steady_clock::time_point()>& now) {
  FencedAnswers answers = AskBeforeCursorReport(inputFd, outputFd, {}, timeout, now);
  // Joining the two parts leaves out just the report; without one, beforeReport has everything and
  // afterReport is empty.
  typedAhead += answers.beforeReport;
  typedAhead += answers.afterReport;
  return answers.position;
}

FencedAnswers AskBeforeCursorReport(
    int inputFd,
    int outputFd,
    std::string_view question,
    std::chrono::milliseconds timeout,
    const std::function<std::chrono::steady_clock::time_point()>& now) {
  std::string asked(question);
  asked += "\x1b[6n";  // DSR 6: report the cursor position
  WriteAll(outputFd, asked);
  const auto deadline = now() + timeout;
  CursorReportScanner scanner;
  FencedAnswers answers;
  std::string& arrived = answers.beforeReport;
  // The time-out holds however fast keys come: the wait ends at the
  // deadline, not when the input is first found empty.
  for (auto left = deadline - now(); left > left.zero(); left = deadline - now()) {
    pollfd source{inputFd, POLLIN, 0};
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(left);
    const int ready = poll(&source, 1, static_cast<int>(wait.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;
    }
    std::array<char, 4096> chunk;
    const ssize_t got = read(inputFd, chunk.data(), chunk.size());
    if (got > 0) {
      const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
      arrived.append(piece);
      if (const auto report = scanner.Scan(piece)) {
        // The tail is copied before the cut, since arrived is answers.beforeReport itself and the
        // report's end lies beyond its new size. The scanner saw exactly these bytes, so its
        // offsets index arrived directly.
        answers.afterReport = arrived.substr(report->end);
        arrived.resize(report->start);
        answers.position = report->position;
        return answers;
      }
    } else if ((got == 0 || errno != EINTR) && (source.revents & (POLLHUP | POLLERR)) != 0) {
      // A read that gives nothing ends the wait only on a hang-up or error; otherwise polling goes
      // on until the deadline.
      break;
    }
  }
  return answers;
}

}  // namespace toz
