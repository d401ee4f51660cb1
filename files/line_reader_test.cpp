#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "testing/code_of.h"

namespace toz {
namespace {

// Hands out `bytes` in pieces of at most `pieceSize`, like a file read in
// short reads.
class StringSource : public ByteSource {
 public:
  StringSource(std::string bytes, std::size_t pieceSize)
      : bytes_(std::move(bytes)), pieceSize_(pieceSize) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    ++reads_;
    const std::size_t count = std::min({size, pieceSize_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  std::size_t position() const { return position_; }
  int reads() const { return reads_; }

 private:
  std::string bytes_;
  std::size_t pieceSize_;
  std::size_t position_ = 0;
  int reads_ = 0;
};

// An endless line of 'A', as from a file of any size without a line end.
class EndlessSource : public ByteSource {
 public:
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    std::memset(buffer, 'A', size);
    delivered_ += size;
    return size;
  }
  std::size_t delivered() const { return delivered_; }

 private:
  std::size_t delivered_ = 0;
};

// The code the next ReadLine raises, or kNone.
ErrorCode ReadCode(LineReader& reader) {
  return testing::CodeOf([&] { reader.ReadLine(); });
}

// The lines that the pager would read: ReadLine while AtEnd says false; then
// ReadLine fails with 62.
std::vector<std::string> ReadAllLines(LineReader& reader) {
  std::vector<std::string> lines;
  while (!reader.AtEnd()) {
    lines.push_back(reader.ReadLine());
  }
  EXPECT_EQ(ReadCode(reader), ErrorCode::kInputPastEndOfFile);
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

using Lines = std::vector<std::string>;

struct LinesCase {
  std::string name;
  std::string bytes;
  Lines lines;
};

std::string AllOrdinaryBytes() {
  std::string bytes;
  for (int b = 1; b < 256; ++b) {
    if (b != 10 && b != 13 && b != 26) {
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

const std::string kNul(1, '\0');

TEST(LineReaderTest, LinesFromByteSequences) {
  const LinesCase cases[] = {
      {"CR LF ends lines, no empty last line", "A\r\nB\r\n", {"A", "B"}},
      {"empty line", "A\r\n\r\n", {"A", ""}},
      {"last line without end", "A\r\nB", {"A", "B"}},
      {"last line ended by lone CR", "A\r\nB\r", {"A", "B"}},
      {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
      {"LF only", "A\nB\n", {"A\nB\n"}},
      {"CR after LF stays", "A\n\rB\r\n", {"A\n\rB"}},
      {"LF LF CR stays", "A\n\n\rB\r", {"A\n\n\rB"}},
      {"CR after LF and other byte ends", "A\nB\rC", {"A\nB", "C"}},
      {"NUL after LF resets", "A\n" + kNul + "\rB", {"A\n", "B"}},
      {"Ctrl-Z after a line",
       "A\r\n\x1a"
       "B\r\n",
       {"A"}},
      {"Ctrl-Z inside a line",
       "A\x1a"
       "B",
       {"A"}},
      {"Ctrl-Z after CR", "A\r\x1a\nB", {"A"}},
      {"starts with Ctrl-Z",
       "\x1a"
       "A\r\n",
       {}},
      {"empty", "", {}},
      {"NUL dropped", "A" + kNul + "B\r\n", {"AB"}},
      {"trailing NULs give an empty line", "A\r\n" + kNul + kNul, {"A", ""}},
      {"300 bytes", std::string(300, 'x') + "\r\ny", {std::string(300, 'x'), "y"}},
      {"every other byte unchanged", AllOrdinaryBytes() + "\r\n", {AllOrdinaryBytes()}},
      {"CR ends, next byte given back", "A\rB\rC", {"A", "B", "C"}},
  };
  for (std::size_t pieceSize :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, LineReader::kBlockSize}) {
    for (const LinesCase& row : cases) {
      SCOPED_TRACE(row.name + ", pieces of " + std::to_string(pieceSize));
      StringSource source(row.bytes, pieceSize);
      LineReader reader(source);
      EXPECT_EQ(ReadAllLines(reader), row.lines);
    }
  }
}

// Small blocks put every line end and special byte on a block boundary.
TEST(LineReaderTest, LinesStraddleBlockBoundaries) {
  const std::string bytes = "ABC\r\nDE\n\rF" + kNul + "G\r\r\nH\x1aI";
  for (std::size_t blockSize = 1; blockSize <= bytes.size() + 1; ++blockSize) {
    SCOPED_TRACE(blockSize);
    StringSource source(bytes, LineReader::kBlockSize);
    LineReader reader(source, blockSize);
    EXPECT_EQ(ReadAllLines(reader), (Lines{"ABC", "DE\n\rFG", "", "H"}));
  }
}

// Long lines are scanned many bytes at a time: a special byte at any offset
// of such a scan, a tab among ordinary bytes, still acts.
TEST(LineReaderTest, SpecialBytesAtEveryOffsetOfALongLine) {
  struct SpecialCase {
    const char* name;
    char byte;
    Lines lines;  // with "P" for the bytes before it, "S" for those after
  } const cases[] = {
      {"NUL is dropped", '\0', {"PS"}},       {"LF stays in the line", '\n', {"P\nS"}},
      {"CR ends the line", '\r', {"P", "S"}}, {"Ctrl-Z ends the text", '\x1a', {"P"}},
      {"tab is ordinary", '\t', {"P\tS"}},
  };
  for (const SpecialCase& row : cases) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(offset));
      const std::string before(offset, 'b');
      const std::string after(offset % 19 + 1, 'a');
      StringSource source(before + row.byte + after + "\r\n", LineReader::kBlockSize);
      LineReader reader(source);
      Lines expected;
      for (std::string line : row.lines) {
        std::string filled;
        for (char c : line) {
          filled += c == 'P' ? before : c == 'S' ? after : std::string(1, c);
        }
        expected.push_back(filled);
      }
      if (expected.back().empty()) {
        expected.pop_back();
      }
      EXPECT_EQ(ReadAllLines(reader), expected);
    }
  }
}

// Reading into a kept string gives each line exactly, longer or shorter
// than the one before.
TEST(LineReaderTest, LinesIntoOneStringAreExact) {
  const std::string longLine(300, 'x');
  StringSource source(longLine + "\r\nab\r\n\r\n" + longLine + "\n\rc", LineReader::kBlockSize);
  LineReader reader(source, 64);
  std::string line = "left over";
  Lines lines;
  while (!reader.AtEnd()) {
    reader.ReadLine(line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (Lines{longLine, "ab", "", longLine + "\n\rc"}));
}

// The lines as the pager reads them without stopping: the runs of plain
// lines, else one line as a view; each plain run split at its CR LF ends.
// Checks that what is called plain holds no byte below 20h.
Lines ReadAllByViewsAndPlainRuns(LineReader& reader) {
  Lines lines;
  std::string storage;
  while (!reader.AtEnd()) {
    std::string_view run = reader.TakePlainLines();
    if (run.empty()) {
      const LineReader::LineView line = reader.ReadLineView(storage);
      EXPECT_TRUE(!line.plain || std::all_of(line.text.begin(), line.text.end(),
                                             [](char c) { return c < 0 || c >= 0x20; }));
      lines.emplace_back(line.text);
      continue;
    }
    while (!run.empty()) {
      const std::size_t end = run.find("\r\n");
      EXPECT_NE(end, std::string_view::npos);
      const std::string_view line = run.substr(0, end);
      EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c < 0 || c >= 0x20; }));
      lines.emplace_back(line);
      run.remove_prefix(std::min(run.size(), end + 2));
    }
  }
  EXPECT_EQ(ReadCode(reader), ErrorCode::kInputPastEndOfFile);
  return lines;
}

// Views into the block and runs of plain lines give the lines of ReadLine,
// with every line end and special byte on a block boundary somewhere.
TEST(LineReaderTest, ViewsAndPlainRunsGiveTheSameLines) {
  const std::string longLine(300, 'x');
  const std::string bytes = "plain\r\nalso plain\r\n\ttab\r\n\r\n" + longLine +
                            "\r\nA\rB\r\r\nC\nD\r\n\x0c\x80\xff high\r\nE" + kNul +
                            "F\r\nlast plain\r\n\r\nG\r\n\x1aH\r\n";
  for (std::size_t blockSize = 1; blockSize <= bytes.size() + 1; ++blockSize) {
    SCOPED_TRACE(blockSize);
    StringSource lineSource(bytes, LineReader::kBlockSize);
    LineReader lineReader(lineSource, blockSize);
    StringSource viewSource(bytes, LineReader::kBlockSize);
    LineReader viewReader(viewSource, blockSize);
    EXPECT_EQ(ReadAllByViewsAndPlainRuns(viewReader), ReadAllLines(lineReader));
  }
}

// A plain run stops before a line too long to read, which then fails as
// ReadLine's does.
TEST(LineReaderTest, PlainRunsStopBeforeATooLongLine) {
  const std::string tooLong(LineReader::kMaxLineLength + 1, 'x');
  StringSource source("a\r\nb\r\n" + tooLong + "\r\n", LineReader::kBlockSize);
  LineReader reader(source);
  EXPECT_FALSE(reader.AtEnd());  // which reads the block, as the pager's test does
  EXPECT_EQ(reader.TakePlainLines(), "a\r\nb\r\n");
  EXPECT_EQ(reader.TakePlainLines(), "");
  EXPECT_EQ(ReadCode(reader), ErrorCode::kIllegalFunctionCall);
}

TEST(LineReaderTest, NothingAfterCtrlZIsEverRead) {
  StringSource source("A\x1a" + std::string(100, 'B'), LineReader::kBlockSize);
  LineReader reader(source, 4);
  EXPECT_EQ(ReadAllLines(reader), Lines{"A"});
  EXPECT_EQ(source.position(), 4u);
  const int reads = source.reads();
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(source.reads(), reads);
}

TEST(LineReaderTest, LookAheadReadsOnlyWhenTheBufferIsUsedUp) {
  StringSource source("A\r\nB\r\nC\r\n", LineReader::kBlockSize);
  LineReader reader(source);
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "A");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "B");
  EXPECT_EQ(source.reads(), 1);
}

