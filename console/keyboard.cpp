#include "console/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include "console/key_decoder.h"
#include "console/terminal_keyboard.h"

namespace toz {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The keyboard of a terminal in raw mode. It reads whatever has arrived
// without waiting and hands out one decoded key per poll. Callers spin on
// PollKey, so after an empty poll the next one may rest in poll(2): the
// processor sleeps, and a key that arrives wakes it at once. The first empty
// poll never rests, so that the exit drain ends at once.
class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard(int fd,
                   std::string typedAhead,
                   std::function<void()> beforeWait,
                   const TerminalKeyboardOptions& options)
      : fd_(fd),
        beforeWait_(std::move(beforeWait)),
        rest_(options.rest),
        decoder_(options.codeset),
        lastInput_(Clock::now()) {
    decoder_.Feed(typedAhead);
  }

  std::string PollKey() override {
    // Keys already decoded come first. An unfinished sequence is settled only
    // after reading: its rest may have arrived while the program was busy.
    if (auto key = decoder_.Next()) {
      return Found(std::move(*key));
    }
    ReadInput(milliseconds(0));
    if (auto key = TakeKey()) {
      return Found(std::move(*key));
    }
    if (emptyPolls_ > 0) {
      Rest();
      if (auto key = TakeKey()) {
        return Found(std::move(*key));
      }
    }
    ++emptyPolls_;
    return "";
  }

 private:
  std::string Found(std::string key) {
    emptyPolls_ = 0;
    return key;
  }

  Clock::time_point EscapeDeadline() const { return lastInput_ + KeyDecoder::kEscapeWait; }

  // The next decoded key; an unfinished sequence is settled once no byte has
  // come for the escape wait.
  std::optional<std::string> TakeKey() {
    if (auto key = decoder_.Next()) {
      return key;
    }
    if (decoder_.Waiting() && Clock::now() >= EscapeDeadline()) {
      decoder_.TimeoutPassed();
      return decoder_.Next();
    }
    return std::nullopt;
  }

  // Sleeps until input arrives, for the rest at most, and no later than the
  // end of the escape wait. What the program printed is shown first: the
  // caller is waiting for a key, so its prompt must be on the screen.
  void Rest() {
    milliseconds wait = rest_;
    if (decoder_.Waiting()) {
      const auto left = std::chrono::ceil<milliseconds>(EscapeDeadline() - Clock::now());
      wait = std::clamp(left, milliseconds(0), wait);
    }
    beforeWait_();
    if (wait > milliseconds(0)) {
      ReadInput(wait);
    }
  }

  // Reads what the terminal holds, waiting up to `wait` for it. A hang-up or
  // a read error ends the input as the end of redirected input does: there
  // will be no more keys, and polling on would spin for ever.
  void ReadInput(milliseconds wait) {
    pollfd ready{fd_, POLLIN, 0};
    const int count = poll(&ready, 1, static_cast<int>(wait.count()));
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        return;
      }
      throw InputEnded{};
    }
    if (count == 0) {
      return;
    }
    if ((ready.revents & POLLIN) != 0) {
      const ssize_t length = read(fd_, buffer_.data(), buffer_.size());
      if (length > 0) {
        decoder_.Feed(std::string_view(buffer_.data(), static_cast<std::size_t>(length)));
        lastInput_ = Clock::now();
        return;
      }
      if (length < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
      }
      // With VMIN 0 a read gives 0 when nothing is there; only a hang-up
      // makes it the end.
      if (length == 0 && (ready.revents & POLLHUP) == 0) {
        return;
      }
      throw InputEnded{};
    }
    if ((ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw InputEnded{};
    }
  }

  int fd_;
  std::function<void()> beforeWait_;
  milliseconds rest_;
  KeyDecoder decoder_;
  Clock::time_point lastInput_;  // when bytes last arrived
  int emptyPolls_ = 0;           // empty results in a row
  std::array<char, 1024> buffer_{};
};

// Redirected standard input: every byte is one key, as it stands. Reading in
// blocks is invisible to the program, since a read waits only when no byte is
// left over from the last one.
class RedirectedKeyboard final : public Keyboard {
 public:
  RedirectedKeyboard(int fd, std::function<void()> beforeWait)
      : fd_(fd), beforeWait_(std::move(beforeWait)) {}

  std::string PollKey() override {
    if (next_ == end_) {
      Fill();
    }
    return std::string(1, buffer_[next_++]);
  }

 private:
  void Fill() {
    beforeWait_();
    for (;;) {
      const ssize_t length = read(fd_, buffer_.data(), buffer_.size());
      if (length > 0) {
        next_ = 0;
        end_ = static_cast<std::size_t>(length);
        return;
      }
      if (length < 0 && errno == EINTR) {
        continue;
      }
      // A descriptor inherited in non-blocking mode: wait for the byte.
      if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd ready{fd_, POLLIN, 0};
        poll(&ready, 1, -1);
        continue;
      }
      throw InputEnded{};  // the end of the input, or a read error
    }
  }

  int fd_;
  std::function<void()> beforeWait_;
  std::array<char, 4096> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace

std::unique_ptr<Keyboard> MakeTerminalKeyboard(int fd,
                                               std::string typedAhead,
                                               std::function<void()> beforeWait,
                                               const TerminalKeyboardOptions& options) {
  return std::make_unique<TerminalKeyboard>(fd, std::move(typedAhead), std::move(beforeWait),
                                            options);
}

std::unique_ptr<Keyboard> MakeTerminalKeyboard(int fd,
                                               std::string typedAhead,
                                               std::function<void()> beforeWait,
                                               InputCodeset codeset) {
  TerminalKeyboardOptions options;
  options.codeset = codeset;
  return MakeTerminalKeyboard(fd, std::move(typedAhead), std::move(beforeWait), options);
}

std::unique_ptr<Keyboard> MakeRedirectedKeyboard(int fd, std::function<void()> beforeWait) {
  return std::make_unique<RedirectedKeyboard>(fd, std::move(beforeWait));
}

}  // namespace toz
