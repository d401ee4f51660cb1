// Turning the bytes a terminal sends into PC key strings.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toz {

// How the bytes 80h..FFh from the terminal are read: combined as UTF-8, or
// one character each (ISO-8859-1) when the locale's codeset is not UTF-8.
enum class InputCodeset { kUtf8, kLatin1 };

// A byte-fed state machine: Feed() what was read, take keys with Next().
// Time enters only through TimeoutPassed(), so there is no clock and no file
// descriptor inside, and every rule is a plain unit test.
class KeyDecoder {
 public:
  // How long an unfinished sequence (a lone ESC above all) waits for the rest
  // after the last byte received: long enough for a sequence split by a slow
  // link, too short for a person to notice.
  static constexpr std::chrono::milliseconds kEscapeWait{50};
  // A sequence that grows past this many bytes is dropped whole.
  static constexpr std::size_t kMaxSequence = 64;

  explicit KeyDecoder(InputCodeset codeset);

  void Feed(std::string_view bytes);
  // The next key string, one byte or 00h and a scan code; nothing when no
  // complete key is held. Bytes that give no key are consumed on the way.
  std::optional<std::string> Next();
  // After Next() gave nothing: the bytes held are an unfinished sequence that
  // only more bytes or the escape wait can settle.
  bool Waiting() const { return unfinished_ || discarding_; }
  // No byte came for kEscapeWait after the last one: the unfinished sequence
  // is taken as it stands (a lone ESC is the Escape key) or dropped.
  void TimeoutPassed();

 private:
  void SkipDiscarded();

  InputCodeset codeset_;
  std::string buffer_;
  std::size_t start_ = 0;    // the first byte not yet decoded
  bool unfinished_ = false;  // buffer_ from start_ is the start of a sequence
  bool timedOut_ = false;    // the escape wait passed since the last Feed
  bool discarding_ = false;  // inside an over-long sequence, up to its final byte
};

}  // namespace toz
