// The tty side of the console: the one writer of standard output, the
// terminal's size and its modes.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace toz {

// Writes all of `bytes` to `fd`, resuming after signals and partial writes
// and waiting while a non-blocking `fd` is full; gives up on an error.
// `onInterrupt`, when set, is called whenever a signal cut a write short.
void WriteAll(int fd, std::string_view bytes, const std::function<void()>& onInterrupt = {});

// The one writer of standard output: collects output and writes it to `fd`
// in large pieces. A failed or short write loses its bytes and output goes
// on.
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
  // Writes what is pending. The bytes leave the buffer first, so that
  // `onInterrupt` may write through the buffer again.
  void Flush();
  // Appends `bytes` and writes everything pending.
  void Write(std::string_view bytes) {
    pending_.append(bytes);
    Flush();
  }
  // Called when a signal cuts a write short (the terminal's owner handles a
  // stop there).
  void OnInterrupt(std::function<void()> handler) { onInterrupt_ = std::move(handler); }

 private:
  void FlushFull();

  int fd_;
  std::string pending_;
  // The offset in the file where the pending bytes go; none unless `fd` is
  // a regular file.
  std::optional<std::uint64_t> fileOffset_;
  std::function<void()> onInterrupt_;
};

struct WindowSize {
  int columns = 80;
  int rows = 25;
};
// The size of the terminal on `fd`; 80 x 25 when it cannot be learnt.
WindowSize TerminalSize(int fd);

// The raw input mode: bytes as typed, no echo, no signals from keys, no flow
// control, no CR/LF translation, reads that never wait. Output flags stay.
termios RawMode(const termios& original);
// `modes` without output processing (OPOST), for output that sends every CR
// and LF itself.
termios WithoutOutputProcessing(const termios& modes);

// True when both descriptors are the same terminal, so that a question
// written to one is answered on the other.
bool SameTerminal(int inputFd, int outputFd);

}  // namespace toz
