// Writing a whole text to a file descriptor.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace toz {

// Writes all of `bytes` to `fd`, going on after a signal and after a partial
// write, and waiting while a non-blocking `fd` is full; true when every byte
// went out, false when a write failed (the rest is then lost). A write cut
// short by a signal goes on, so that a frame of the screen is whole before
// the program handles the signal.
inline bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output left non-blocking by whoever started the program is full,
      // not failed: wait as a blocking write would, since dropping the bytes
      // would lose text (and, on a terminal, leave the screen out of step
      // with what the program thinks it shows). A reader that goes away
      // wakes the poll, and the write then fails with EPIPE.
      pollfd target{fd, POLLOUT, 0};
      const int ready = poll(&target, 1, -1);
      if (ready > 0 || (ready < 0 && errno == EINTR)) {
        continue;
      }
    }
    return false;
  }
  return true;
}

}  // namespace toz
