#include "terminal/tty.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "posix/write_all.h"

namespace toz {

namespace {

class DescriptorSink final : public OutputSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      const off_t offset = lseek(fd, 0, SEEK_CUR);
      if (offset >= 0) {
        fileOffset_ = static_cast<std::uint64_t>(offset);
      }
    }
  }
  // A failed write is ignored: output goes on without it.
  void Write(std::string_view bytes) override { WriteAll(fd_, bytes); }
  std::optional<std::uint64_t> FileOffset() const override { return fileOffset_; }

 private:
  int fd_;
  std::optional<std::uint64_t> fileOffset_;
};

}  // namespace

std::shared_ptr<OutputBuffer> MakeDescriptorOutput(int fd) {
  return std::make_shared<OutputBuffer>(std::make_unique<DescriptorSink>(fd));
}

WindowSize TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    return {std::min<int>(size.ws_col, kLargestScreenSide),
            std::min<int>(size.ws_row, kLargestScreenSide)};
  }
  return {};
}

// The suspend character keeps its signal: Ctrl-Z stops the program as it
// stops every terminal program. The interrupt and quit characters are
// switched off, so that Ctrl-C and Ctrl-\ reach the program as keys. The
// suspend flushes nothing (NOFLSH): neither the keys typed before it nor
// what the program wrote and the terminal has not shown yet.
termios RawMode(const termios& original) {
  termios raw = original;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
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