TEST(LineReaderTest, LineLengthLimit) {
  for (std::size_t blockSize : {std::size_t{1000}, LineReader::kBlockSize}) {
    SCOPED_TRACE(blockSize);
    const std::string longest(LineReader::kMaxLineLength, 'x');
    StringSource fits(longest + "\r\n" + longest, blockSize);
    LineReader fitsReader(fits, blockSize);
    EXPECT_EQ(ReadAllLines(fitsReader), (Lines{longest, longest}));

    StringSource tooLong(longest + "y\r\n", blockSize);
    LineReader tooLongReader(tooLong, blockSize);
    EXPECT_EQ(ReadCode(tooLongReader), ErrorCode::kIllegalFunctionCall);

    // An LF counts like any byte of the line; a NUL is dropped and does not.
    StringSource withLineFeed(longest + "\n", blockSize);
    LineReader withLineFeedReader(withLineFeed, blockSize);
    EXPECT_EQ(ReadCode(withLineFeedReader), ErrorCode::kIllegalFunctionCall);
    StringSource withNul(longest + kNul + "\r", blockSize);
    LineReader withNulReader(withNul, blockSize);
    EXPECT_EQ(ReadAllLines(withNulReader), Lines{longest});
  }
}

// A line of any length fails with 5 once it passes the limit: what is read
// stays within the limit and one block, whatever the size of the file.
TEST(LineReaderTest, EndlessLineFailsWithBoundedReading) {
  EndlessSource source;
  LineReader reader(source);
  EXPECT_EQ(ReadCode(reader), ErrorCode::kIllegalFunctionCall);
  EXPECT_LE(source.delivered(), LineReader::kMaxLineLength + LineReader::kBlockSize);
}

}  // namespace
}  // namespace toz
