/*
 * Reads up to size bytes, retrying after an interrupting signal; 0 means the end of the data, and
 * other errors are raised.
 */
#include "posix/descriptor_source.h"

#include <unistd.h>

#include <cerrno>

#include "base/error_code.h"
#include "files/host_errors.h"

namespace toz {

std::size_t DescriptorSource::Read(unsigned char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    if (errno != EINTR) {
      Raise(ReadErrorCode(errno));
    }
  }
}

}  // namespace toz
