// The key decoder fed the input's bytes in chunks, with the escape wait
// passing in between. The input: a byte choosing the codeset (bit 0 set:
// ISO-8859-1), then records of a header byte h and its bytes:
//   h & 3 == 0: feed the h >> 2 bytes that follow;
//   h & 3 == 1: take one key;
//   h & 3 == 2: take every key, then let the escape wait pass if the
//               decoder waits for the rest of a sequence;
//   h & 3 == 3: settle what is held, then feed what the next byte p picks
//               (none: Up), and 1 + (h >> 2) % 8 letters, which must come
//               back as the key (none for a string) and the letters as they
//               are, in order. Below 80h, p picks one of the well-known keys.
//               From 80h on, a control string: bits 0-2 its kind (DCS, SOS,
//               OSC, PM, APC), bit 3 opened by the C1 control instead of
//               ESC outside UTF-8, bits 4-5 its end (ESC \, the C1 ST
//               outside UTF-8, BEL or, when it is no OSC, ESC \ again, or
//               none: the escape wait), bit 6 the payload eight times over;
//               the payload is the h >> 2 bytes that follow, without the
//               bytes that would end it, and an odd length feeds the string
//               one byte per read.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "fuzz/check.h"

namespace {

using Keys = std::vector<std::string>;
using namespace std::string_view_literals;

struct ProbeKey {
  std::string_view bytes;  // what a terminal sends
  std::string_view key;    // the key string
};

// Keys that every terminal setup gives the same way, and sequences that give
// no key.
constexpr std::array<ProbeKey, 19> kProbeKeys = {{
    {"\x1b[A"sv, "\0\x48"sv},        // Up
    {"\x1bOP"sv, "\0\x3b"sv},        // F1
    {"\x1b[15~"sv, "\0\x3f"sv},      // F5
    {"\x1b[24~"sv, "\0\x86"sv},      // F12
    {"\x1b[H"sv, "\0\x47"sv},        // Home
    {"\x1b[1~"sv, "\0\x47"sv},       // Home, tmux
    {"\x1b[3~"sv, "\0\x53"sv},       // Delete
    {"\x1b[6~"sv, "\0\x51"sv},       // Page Down
    {"\x1b[[A"sv, "\0\x3b"sv},       // F1, linux console
    {"\x1b[1;5A"sv, "\0\x8d"sv},     // Ctrl+Up
    {"\x1b[7$"sv, "\0\x47"sv},       // Shift+Home, rxvt
    {"\x1bx"sv, "\0\x2d"sv},         // Alt-X
    {"\x1b"sv, "\x1b"sv},            // Escape, after the wait
    {"\x7f"sv, "\x08"sv},            // Backspace
    {"\r"sv, "\r"sv},                // Enter
    {"\x03"sv, "\x03"sv},            // Ctrl-C
    {"\0"sv, "\0\x03"sv},            // Ctrl-2
    {"\x1b[M !!"sv, ""sv},           // X10 mouse report
    {"\x1b[M\x1b[A"sv, "\0\x48"sv},  // CSI M alone (st's Ctrl+Delete), then Up
}};

// The C1 control whose 7-bit form is ESC `sevenBit`, in `codeset`: a raw
// byte outside UTF-8; in UTF-8, where the C1 characters are no controls, the
// 7-bit form itself.
std::string C1Control(char sevenBit, toz::InputCodeset codeset) {
  if (codeset == toz::InputCodeset::kUtf8) {
    return std::string{'\x1b', sevenBit};
  }
  return std::string(1, static_cast<char>(sevenBit + 0x40));
}

// A byte that would end a control string, or begin the C1 control that does
// (in UTF-8 only the byte 9Bh alone, CSI).
bool EndsString(char c, toz::InputCodeset codeset) {
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte == 0x1b || byte == 0x07 || byte == 0x18 || byte == 0x1a) {
    return true;
  }
  if (codeset == toz::InputCodeset::kUtf8) {
    return byte == 0x9b;
  }
  return byte >= 0x80 && byte <= 0x9f;
}

