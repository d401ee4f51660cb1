// The DOS reading of a text file line by line, over any source of bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace toz {

// Where the line reader takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`; 0 at the end. Raises on an error.
  virtual std::size_t Read(unsigned char* buffer, std::size_t size) = 0;
};

class LineReader {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  static constexpr std::size_t kMaxLineLength = 32766;
  static constexpr unsigned char kCtrlZ = 26;

  explicit LineReader(ByteSource& source, std::size_t blockSize = kBlockSize);

  // True when no further line can be read: only the end, or a Ctrl-Z, follows.
  bool AtEnd() { return !HasByte(); }
  // The next line without its line end (CR or CR LF). Raises 62 when nothing
  // is left and 5 for a line longer than kMaxLineLength bytes.
  std::string ReadLine();
  // The same, into `line`, whose storage is used again.
  void ReadLine(std::string& line);

  // A line as the reader found it. `text` lies in the reader's block when
  // the whole line did, else in the caller's storage; it stays valid until
  // the next call on the reader. `plain`: no byte of it is below 20h.
  struct LineView {
    std::string_view text;
    bool plain = false;
  };
  // The next line as ReadLine gives it, without copying where it can.
  LineView ReadLineView(std::string& storage);
  // The complete lines that follow in the block (read by AtEnd or the last
  // line), each ended by CR LF and
  // holding no other byte below 20h, with their ends: the bytes that
  // ReadLine would go through for them. Empty when the next line is not
  // such a line. Valid until the next call on the reader.
  std::string_view TakePlainLines();

 private:
  enum class State { kInLine, kAfterLF };

  // True when a byte is ready at readPosition_; reads the next block when the
  // buffer is used up. The end and a Ctrl-Z clear moreData_ for good.
  bool HasByte() {
    // A byte in the buffer other than Ctrl-Z: more data, whatever the flag
    // says, since the flag is cleared only at the end or at a Ctrl-Z.
    return (readPosition_ < bufferLength_ && buffer_[readPosition_] != kCtrlZ) || NextBlockOrEnd();
  }
  bool NextBlockOrEnd();
  // The length of the run of ordinary bytes that starts at readPosition_;
  // clears `plain` when a byte below 20h lies in it.
  std::size_t OrdinaryRunLength(bool& plain) const;
  std::size_t OrdinaryRunLength() const {
    bool plain = true;
    return OrdinaryRunLength(plain);
  }
  bool ReadPlainLine(std::string& line);
  void SkipLineFeed();
  static void Append(std::string& line, const unsigned char* bytes, std::size_t count);

  ByteSource& source_;
  std::size_t blockSize_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t bufferLength_ = 0;
  std::size_t readPosition_ = 0;
  bool moreData_ = true;
};

}  // namespace toz
