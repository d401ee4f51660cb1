// The failure report's way out: its rows go to standard output through the
// console's writer, not through Screen, and at a terminal the end pauses and
// throws the waiting keys away.
#pragma once

#include <string_view>

namespace toz {

class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  // Writes `bytes` to standard output, after what the screen left there; a
  // failed write is ignored.
  virtual void Write(std::string_view bytes) = 0;
  // True when both standard input and standard output are a terminal.
  virtual bool ConsoleIsTerminal() const = 0;
  // A short pause, so that the last rows can be read before the end.
  virtual void Pause() = 0;
  // Throws away every key waiting in the terminal's input buffer.
  virtual void DiscardWaitingKeys() = 0;
};

}  // namespace toz
