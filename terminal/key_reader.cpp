#include "terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include "console/key_decoder.h"

namespace toz {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The keyboard of a terminal in raw mode. PollKey reads whatever has arrived
// without waiting and hands out one decoded key per poll. WaitKey sleeps in
// poll(2) until a byte arrives, the terminal's door has something to handle
// (the wait then gives ""), or an unfinished sequence (a lone ESC) must be
// settled: a program waiting at a prompt wakes up for nothing else.
class TerminalKeyboard final : public Keyboard {
 public:
  TerminalKeyboard(int fd,
                   std::string typedAhead,
                   std::function<void()> beforeWait,
                   const TerminalKeyboardOptions& options)
      : fd_(fd),
        beforeWait_(std::move(beforeWait)),
        wakeFd_(options.wakeFd),
        readElsewhere_(options.readElsewhere),
        now_(options.now),
        decoder_(options.codeset),
        lastInput_(now_()) {
    decoder_.Feed(typedAhead);
  }

  std::string PollKey() override {
    TakeReadElsewhere();
    // Keys already decoded come first. An unfinished sequence is settled only
    // after reading: its rest may have arrived while the program was busy.
    if (auto key = decoder_.Next()) {
      return std::move(*key);
    }
    ReadInput(milliseconds(0));
    return TakeKey().value_or("");
  }

  std::string WaitKey() override {
    for (;;) {
      // What the program printed is shown first: its prompt must be on the
      // screen while it waits, also while keys keep coming that it drops.
      beforeWait_();
      std::string key = PollKey();
      if (!key.empty()) {
        return key;
      }
      if (!Sleep()) {
        return "";
      }
    }
  }

 private:
  void TakeReadElsewhere() {
    if (readElsewhere_ && !readElsewhere_->empty()) {
      Feed(std::exchange(*readElsewhere_, std::string()));
    }
  }

  // The decoder learns how long after the last bytes these came: a `[` soon
  // after an ESC already taken as the Escape key is the rest of a sequence.
  void Feed(std::string_view bytes) {
    const Clock::time_point now = now_();
    decoder_.Feed(bytes, std::chrono::duration_cast<milliseconds>(now - lastInput_));
    lastInput_ = now;
  }

  // When the bytes held stop waiting for more: soon for a lone ESC, later
  // for a sequence that a slow link may have split.
  Clock::time_point EscapeDeadline() const { return lastInput_ + decoder_.Wait(); }

  // The next decoded key; an unfinished sequence is settled once no byte has
  // come for the decoder's wait.
  std::optional<std::string> TakeKey() {
    if (auto key = decoder_.Next()) {
      return key;
    }
    if (decoder_.Waiting() && now_() >= EscapeDeadline()) {
      decoder_.TimeoutPassed();
      return decoder_.Next();
    }
    return std::nullopt;
  }

  // Sleeps until the terminal has input for ReadInput, or the escape wait
  // ends; false when the door's wake-up (or a signal) came instead.
  bool Sleep() {
    int wait = -1;
    if (decoder_.Waiting()) {
      const auto left = std::chrono::ceil<milliseconds>(EscapeDeadline() - now_());
      wait = static_cast<int>(std::max(left, milliseconds(0)).count());
    }
    std::array<pollfd, 2> ready{{{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    const int count = poll(ready.data(), wakeFd_ >= 0 ? 2 : 1, wait);
    return !((count < 0 && errno == EINTR) || (count > 0 && ready[1].revents != 0));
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
        Feed(std::string_view(buffer_.data(), static_cast<std::size_t>(length)));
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
  int wakeFd_;
  std::shared_ptr<std::string> readElsewhere_;
  std::function<Clock::time_point()> now_;
  KeyDecoder decoder_;
  Clock::time_point lastInput_;  // when bytes last arrived
  std::array<char, 1024> buffer_{};
};

// Redirected standard input: every byte is one key, as it stands. Reading in
// blocks is invisible to the program, since a read happens only when no byte
// is left over from the last one. PollKey takes only what has arrived, so the
// exit drain ends on input that stays open (`(echo q; cat) | tozhelp`);
// WaitKey waits for a byte, and gives "" when the terminal's door has
// something to handle meanwhile (a stop, continue or resize). The descriptor is shared with whoever
// started the program, so it is never made non-blocking: poll(2) says what is ready.
class RedirectedKeyboard final : public Keyboard {
 public:
  RedirectedKeyboard(int fd, std::function<void()> beforeWait, int wakeFd)
      : fd_(fd), beforeWait_(std::move(beforeWait)), wakeFd_(wakeFd) {}

  std::string PollKey() override {
    if (next_ == end_ && !Fill(false)) {
      return "";
    }
    return std::string(1, buffer_[next_++]);
  }

  std::string WaitKey() override {
    if (next_ == end_ && !Fill(true)) {
      return "";
    }
    return std::string(1, buffer_[next_++]);
  }

 private:
  // Reads the next block: waiting for it when `wait`, otherwise only when the
  // input has something ready (a byte, its end or an error); false when it
  // had nothing, or the door's wake-up cut the wait short. What the program
  // printed goes out first.
  bool Fill(bool wait) {
    beforeWait_();
    for (;;) {
      if (!wait && !Ready()) {
        return false;
      }
      if (wait && !WaitForInput()) {
        return false;
      }
      const ssize_t length = read(fd_, buffer_.data(), buffer_.size());
      if (length > 0) {
        next_ = 0;
        end_ = static_cast<std::size_t>(length);
        return true;
      }
      if (length < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        // A descriptor inherited in non-blocking mode waits in the poll.
        continue;
      }
      throw InputEnded{};  // the end of the input, or a read error
    }
  }

  // Whether a read would return at once, without waiting: a byte, the end
  // of the input or an error is there.
  bool Ready() const {
    pollfd ready{fd_, POLLIN, 0};
    int count = 0;
    do {
      count = poll(&ready, 1, 0);
    } while (count < 0 && errno == EINTR);
    return count > 0;
  }

  // Sleeps until the input has a byte, its end or an error; false when the
  // door's wake-up (or a signal) came first.
  bool WaitForInput() {
    std::array<pollfd, 2> ready{{{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    const int count = poll(ready.data(), wakeFd_ >= 0 ? 2 : 1, -1);
    if (count < 0) {
      return errno != EINTR;
    }
    return ready[0].revents != 0 || ready[1].revents == 0;
  }

  int fd_;
  std::function<void()> beforeWait_;
  int wakeFd_;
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

std::unique_ptr<Keyboard> MakeRedirectedKeyboard(int fd,
                                                 std::function<void()> beforeWait,
                                                 int wakeFd) {
  return std::make_unique<RedirectedKeyboard>(fd, std::move(beforeWait), wakeFd);
}

}  // namespace toz
