#include "files/line_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "shell/error_code.h"

namespace toz {
namespace {

constexpr unsigned char kNul = 0;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kCtrlZ = 26;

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

bool LineReader::HasByte() {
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

// Eight bytes at a time while no special byte is among them, then byte by
// byte: a help file of many megabytes goes through at memory speed.
std::size_t LineReader::OrdinaryRunLength() const {
  const unsigned char* const start = buffer_.get() + readPosition_;
  const unsigned char* const end = buffer_.get() + bufferLength_;
  const unsigned char* p = start;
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
  if (!HasByte()) {
    Raise(ErrorCode::kInputPastEndOfFile);
  }
  std::string line;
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
      if (HasByte() && buffer_[readPosition_] == kLineFeed) {
        ++readPosition_;
      }
      return line;
    }
  }
  return line;
}

}  // namespace toz
