// The console's one writer of standard output: it collects what the screen
// sends and hands it on in large pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace toz {

// Where the collected bytes go: standard output on the host, a string in a
// test.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Writes all of `bytes`; what cannot be written is lost and output goes on.
  virtual void Write(std::string_view bytes) = 0;
  // Where the next byte goes in a regular file; none when the output is not
  // one.
  virtual std::optional<std::uint64_t> FileOffset() const { return std::nullopt; }
};

// Collects output and writes it to its sink in large pieces. A failed or
// short write loses its bytes and output goes on.
class OutputBuffer {
 public:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  // On a regular file the pieces end on a page of the file, so that no
  // write starts or ends in the middle of one.
  static constexpr std::size_t kFilePage = 4096;

  explicit OutputBuffer(std::unique_ptr<OutputSink> sink);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // What is collected and not yet written.
  const std::string& Pending() const { return pending_; }
  // Collects `bytes`, to be written with what comes before and after them.
  void Append(std::string_view bytes) { pending_.append(bytes); }
  // Writes when the buffer has grown past kFlushSize.
  void FlushIfFull() {
    if (pending_.size() >= kFlushSize) {
      FlushFull();
    }
  }
  // Writes what is pending.
  void Flush();
  // Appends `bytes` and writes everything pending.
  void Write(std::string_view bytes) {
    pending_.append(bytes);
    Flush();
  }

 private:
  void FlushFull();

  std::unique_ptr<OutputSink> sink_;
  std::string pending_;
  // The offset in the file where the pending bytes go; none unless the sink
  // is a regular file.
  std::optional<std::uint64_t> fileOffset_;
};

}  // namespace toz
