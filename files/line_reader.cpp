#include "files/line_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/error_code.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toz {
namespace {

constexpr unsigned char kNul = 0;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kCtrlZ = LineReader::kCtrlZ;

constexpr std::array<bool, 256> kSpecialBytes = [] {
  std::array<bool, 256> table{};
  for (unsigned char byte : {kNul, kLineFeed, kCarriageReturn, kCtrlZ}) {
    table[byte] = true;
  }
  return table;
}();

// Whether any byte of `word` is `byte`: the zero-byte test on word ^ pattern.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
bool HoldsByte(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return ((x - kOnes) & ~x & kHighBits) != 0;
}
bool HoldsSpecialByte(std::uint64_t word) {
  return HoldsByte(word, kNul) || HoldsByte(word, kLineFeed) || HoldsByte(word, kCarriageReturn) ||
         HoldsByte(word, kCtrlZ);
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t blockSize)
    : source_(source),
      blockSize_(blockSize),
      buffer_(std::make_unique_for_overwrite<unsigned char[]>(blockSize)) {}

bool LineReader::NextBlockOrEnd() {
  if (!moreData_) {
    return false;
  }
  if (readPosition_ == bufferLength_) {
    bufferLength_ = source_.Read(buffer_.get(), blockSize_);
    readPosition_ = 0;
    if (bufferLength_ == 0) {
      moreData_ = false;
      return false;
    }
  }
  // A Ctrl-Z ends the text for good: nothing after it is ever read.
  if (buffer_[readPosition_] == kCtrlZ) {
    moreData_ = false;
    return false;
  }
  return true;
}

namespace {

#if defined(__SSE2__)
// One bit for each byte of the sixteen at `p` that may be special: every
// special byte is 1Ah or below, and text holds few such bytes besides tabs.
unsigned MaySpecialMask(const unsigned char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i highest = _mm_set1_epi8(static_cast<char>(kCtrlZ));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, highest), block)));
}
#endif

}  // namespace

// Sixteen or eight bytes at a time while no special byte is among them, then
// byte by byte: a help file of many megabytes goes through at memory speed.
std::size_t LineReader::OrdinaryRunLength() const {
  const unsigned char* const start = buffer_.get() + readPosition_;
  const unsigned char* const end = buffer_.get() + bufferLength_;
  const unsigned char* p = start;
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    for (unsigned mask = MaySpecialMask(p); mask != 0; mask &= mask - 1) {
      const unsigned char* const candidate = p + __builtin_ctz(mask);
      if (kSpecialBytes[*candidate]) {
        return static_cast<std::size_t>(candidate - start);
      }
    }
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (HoldsSpecialByte(word)) {
      break;
    }
    p += 8;
  }
  while (p < end && !kSpecialBytes[*p]) {
    ++p;
  }
  return static_cast<std::size_t>(p - start);
}

void LineReader::Append(std::string& line, const unsigned char* bytes, std::size_t count) {
  // Collection stops at the limit, so a line of any length costs no more
  // memory than the longest line allowed.
  if (count > kMaxLineLength - line.size()) {
    Raise(ErrorCode::kIllegalFunctionCall);
  }
  line.append(reinterpret_cast<const char*>(bytes), count);
}

std::string LineReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void LineReader::ReadLine(std::string& line) {
  if (!HasByte()) {
    Raise(ErrorCode::kInputPastEndOfFile);
  }
  line.clear();
  if (ReadPlainLine(line)) {
    return;
  }
  State state = State::kInLine;
  while (HasByte()) {
    const std::size_t run = OrdinaryRunLength();
    if (run > 0) {
      Append(line, buffer_.get() + readPosition_, run);
      readPosition_ += run;
      state = State::kInLine;
      continue;
    }
    const unsigned char byte = buffer_[readPosition_++];
    if (byte == kNul) {
      state = State::kInLine;
    } else if (byte == kLineFeed) {
      // An LF does not end a line; it stays in it.
      Append(line, &byte, 1);
      state = State::kAfterLF;
    } else if (state == State::kAfterLF) {
      // A CR right after an LF is kept in the line and does not end it.
      Append(line, &byte, 1);
      state = State::kInLine;
    } else {
      // A CR ends the line; an LF right after it belongs to the line end,
      // any other byte to the next line.
      SkipLineFeed();
      return;
    }
  }
}

// The common line: ordinary bytes up to a CR, all in the buffer. Taken in
// one step, with the CR (and an LF after it) as its end; false, with
// nothing taken, for any other line.
bool LineReader::ReadPlainLine(std::string& line) {
  const std::size_t run = OrdinaryRunLength();
  const std::size_t end = readPosition_ + run;
  if (end == bufferLength_ || buffer_[end] != kCarriageReturn) {
    return false;
  }
  Append(line, buffer_.get() + readPosition_, run);
  readPosition_ = end + 1;
  SkipLineFeed();
  return true;
}

// After a line's CR: an LF that follows belongs to the line end.
void LineReader::SkipLineFeed() {
  if (HasByte() && buffer_[readPosition_] == kLineFeed) {
    ++readPosition_;
  }
}

}  // namespace toz
