// The bytes of an open file descriptor, for the line reader.
#pragma once

#include <cstddef>

#include "files/line_reader.h"

namespace toz {

// The descriptor stays non-blocking while it is read: a read that would
// wait is a device fault (57), so that a file that passes for a regular one
// but never delivers (a kernel log, say) cannot hang the program.
class DescriptorSource : public ByteSource {
 public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override;

 private:
  int descriptor_;  // owned by whoever made this source
};

}  // namespace toz
