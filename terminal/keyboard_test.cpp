#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "console/keyboard.h"
#include "terminal/attended_console.h"
#include "terminal/key_reader.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

// The two ends of a pipe, closed at the end of the test.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseWriter();
    close(fds_[0]);
  }
  int reader() const { return fds_[0]; }
  void Write(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    if (fds_[1] >= 0) {
      close(fds_[1]);
      fds_[1] = -1;
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

// Every byte value, then enough to need more than one block read.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  bytes += "\x1b[A\r\n\x1a";
  for (int i = 0; bytes.size() < 9000; ++i) {
    bytes += static_cast<char>('a' + i % 26);
  }
  return bytes;
}

void ExpectEveryByteThenEnd(Keyboard& keyboard, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::string key = keyboard.PollKey();
    ASSERT_EQ(key, std::string(1, bytes[i])) << "byte " << i;
  }
  EXPECT_THROW(keyboard.PollKey(), InputEnded);
  EXPECT_THROW(keyboard.PollKey(), InputEnded);
}

TEST(RedirectedKeyboard, PipeGivesEveryByteAsItsOwnKeyThenEnds) {
  const std::string bytes = AllBytes();
  Pipe pipe;
  pipe.Write(bytes);
  pipe.CloseWriter();
  int waits = 0;
  auto keyboard = MakeRedirectedKeyboard(pipe.reader(), [&] { ++waits; });
  ExpectEveryByteThenEnd(*keyboard, bytes);
  EXPECT_GE(waits, 1);
}

