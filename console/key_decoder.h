// Turning the bytes a terminal sends into PC key strings.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toz {

// How the bytes 80h..FFh from the terminal are read: combined as UTF-8, or
// one character each (ISO-8859-1) when the locale's codeset is not UTF-8.
enum class InputCodeset { kUtf8, kLatin1 };

// A byte-fed state machine: Feed() what was read, take keys with Next().
// Time enters only through Feed()'s pause and TimeoutPassed(), so there is
// no clock and no file descriptor inside, and every rule is a plain unit
// test; Wait() tells the caller how long to let pass.
//
// Besides keys, terminals send replies and strings that are no keys, and
// none of their bytes may pass for one. A control string (DCS, OSC, APC, PM
// or SOS: ESC P, ], _, ^ or X and at least one byte more) runs to its
// terminator and gives no key. Its bytes are dropped as they arrive and never
// held, so it is not cut at kMaxSequence: a string that never ends goes on
// being dropped, bytes that follow included, until a pause of kSequenceWait,
// an ESC or C1 control that begins something else, or CAN or SUB.
//
// The C1 controls arrive as raw bytes 80h..9Fh from a terminal that sends
// 8-bit controls, and each is read as its 7-bit form, ESC and a byte: 9Bh is
// CSI. In UTF-8 only the byte 9Bh, which alone is no UTF-8, is such a
// control (inside a character it stays the character's continuation byte);
// a C1 control typed as a character, U+0080..U+009F (GNU screen sends
// Alt+Escape as U+009B), gives no key and takes nothing after it.
class KeyDecoder {
 public:
  // How long a lone ESC, the last byte received, waits for more: the Escape
  // key must answer at once, so too short for a person to notice.
  static constexpr std::chrono::milliseconds kEscapeWait{50};
  // How long anything longer left unfinished (a sequence, a control string,
  // a character) waits after the last byte received: the start of a key or
  // a reply that a slow link split, whose rest must not leak as keys.
  static constexpr std::chrono::milliseconds kSequenceWait{1000};
  // A sequence that grows past this many bytes is dropped whole.
  static constexpr std::size_t kMaxSequence = 64;

  explicit KeyDecoder(InputCodeset codeset);

  // `pause`: how long after the bytes before them these arrived.
  void Feed(std::string_view bytes, std::chrono::milliseconds pause = {});
  // The next key string, one byte or 00h and a scan code; nothing when no
  // complete key is held. Bytes that give no key are consumed on the way.
  std::optional<std::string> Next();
  // After Next() gave nothing: the bytes held are an unfinished sequence that
  // only more bytes or the escape wait can settle.
  bool Waiting() const { return unfinished_ || skipping_ != Skipping::kNothing; }
  // While Waiting(): how long after the last byte received the bytes held
  // wait for more, kEscapeWait or kSequenceWait.
  std::chrono::milliseconds Wait() const;
  // No byte came for Wait() after the last one: the unfinished sequence is
  // taken as it stands (a lone ESC is the Escape key) or dropped. A `[` or
  // `O` fed within kSequenceWait after an ESC taken as the Escape key opens
  // a sequence as if the ESC were still held: a link split it right after
  // the ESC, and its tail gives no key.
  void TimeoutPassed();

 private:
  // What the decoder is dropping as it arrives, without holding it.
  enum class Skipping : std::uint8_t {
    kNothing,
    kOverlong,   // the rest of a sequence past kMaxSequence, up to its final byte
    kString,     // a control string (DCS, SOS, PM, APC), up to its terminator
    kOscString,  // an OSC string, which BEL also ends
  };

  void Skip();
  void SkipOverlong();
  void SkipString();

  InputCodeset codeset_;
  std::string buffer_;
  std::size_t start_ = 0;     // the first byte not yet decoded
  bool unfinished_ = false;   // buffer_ from start_ is the start of a sequence
  bool timedOut_ = false;     // the escape wait passed since the last Feed
  bool escapeGiven_ = false;  // the last key was a lone ESC taken as the Escape key
  bool tailOnly_ = false;     // buffer_ from start_ is a sequence whose ESC was given
  Skipping skipping_ = Skipping::kNothing;
};

}  // namespace toz
