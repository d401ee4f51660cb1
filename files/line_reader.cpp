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
// One bit for each byte of the sixteen at `p` that is below 20h: every
// special byte is, and text holds few others besides tabs.
unsigned ControlMask(const unsigned char* p) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i highest = _mm_set1_epi8(0x1F);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, highest), block)));
}
#endif

// Whether any byte of `word` is below 20h: the classic test for a byte
// less than n on each byte, with n = 20h.
bool HoldsControlByte(std::uint64_t word) {
  return ((word - kOnes * 0x20) & ~word & kHighBits) != 0;
}

}  // namespace

// Sixteen or eight bytes at a time while no byte below 20h is among them,
// then byte by byte: a help file of many megabytes goes through at memory
// speed.
std::size_t LineReader::OrdinaryRunLength(bool& plain) const {
  const unsigned char* const start = buffer_.get() + readPosition_;
  const unsigned char* const end = buffer_.get() + bufferLength_;
  const unsigned char* p = start;
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    for (unsigned mask = ControlMask(p); mask != 0; mask &= mask - 1) {
      const unsigned char* const candidate = p + __builtin_ctz(mask);
      if (kSpecialBytes[*candidate]) {
        return static_cast<std::size_t>(candidate - start);
      }
      plain = false;
    }
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (HoldsSpecialByte(word)) {
      break;
    }
    plain = plain && !HoldsControlByte(word);
    p += 8;
  }
  for (; p < end && !kSpecialBytes[*p]; ++p) {
    plain = plain && *p >= 0x20;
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

LineReader::LineView LineReader::ReadLineView(std::string& storage) {
  if (!HasByte()) {
    Raise(ErrorCode::kInputPastEndOfFile);
  }
  bool plain = true;
  const std::size_t run = OrdinaryRunLength(plain);
  const std::size_t end = readPosition_ + run;
  // The line and the byte after its CR in the block: the view stays valid
  // while the line end is taken.
  if (end + 1 < bufferLength_ && buffer_[end] == kCarriageReturn) {
    if (run > kMaxLineLength) {
      Raise(ErrorCode::kIllegalFunctionCall);
    }
    const std::string_view text(reinterpret_cast<const char*>(buffer_.get()) + readPosition_, run);
    readPosition_ = end + 1;
    if (buffer_[readPosition_] == kLineFeed) {
      ++readPosition_;
    }
    return {text, plain};
  }
  ReadLine(storage);
  return {storage, false};
}

std::string_view LineReader::TakePlainLines() {
  const unsigned char* const block = buffer_.get();
  const std::size_t start = readPosition_;
  // Where the last complete line taken ends, and where the next one starts.
  std::size_t taken = start;
  std::size_t at = start;
#if defined(__SSE2__)
  for (; at + 16 <= bufferLength_; at += 16) {
    for (unsigned mask = ControlMask(block + at); mask != 0; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (candidate < taken) {
        continue;  // the LF of a line end already taken
      }
      if (block[candidate] != kCarriageReturn || candidate + 1 >= bufferLength_ ||
          block[candidate + 1] != kLineFeed || candidate - taken > kMaxLineLength) {
        readPosition_ = taken;
        return {reinterpret_cast<const char*>(block) + start, taken - start};
      }
      taken = candidate + 2;
    }
  }
#endif
  // The rest of the block byte by byte: the line that reaches into the next
  // block is left for ReadLine.
  for (at = std::max(at, taken); at < bufferLength_; ++at) {
    if (block[at] >= 0x20) {
      continue;
    }
    if (block[at] != kCarriageReturn || at + 1 >= bufferLength_ || block[at + 1] != kLineFeed ||
        at - taken > kMaxLineLength) {
      break;
    }
    taken = at + 2;
    ++at;
  }
  readPosition_ = taken;
  return {reinterpret_cast<const char*>(block) + start, taken - start};
}

// After a line's CR: an LF that follows belongs to the line end.
void LineReader::SkipLineFeed() {
  if (HasByte() && buffer_[readPosition_] == kLineFeed) {
    ++readPosition_;
  }
}

}  // namespace toz