TEST(RedirectedKeyboard, FileGivesEveryByteThenEnds) {
  const testing::TempDir dir;
  const std::string bytes = AllBytes();
  const int fd = open(dir.Write("input", bytes).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto keyboard = MakeRedirectedKeyboard(fd, [] {});
  ExpectEveryByteThenEnd(*keyboard, bytes);
  close(fd);
}

TEST(RedirectedKeyboard, EmptyInputEndsAtTheFirstPoll) {
  const testing::TempDir dir;
  const int fd = open(dir.Write("empty", "").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  auto keyboard = MakeRedirectedKeyboard(fd, [] {});
  EXPECT_THROW(keyboard->PollKey(), InputEnded);
  close(fd);
}

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

// The keyboard's clock in these tests: it moves only when the test moves it.
// `atNextReading` runs once, when the keyboard next reads the clock, as what
// happens while it waits for the rest of a sequence.
struct FakeClock {
  Time Read() {
    if (atNextReading) {
      std::exchange(atNextReading, {})();
    }
    return time;
  }
  Time time;
  std::function<void()> atNextReading;
};

// Whether thread `tid` of this process sleeps, as in a poll(2) that waits.
bool Asleep(pid_t tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
  char stat[512] = {};
  const int fd = open(path, O_RDONLY);
  if (fd < 0) {
    return false;
  }
  const ssize_t length = read(fd, stat, sizeof stat - 1);
  close(fd);
  // The state follows the name, which is in parentheses: "12 (name) S ...".
  const char* nameEnd = length > 0 ? std::strrchr(stat, ')') : nullptr;
  return nameEnd != nullptr && nameEnd[1] == ' ' && nameEnd[2] == 'S';
}

class TerminalKeyboardTest : public ::testing::Test {
 protected:
  std::unique_ptr<Keyboard> Make(std::string typedAhead, TerminalKeyboardOptions options = {}) {
    options.now = [this] { return clock_.Read(); };
    return MakeTerminalKeyboard(
        pipe_.reader(), std::move(typedAhead), [this] { ++waits_; }, options);
  }
  void Pass(milliseconds time) { clock_.time += time; }
  Pipe pipe_;
  int waits_ = 0;
  FakeClock clock_;
};

TEST_F(TerminalKeyboardTest, TypedAheadComesFirstAndNothingIsLost) {
  pipe_.Write("c\x1b[A");
  auto keyboard = Make("ab\x1b");
  // The ESC typed ahead is completed by the bytes read later: Alt+C.
  EXPECT_EQ(keyboard->PollKey(), "a");
  EXPECT_EQ(keyboard->PollKey(), "b");
  EXPECT_EQ(keyboard->PollKey(), std::string("\0\x2e", 2));
  EXPECT_EQ(keyboard->PollKey(), std::string("\0\x48", 2));
  EXPECT_EQ(keyboard->PollKey(), "");
}

// PollKey never waits and never flushes; WaitKey shows the screen first and
// sleeps until the key comes.
TEST_F(TerminalKeyboardTest, PollNeverWaitsAndTheWaitSleepsUntilAKey) {
  auto keyboard = Make("");
  EXPECT_EQ(keyboard->PollKey(), "");
  EXPECT_EQ(keyboard->PollKey(), "");
  EXPECT_EQ(waits_, 0);
  // The key is typed once the wait sleeps.
  const pid_t waiter = gettid();
  std::thread typist([this, waiter] {
    while (!Asleep(waiter)) {
      sched_yield();
    }
    pipe_.Write("q");
  });
  EXPECT_EQ(keyboard->WaitKey(), "q");
  typist.join();
  EXPECT_EQ(waits_, 2);  // the screen is flushed before the wait, and after the wake-up
  pipe_.Write("r");
  EXPECT_EQ(keyboard->WaitKey(), "r");
  EXPECT_EQ(waits_, 3);  // a key already there: one flush, no sleep
}

// The door's wake-up cuts a wait short: the door is passed, the keys read
// meanwhile elsewhere come first, and the wait gives "" so that the prompt
// shows itself again.
TEST_F(TerminalKeyboardTest, WakeUpEndsTheWaitAndItsKeysComeFirst) {
  Pipe wake;
  int attended = 0;
  TerminalKeyboardOptions options;
  options.wakeFd = wake.reader();
  options.readElsewhere = std::make_shared<std::string>();
  // The door is passed before the wait and once the wake-up cut it short;
  // the second time it handles the wake-up and reads a key meanwhile.
  const Door door = [&attended, &wake, &options] {
    if (++attended == 2) {
      char drained[8];
      EXPECT_EQ(read(wake.reader(), drained, sizeof drained), 1);
      *options.readElsewhere = "k";
    }
  };
  AttendedKeyboard keyboard(Make("", options), door);
  wake.Write("!");
  EXPECT_EQ(keyboard.WaitKey(), "");
  EXPECT_EQ(attended, 2);
  EXPECT_EQ(keyboard.WaitKey(), "k");
  pollfd emptied{wake.reader(), POLLIN, 0};
  EXPECT_EQ(poll(&emptied, 1, 0), 0);
  pipe_.Write("x");
  EXPECT_EQ(keyboard.PollKey(), "x");
}

// On redirected input too, the wake-up ends the wait with "", the input
// left as it was.
TEST(RedirectedKeyboard, WakeUpEndsTheWait) {
  Pipe wake;
  Pipe input;
  auto keyboard = MakeRedirectedKeyboard(
      input.reader(), [] {}, wake.reader());
  wake.Write("!");
  EXPECT_EQ(keyboard->WaitKey(), "");
  input.Write("q");
  EXPECT_EQ(keyboard->WaitKey(), "q");
}

TEST_F(TerminalKeyboardTest, LoneEscapeBecomesEscapeAfterTheWait) {
  auto keyboard = Make("");
  pipe_.Write("\x1b");
  EXPECT_EQ(keyboard->PollKey(), "");
  Pass(KeyDecoder::kEscapeWait - milliseconds(1));
  EXPECT_EQ(keyboard->PollKey(), "");
  Pass(milliseconds(1));
  EXPECT_EQ(keyboard->PollKey(), "\x1b");
  pipe_.Write("x");
  EXPECT_EQ(keyboard->PollKey(), "x");
}

// The keyboard tells the decoder how long after the ESC the next bytes came:
// soon after the Escape key, `[A` is the tail of Up and no key; a second
// after it, keys.
TEST_F(TerminalKeyboardTest, TailSoonAfterTheEscapeKeyIsNoKey) {
  auto keyboard = Make("");
  pipe_.Write("\x1b");
  EXPECT_EQ(keyboard->PollKey(), "");
  Pass(KeyDecoder::kEscapeWait);
  EXPECT_EQ(keyboard->PollKey(), "\x1b");
  pipe_.Write("[Az");
  EXPECT_EQ(keyboard->PollKey(), "z");
  pipe_.Write("\x1b");
  EXPECT_EQ(keyboard->PollKey(), "");
  Pass(KeyDecoder::kEscapeWait);
  EXPECT_EQ(keyboard->PollKey(), "\x1b");
  Pass(KeyDecoder::kSequenceWait);
  pipe_.Write("[A");
  EXPECT_EQ(keyboard->PollKey(), "[");
  EXPECT_EQ(keyboard->PollKey(), "A");
}

TEST_F(TerminalKeyboardTest, SequenceSplitOverReadsIsOneKey) {
  auto keyboard = Make("");
  pipe_.Write("\x1b[1;");
  EXPECT_EQ(keyboard->PollKey(), "");
  pipe_.Write("5A");
  EXPECT_EQ(keyboard->PollKey(), std::string("\0\x8d", 2));
}

// A sequence whose rest comes later than the lone-ESC wait, as over a slow
// link, is still one key, and a wait for a key sleeps until the rest comes:
// its tail never arrives as keys of its own.
TEST_F(TerminalKeyboardTest, SequenceSplitLongerThanTheEscapeWaitIsOneKey) {
  const struct {
    const char* what;
    std::string first;
    std::string rest;
    std::string key;
  } cases[] = {
      {"Up", "\x1b[", "A", std::string("\0\x48", 2)},
      {"Ctrl+Up", "\x1b[1;", "5A", std::string("\0\x8d", 2)},
      {"a reply, then a key", "\x1b[?6", "2;cz", "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto keyboard = Make("");
    pipe_.Write(c.first);
    EXPECT_EQ(keyboard->PollKey(), "");
    Pass(KeyDecoder::kEscapeWait * 3);
    EXPECT_EQ(keyboard->PollKey(), "");
    // The rest comes while the wait looks at the clock, later again.
    clock_.atNextReading = [this, &c] {
      Pass(KeyDecoder::kEscapeWait * 3);
      pipe_.Write(c.rest);
    };
    EXPECT_EQ(keyboard->WaitKey(), c.key);
    EXPECT_EQ(keyboard->PollKey(), "");
  }
}

TEST_F(TerminalKeyboardTest, SequenceFinishedWhileTheProgramWasBusyIsOneKey) {
  auto keyboard = Make("\x1b");
  pipe_.Write("[A");
  // The program does not poll for longer than the escape wait; the rest of
  // the sequence is waiting unread all the while.
  Pass(KeyDecoder::kEscapeWait * 2);
  EXPECT_EQ(keyboard->PollKey(), std::string("\0\x48", 2));
}

TEST_F(TerminalKeyboardTest, HangUpEndsTheInputAfterTheKeysSent) {
  auto keyboard = Make("");
  pipe_.Write("yz");
  pipe_.CloseWriter();
  EXPECT_EQ(keyboard->PollKey(), "y");
  EXPECT_EQ(keyboard->PollKey(), "z");
  EXPECT_THROW(keyboard->PollKey(), InputEnded);
}

}  // namespace
}  // namespace toz
