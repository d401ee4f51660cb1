// The key decoder fed the input's bytes in chunks, with the escape wait
// passing in between. The input: a byte choosing the codeset (bit 0 set:
// ISO-8859-1), then records of a header byte h and its bytes:
//   h & 3 == 0: feed the h >> 2 bytes that follow;
//   h & 3 == 1: take one key;
//   h & 3 == 2: take every key, then let the escape wait pass if the
//               decoder waits for the rest of a sequence;
//   h & 3 == 3: settle what is held, then feed one of the well-known keys,
//               picked by the next byte (none: Up), and 1 + (h >> 2) % 8
//               letters, which must come back as that key and the letters
//               as they are, in order.
#include <algorithm>
#include <array>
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

// Keys that every terminal setup gives the same way.
constexpr std::array<ProbeKey, 17> kProbeKeys = {{
    {"\x1b[A"sv, "\0\x48"sv},     // Up
    {"\x1bOP"sv, "\0\x3b"sv},     // F1
    {"\x1b[15~"sv, "\0\x3f"sv},   // F5
    {"\x1b[24~"sv, "\0\x86"sv},   // F12
    {"\x1b[H"sv, "\0\x47"sv},     // Home
    {"\x1b[1~"sv, "\0\x47"sv},    // Home, tmux
    {"\x1b[3~"sv, "\0\x53"sv},    // Delete
    {"\x1b[6~"sv, "\0\x51"sv},    // Page Down
    {"\x1b[[A"sv, "\0\x3b"sv},    // F1, linux console
    {"\x1b[1;5A"sv, "\0\x8d"sv},  // Ctrl+Up
    {"\x1b[7$"sv, "\0\x47"sv},    // Shift+Home, rxvt
    {"\x1bx"sv, "\0\x2d"sv},      // Alt-X
    {"\x1b"sv, "\x1b"sv},         // Escape, after the wait
    {"\x7f"sv, "\x08"sv},         // Backspace
    {"\r"sv, "\r"sv},             // Enter
    {"\x03"sv, "\x03"sv},         // Ctrl-C
    {"\0"sv, "\0\x03"sv},         // Ctrl-2
}};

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

  void Feed(std::string_view bytes) {
    decoder_.Feed(bytes);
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
    TOZ_FUZZ_CHECK(keys_.size() == first + 1);
    TOZ_FUZZ_CHECK(keys_[first] == probe.key);
    std::string letters;
    for (std::size_t i = 0; i < letterCount; ++i) {
      const char base = (seed + i) % 2 == 0 ? 'a' : 'A';
      letters += static_cast<char>(base + (seed + 7 * i) % 26);
    }
    Feed(letters);
    TakeAll();
    TOZ_FUZZ_CHECK(!decoder_.Waiting());
    TOZ_FUZZ_CHECK(keys_.size() == first + 1 + letterCount);
    for (std::size_t i = 0; i < letterCount; ++i) {
      TOZ_FUZZ_CHECK(keys_[first + 1 + i] == std::string(1, letters[i]));
    }
  }
  const Keys& keys() const { return keys_; }

 private:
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
        const std::uint8_t index = position < size ? data[position++] : 0;
        driver.Probe(kProbeKeys[index % kProbeKeys.size()], 1 + (header >> 2) % 8, header);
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