// The control string that `pick` (80h and up) describes, around `payload`;
// empty `terminator` when it has none.
struct ControlString {
  std::string opened;  // the introducer and the payload
  std::string terminator;
};

ControlString MakeControlString(std::uint8_t pick,
                                std::string_view payload,
                                toz::InputCodeset codeset) {
  constexpr std::array<char, 5> kKinds = {'P', 'X', ']', '^', '_'};
  const char kind = kKinds[(pick & 7) % kKinds.size()];
  ControlString string;
  string.opened = (pick & 8) != 0 ? C1Control(kind, codeset) : std::string{'\x1b', kind};
  std::string body;
  for (const char c : payload) {
    if (!EndsString(c, codeset)) {
      body += c;
    }
  }
  // An introducer alone is the Alt key of its character; a string that
  // never ends has one byte at least.
  if (body.empty() && ((pick >> 4) & 3) == 3) {
    body = "1";
  }
  for (int i = 0; i < ((pick & 64) != 0 ? 8 : 1); ++i) {
    string.opened += body;
  }
  switch ((pick >> 4) & 3) {
    case 0:
      string.terminator = "\x1b\\";
      break;
    case 1:
      string.terminator = C1Control('\\', codeset);
      break;
    case 2:
      string.terminator = kind == ']' ? "\a" : "\x1b\\";
      break;
    default:
      break;
  }
  return string;
}

// Every key string is one character byte other than 00h, or 00h and a code.
void CheckKey(const std::string& key) {
  TOZ_FUZZ_CHECK(key.size() == 1 || key.size() == 2);
  if (key.size() == 1) {
    TOZ_FUZZ_CHECK(key[0] != '\0');
  } else {
    TOZ_FUZZ_CHECK(key[0] == '\0');
  }
}

class Driver {
 public:
  explicit Driver(toz::InputCodeset codeset) : decoder_(codeset) {}

  // `pause`: how long after the bytes before them these come.
  void Feed(std::string_view bytes, std::chrono::milliseconds pause = {}) {
    decoder_.Feed(bytes, pause);
    bytesFed_ += bytes.size();
  }
  bool TakeOne() {
    std::optional<std::string> key = decoder_.Next();
    if (!key) {
      return false;
    }
    CheckKey(*key);
    keys_.push_back(std::move(*key));
    // Every key uses up at least one byte.
    TOZ_FUZZ_CHECK(keys_.size() <= bytesFed_);
    return true;
  }
  void TakeAll() {
    while (TakeOne()) {
    }
  }
  // Takes every key, lets the escape wait pass once when a sequence is
  // unfinished, and takes what that settles.
  void Settle() {
    TakeAll();
    if (decoder_.Waiting()) {
      decoder_.TimeoutPassed();
      TakeAll();
    }
    // After the wait nothing held is unfinished any more.
    TOZ_FUZZ_CHECK(!decoder_.Waiting());
  }
  // A known key gives its key string, after the escape wait when its bytes
  // are the start of longer sequences (a lone ESC); letters after it are keys of
  // their own, unchanged and in order.
  void Probe(const ProbeKey& probe, std::size_t letterCount, std::uint8_t seed) {
    Settle();
    const std::size_t first = keys_.size();
    Feed(probe.bytes);
    Settle();
    const std::size_t expected = probe.key.empty() ? 0 : 1;
    TOZ_FUZZ_CHECK(keys_.size() == first + expected);
    TOZ_FUZZ_CHECK(expected == 0 || keys_[first] == probe.key);
    FeedLetters(letterCount, seed);
  }
  // A control string gives no key, in one read or a byte at a time, and
  // whether it ends or the escape wait ends it; the letters after it are keys.
  void ProbeString(const ControlString& string,
                   bool byteByByte,
                   std::size_t letterCount,
                   std::uint8_t seed) {
    Settle();
    const std::size_t first = keys_.size();
    if (!byteByByte) {
      Feed(string.opened + string.terminator);
    } else {
      for (const char c : string.opened + string.terminator) {
        Feed(std::string_view(&c, 1));
        TakeAll();
      }
    }
    TakeAll();
    TOZ_FUZZ_CHECK(keys_.size() == first);
    if (string.terminator.empty()) {
      TOZ_FUZZ_CHECK(decoder_.Waiting());
      Settle();
      TOZ_FUZZ_CHECK(keys_.size() == first);
    }
    TOZ_FUZZ_CHECK(!decoder_.Waiting());
    FeedLetters(letterCount, seed);
  }
  const Keys& keys() const { return keys_; }

