// The host side of the console: output buffering, terminfo, the terminal's
// size and modes.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal_renderer.h"

namespace toz {

// Collects output and writes it to `fd` in large pieces. A failed or short
// write loses its bytes and output goes on.
class OutputBuffer {
 public:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  // On a regular file the pieces end on a page of the file, so that no
  // write starts or ends in the middle of one.
  static constexpr std::size_t kFilePage = 4096;

  explicit OutputBuffer(int fd);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  int Fd() const { return fd_; }
  std::string& Pending() { return pending_; }
  // Writes when the buffer has grown past kFlushSize.
  void FlushIfFull() {
    if (pending_.size() >= kFlushSize) {
      FlushFull();
    }
  }
  void Flush();

 private:
  void FlushFull();

  int fd_;
  std::string pending_;
  // The offset in the file where the pending bytes go; none unless `fd` is
  // a regular file.
  std::optional<std::uint64_t> fileOffset_;
};

// Writes all of `bytes` to `fd`, resuming after signals and partial writes;
// gives up on an error or when the fd stays unwritable for a while.
void WriteAll(int fd, std::string_view bytes);

// The terminal's sequences from terminfo for the terminal on `fd`, with the
// ECMA-48 ones for missing capabilities; none when TERM is unset, dumb,
// unknown, or the terminal cannot address the cursor or set a region.
std::optional<TerminalCodes> LoadTerminalCodes(int fd);

// True when the locale's character set (LC_CTYPE from the environment) is UTF-8.
bool LocaleIsUtf8();
// True when COLORTERM says the terminal takes 24-bit colour.
bool WantsDirectColor();

struct WindowSize {
  int columns = 80;
  int rows = 25;
};
// The size of the terminal on `fd`; 80 x 25 when it cannot be learnt.
WindowSize TerminalSize(int fd);

// The raw input mode: bytes as typed, no echo, no signals from keys, no flow
// control, no CR/LF translation, reads that never wait. Output flags stay.
termios RawMode(const termios& original);

// Switches off the output processing (OPOST) of the terminal on `fd`, for
// output that sends every CR and LF itself; the output flags it had, none
// when `fd` is no terminal or processing was already off.
std::optional<tcflag_t> StopOutputProcessing(int fd);
// Gives the terminal on `fd` back the output flags `flags`.
void RestoreOutputFlags(int fd, tcflag_t flags);

}  // namespace toz
