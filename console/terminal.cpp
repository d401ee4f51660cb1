#include "console/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "console/terminfo.h"

namespace toz {
namespace {

// A capability from terminfo, or the ECMA-48 fallback.
std::string StringOr(const char* name, const std::string& fallback) {
  return TerminfoString(name).value_or(fallback);
}

// A one-parameter capability, or the fallback; terminfo counts from 0.
std::function<std::string(int)> OneParameter(const char* name,
                                             std::function<std::string(int)> fallback) {
  auto capability = TerminfoString(name);
  if (!capability) {
    return fallback;
  }
  return [format = *capability, name](int n) {
    // hpa counts columns from 0; cuf and cub take a count.
    bool isColumn = std::strcmp(name, "hpa") == 0;
    return TerminfoFormat(format, isColumn ? n - 1 : n);
  };
}

}  // namespace

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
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
  if (!pending_.empty()) {
    WriteAll(fd_, pending_);
    if (fileOffset_) {
      *fileOffset_ += pending_.size();
    }
    pending_.clear();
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
  WriteAll(fd_, std::string_view(pending_).substr(0, count));
  *fileOffset_ += count;
  pending_.erase(0, count);
}

std::optional<TerminalCodes> LoadTerminalCodes(int fd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 || !LoadTerminfo(fd)) {
    return std::nullopt;
  }
  auto cup = TerminfoString("cup");
  auto csr = TerminfoString("csr");
  if (!cup || !csr) {
    return std::nullopt;
  }
  TerminalCodes codes = Ecma48Codes();
  codes.moveTo = [format = *cup](int row, int column) {
    return TerminfoFormat(format, row - 1, column - 1);
  };
  codes.scrollRegion = [format = *csr](int top, int bottom) {
    return TerminfoFormat(format, top - 1, bottom - 1);
  };
  codes.moveToColumn = OneParameter("hpa", codes.moveToColumn);
  codes.moveRight = OneParameter("cuf", codes.moveRight);
  codes.moveLeft = OneParameter("cub", codes.moveLeft);
  codes.lineFeed = StringOr("ind", codes.lineFeed);
  codes.clearToEnd = StringOr("ed", codes.clearToEnd);
  codes.bell = StringOr("bel", codes.bell);
  codes.hideCursor = StringOr("civis", codes.hideCursor);
  codes.showCursor = StringOr("cnorm", codes.showCursor);
  codes.autowrapOff = StringOr("rmam", codes.autowrapOff);
  codes.autowrapOn = StringOr("smam", codes.autowrapOn);
  codes.resetAttributes = StringOr("sgr0", codes.resetAttributes);
  return codes;
}

bool LocaleIsUtf8() {
  // Look at the user's locale without keeping it: the rest of the program
  // works on bytes in the C locale.
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::string codeset = nl_langinfo(CODESET);
    utf8 = codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

bool WantsDirectColor() {
  const char* colorTerm = std::getenv("COLORTERM");
  return colorTerm != nullptr &&
         (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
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

std::optional<tcflag_t> StopOutputProcessing(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0 || (modes.c_oflag & OPOST) == 0) {
    return std::nullopt;
  }
  const tcflag_t original = modes.c_oflag;
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(fd, TCSANOW, &modes) != 0) {
    return std::nullopt;
  }
  return original;
}

void RestoreOutputFlags(int fd, tcflag_t flags) {
  termios modes{};
  if (tcgetattr(fd, &modes) == 0 && modes.c_oflag != flags) {
    modes.c_oflag = flags;
    tcsetattr(fd, TCSANOW, &modes);
  }
}

}  // namespace toz