 private:
  // Letters typed a while after the key come back as they are, in order, and
  // nothing waits after them. (Soon after the Escape key, an `O` would open
  // the rest of a split sequence.)
  void FeedLetters(std::size_t letterCount, std::uint8_t seed) {
    const std::size_t first = keys_.size();
    std::string letters;
    for (std::size_t i = 0; i < letterCount; ++i) {
      const char base = (seed + i) % 2 == 0 ? 'a' : 'A';
      letters += static_cast<char>(base + (seed + 7 * i) % 26);
    }
    Feed(letters, toz::KeyDecoder::kSequenceWait);
    TakeAll();
    TOZ_FUZZ_CHECK(!decoder_.Waiting());
    TOZ_FUZZ_CHECK(keys_.size() == first + letterCount);
    for (std::size_t i = 0; i < letterCount; ++i) {
      TOZ_FUZZ_CHECK(keys_[first + i] == std::string(1, letters[i]));
    }
  }

  toz::KeyDecoder decoder_;
  Keys keys_;
  std::size_t bytesFed_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const toz::InputCodeset codeset =
      (data[0] & 1) != 0 ? toz::InputCodeset::kLatin1 : toz::InputCodeset::kUtf8;
  Driver driver(codeset);
  // The same bytes without the waits, fed in the same chunks and all at
  // once: how the terminal's reads split them must not change the keys.
  Driver chunked(codeset);
  std::string stream;

  std::size_t position = 1;
  while (position < size) {
    const std::uint8_t header = data[position++];
    switch (header & 3) {
      case 0: {
        const std::size_t length = std::min<std::size_t>(header >> 2, size - position);
        const std::string_view bytes(reinterpret_cast<const char*>(data + position), length);
        position += length;
        driver.Feed(bytes);
        chunked.Feed(bytes);
        chunked.TakeAll();
        stream += bytes;
        break;
      }
      case 1:
        driver.TakeOne();
        break;
      case 2:
        driver.Settle();
        break;
      case 3: {
        const std::uint8_t pick = position < size ? data[position++] : 0;
        const std::size_t letterCount = 1 + (header >> 2) % 8;
        if (pick < 0x80) {
          driver.Probe(kProbeKeys[pick % kProbeKeys.size()], letterCount, header);
          break;
        }
        const std::size_t length = std::min<std::size_t>(header >> 2, size - position);
        const std::string_view payload(reinterpret_cast<const char*>(data + position), length);
        position += length;
        // An odd payload length feeds the string a byte at a time.
        driver.ProbeString(MakeControlString(pick, payload, codeset), length % 2 == 1, letterCount,
                           header);
        break;
      }
    }
  }
  driver.Settle();

  Driver whole(codeset);
  whole.Feed(stream);
  whole.TakeAll();
  TOZ_FUZZ_CHECK(chunked.keys() == whole.keys());
  chunked.Settle();
  whole.Settle();
  TOZ_FUZZ_CHECK(chunked.keys() == whole.keys());
  // The codeset only says how bytes from 80h up are read.
  if (std::all_of(stream.begin(), stream.end(), [](char c) { return (c & 0x80) == 0; })) {
    Driver other(codeset == toz::InputCodeset::kUtf8 ? toz::InputCodeset::kLatin1
                                                     : toz::InputCodeset::kUtf8);
    other.Feed(stream);
    other.Settle();
    TOZ_FUZZ_CHECK(other.keys() == whole.keys());
  }
  return 0;
}
