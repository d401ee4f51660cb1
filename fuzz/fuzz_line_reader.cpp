// The line reader over a byte source made from the input, compared with a
// plain byte-by-byte reading of the same bytes. The input: a byte choosing
// the block size (bits 0..3) and whether runs are expanded (bit 7), a byte
// that seeds the short reads and the AtEnd calls, then the file's bytes. With
// runs expanded, FFh k b stands for (k + 1) * 256 bytes b, so that lines
// beyond the longest allowed are reached; a file keeps 33,790 bytes at most.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "files/line_reader.h"
#include "fuzz/check.h"

namespace {

constexpr unsigned char kNul = 0;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kRunMark = 0xFF;

constexpr std::array<std::size_t, 16> kBlockSizes = {
    1, 2, 3, 7, 8, 9, 15, 16, 17, 64, 255, 256, 511, 512, 4096, toz::LineReader::kBlockSize};

// A small generator for the short reads and the calls of AtEnd.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

// The file: it hands out its bytes in reads of random length, and must not
// be read again once the reader has seen the end.
class FuzzSource : public toz::ByteSource {
 public:
  FuzzSource(const std::vector<unsigned char>& bytes, Random& random)
      : bytes_(bytes), random_(random) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    TOZ_FUZZ_CHECK(size > 0);
    TOZ_FUZZ_CHECK(!endSeen_);
    const std::size_t left = bytes_.size() - position_;
    std::size_t count = std::min(size, left);
    if (count > 1 && random_.Next() % 4 == 0) {
      count = 1 + random_.Next() % count;
    }
    if (count > 0) {
      std::memcpy(buffer, bytes_.data() + position_, count);
    }
    position_ += count;
    return count;
  }
  void EndSeen() { endSeen_ = true; }

 private:
  const std::vector<unsigned char>& bytes_;
  Random& random_;
  std::size_t position_ = 0;
  bool endSeen_ = false;
};

// Enough for one line past the longest allowed, and quick to read.
constexpr std::size_t kMaxFileSize = toz::LineReader::kMaxLineLength + 1024;

std::vector<unsigned char> FileBytes(const std::uint8_t* data, std::size_t size, bool runs) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < size && bytes.size() < kMaxFileSize; ++i) {
    if (runs && data[i] == kRunMark && i + 2 < size) {
      bytes.insert(bytes.end(), (std::size_t{data[i + 1]} + 1) * 256, data[i + 2]);
      i += 2;
    } else {
      bytes.push_back(data[i]);
    }
  }
  bytes.resize(std::min(bytes.size(), kMaxFileSize));
  return bytes;
}

// The next line read byte by byte, or nullopt for one too long to keep.
std::optional<std::string> ExpectedLine(const std::vector<unsigned char>& text,
                                        std::size_t& position) {
  std::string line;
  bool afterLineFeed = false;
  while (position < text.size()) {
    const unsigned char byte = text[position++];
    if (byte == kCarriageReturn && !afterLineFeed) {
      if (position < text.size() && text[position] == kLineFeed) {
        ++position;
      }
      break;
    }
    afterLineFeed = byte == kLineFeed;
    if (byte != kNul) {
      line += static_cast<char>(byte);
    }
  }
  if (line.size() > toz::LineReader::kMaxLineLength) {
    return std::nullopt;
  }
  return line;
}

void CheckLine(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    TOZ_FUZZ_CHECK(line[i] != '\0' && line[i] != static_cast<char>(kCtrlZ));
    if (line[i] == static_cast<char>(kCarriageReturn)) {
      TOZ_FUZZ_CHECK(i > 0 && line[i - 1] == static_cast<char>(kLineFeed));
    }
  }
}

// One line by ReadLine or, as the pager reads, as a view; a view called
// plain holds no byte below 20h.
std::optional<toz::ErrorCode> ReadLineFailure(toz::LineReader& reader,
                                              std::string& line,
                                              bool asView = false) {
  try {
    if (asView) {
      std::string storage;
      const toz::LineReader::LineView view = reader.ReadLineView(storage);
      line.assign(view.text);
      TOZ_FUZZ_CHECK(!view.plain || std::all_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20;
      }));
    } else {
      line = reader.ReadLine();
    }
    return std::nullopt;
  } catch (const toz::Failure& failure) {
    return failure.code();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::size_t blockSize = kBlockSizes[data[0] & 15];
  const std::vector<unsigned char> bytes = FileBytes(data + 2, size - 2, (data[0] & 0x80) != 0);
  Random random(data[1]);
  FuzzSource source(bytes, random);
  toz::LineReader reader(source, blockSize);

  // The text ends at the first Ctrl-Z: nothing after it is ever read.
  const auto ctrlZ = std::find(bytes.begin(), bytes.end(), kCtrlZ);
  const std::vector<unsigned char> text(bytes.begin(), ctrlZ);
  std::size_t position = 0;
  std::size_t bytesOut = 0;
  for (;;) {
    const bool atEnd = position == text.size();
    if (random.Next() % 2 == 0) {
      TOZ_FUZZ_CHECK(reader.AtEnd() == atEnd);
      TOZ_FUZZ_CHECK(reader.AtEnd() == atEnd);  // the look-ahead reads nothing
    }
    // After the look-ahead, as the pager does: the plain lines at hand are
    // the text's next lines, each with its CR LF, no other byte below 20h.
    if (!atEnd && random.Next() % 3 == 0 && !reader.AtEnd()) {
      const std::string_view run = reader.TakePlainLines();
      TOZ_FUZZ_CHECK(run.size() <= text.size() - position);
      TOZ_FUZZ_CHECK(
          std::equal(run.begin(), run.end(), text.begin() + position,
                     [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));
      for (std::size_t at = 0; at < run.size();) {
        const std::size_t end = run.find("\r\n", at);
        TOZ_FUZZ_CHECK(end != std::string_view::npos);
        TOZ_FUZZ_CHECK(std::all_of(run.begin() + at, run.begin() + end,
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x20; }));
        const std::optional<std::string> expected = ExpectedLine(text, position);
        TOZ_FUZZ_CHECK(expected && *expected == run.substr(at, end - at));
        bytesOut += end - at;
        at = end + 2;
      }
      continue;
    }
    std::string line;
    const std::optional<toz::ErrorCode> failure =
        ReadLineFailure(reader, line, random.Next() % 2 == 0);
    if (atEnd) {
      TOZ_FUZZ_CHECK(failure == toz::ErrorCode::kInputPastEndOfFile);
      source.EndSeen();
      TOZ_FUZZ_CHECK(reader.AtEnd());
      TOZ_FUZZ_CHECK(ReadLineFailure(reader, line) == toz::ErrorCode::kInputPastEndOfFile);
      break;
    }
    const std::optional<std::string> expected = ExpectedLine(text, position);
    if (!expected) {
      // A line longer than 32,766 bytes; the reading ends with the failure.
      TOZ_FUZZ_CHECK(failure == toz::ErrorCode::kIllegalFunctionCall);
      break;
    }
    TOZ_FUZZ_CHECK(!failure);
    TOZ_FUZZ_CHECK(line == *expected);
    CheckLine(line);
    bytesOut += line.size();
    TOZ_FUZZ_CHECK(bytesOut <= position);
  }
  TOZ_FUZZ_CHECK(bytesOut <= bytes.size());
  return 0;
}
