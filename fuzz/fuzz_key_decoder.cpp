// The key decoder fed the input's bytes in chunks, with the escape wait
// passing in between. The input: a byte choosing the codeset (bit 0 set:
// ISO-8859-1), then records of a header byte h and its bytes:
//   h & 3 == 0: feed the h >> 2 bytes that follow;
//   h & 3 == 1: take one key;
//   h & 3 == 2: take every key, then let the escape wait pass if the
//               decoder waits for the rest of a sequence;
//   h & 3 == 3: settle what is held, then feed the Up key and 1 + (h >> 2) % 8
//               letters, which must come back as they are, in order.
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
  // Letters after a complete sequence are keys of their own, unchanged.
  void Probe(std::size_t letterCount, std::uint8_t seed) {
    Settle();
    std::string letters;
    for (std::size_t i = 0; i < letterCount; ++i) {
      const char base = (seed + i) % 2 == 0 ? 'a' : 'A';
      letters += static_cast<char>(base + (seed + 7 * i) % 26);
    }
    const std::size_t first = keys_.size();
    Feed("\x1b[A" + letters);
    TakeAll();
    TOZ_FUZZ_CHECK(!decoder_.Waiting());
    TOZ_FUZZ_CHECK(keys_.size() == first + 1 + letterCount);
    TOZ_FUZZ_CHECK(keys_[first] == std::string("\0H", 2));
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
      case 3:
        driver.Probe(1 + (header >> 2) % 8, header);
        break;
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
  return 0;
}
