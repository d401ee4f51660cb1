#include "console/tty.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace toz {

void WriteAll(int fd, std::string_view bytes, const std::function<void()>& onInterrupt) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      if (onInterrupt) {
        onInterrupt();
      }
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An output left non-blocking by whoever started the program is full,
      // not failed: wait as a blocking write would, since dropping the bytes
      // would lose text (and, on a terminal, leave the screen out of step
      // with what the program thinks it shows). A reader that goes away
      // wakes the poll, and the write then fails with EPIPE.
      pollfd target{fd, POLLOUT, 0};
      int ready = poll(&target, 1, -1);
      if (ready > 0 || (ready < 0 && errno == EINTR)) {
        continue;
      }
    }
    return;  // a failed write is ignored: output goes on without it
  }
}

OutputBuffer::OutputBuffer(int fd) : fd_(fd) {
  struct stat status {};
  if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= 0) {
      fileOffset_ = static_cast<std::uint64_t>(offset);
    }
  }
}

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
  WriteAll(fd_, bytes, onInterrupt_);
  if (pending_.empty()) {
    bytes.clear();
    pending_.swap(bytes);
  }
}

// On a regular file the bytes past the last page boundary wait for the next
// piece. (No terminal is a regular file, so no stop interrupts these writes.)
void OutputBuffer::FlushFull() {
  if (!fileOffset_) {
    Flush();
    return;
  }
  const std::uint64_t end = *fileOffset_ + pending_.size();
  const std::size_t count = pending_.size() - static_cast<std::size_t>(end % kFilePage);
  WriteAll(fd_, std::string_view(pending_).substr(0, count));
  *fileOffset_ += count;
  pending_.erase(0, count);
}

WindowSize TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    return {size.ws_col, size.ws_row};
  }
  return {};
}

termios RawMode(const termios& original) {
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

termios WithoutOutputProcessing(const termios& modes) {
  termios changed = modes;
  changed.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  return changed;
}

bool SameTerminal(int inputFd, int outputFd) {
  struct stat input {};
  struct stat output {};
  return fstat(inputFd, &input) == 0 && fstat(outputFd, &output) == 0 && S_ISCHR(input.st_mode) &&
         input.st_rdev == output.st_rdev && input.st_dev == output.st_dev;
}

}  // namespace toz
