// Word-at-a-time scans over text, for the long runs of plain characters
// that make up almost every help file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace toz {

constexpr std::uint64_t EveryByte(std::uint8_t byte) {
  return 0x0101010101010101ULL * byte;
}

// True when some byte of `word` may be below 20h (a borrow can flag the
// byte above one that is, never miss one).
constexpr bool MayHoldControl(std::uint64_t word) {
  return ((word - EveryByte(0x20)) & ~word & EveryByte(0x80)) != 0;
}

// True when some byte of `word` may lie outside 20h..7Eh.
constexpr bool MayHoldNonAscii(std::uint64_t word) {
  return (((word - EveryByte(0x20)) | (word + EveryByte(0x01)) | word) & EveryByte(0x80)) != 0;
}

// The length of the front of `bytes` made of 8-byte words that `flagged`
// does not flag; the last few bytes are checked as the final eight, which
// overlap words already passed. The caller goes on byte by byte from there.
template <typename Flagged>
std::size_t CleanWords(std::string_view bytes, Flagged flagged) {
  auto load = [&bytes](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    return word;
  };
  std::size_t count = 0;
  while (count + 8 <= bytes.size()) {
    if (flagged(load(count))) {
      return count;
    }
    count += 8;
  }
  if (count < bytes.size() && bytes.size() >= 8 && !flagged(load(bytes.size() - 8))) {
    return bytes.size();
  }
  return count;
}

}  // namespace toz
