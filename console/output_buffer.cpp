#include "console/output_buffer.h"

#include <utility>

namespace toz {

OutputBuffer::OutputBuffer(std::unique_ptr<OutputSink> sink)
    : sink_(std::move(sink)), fileOffset_(sink_->FileOffset()) {}

void OutputBuffer::Flush() {
  if (pending_.empty()) {
    return;
  }
  // The bytes move out before the write, and their storage comes back after
  // it, so that the buffer keeps its capacity.
  std::string bytes;
  bytes.swap(pending_);
  if (fileOffset_) {
    *fileOffset_ += bytes.size();
  }
  sink_->Write(bytes);
  if (pending_.empty()) {
    bytes.clear();
    pending_.swap(bytes);
  }
}

// On a regular file the bytes past the last page boundary wait for the next
// piece.
void OutputBuffer::FlushFull() {
  if (!fileOffset_) {
    Flush();
    return;
  }
  const std::uint64_t end = *fileOffset_ + pending_.size();
  const std::size_t count = pending_.size() - static_cast<std::size_t>(end % kFilePage);
  sink_->Write(std::string_view(pending_).substr(0, count));
  *fileOffset_ += count;
  pending_.erase(0, count);
}

}  // namespace toz
