#include "terminal/tty.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/write_all.h"

namespace toz {

namespace {

class DescriptorSink final : public OutputSink {
 public:
  DescriptorSink(int fd, std::function<void()> onInterrupt)
      : fd_(fd), onInterrupt_(std::move(onInterrupt)) {
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      const off_t offset = lseek(fd, 0, SEEK_CUR);
      if (offset >= 0) {
        fileOffset_ = static_cast<std::uint64_t>(offset);
      }
    }
  }
  // A failed write is ignored: output goes on without it.
  void Write(std::string_view bytes) override { WriteAll(fd_, bytes, onInterrupt_); }
  std::optional<std::uint64_t> FileOffset() const override { return fileOffset_; }

 private:
  int fd_;
  std::function<void()> onInterrupt_;
  std::optional<std::uint64_t> fileOffset_;
};

}  // namespace

std::shared_ptr<OutputBuffer> MakeDescriptorOutput(int fd, std::function<void()> onInterrupt) {
  return std::make_shared<OutputBuffer>(
      std::make_unique<DescriptorSink>(fd, std::move(onInterrupt)));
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
