// What the end of the program needs of the host beyond the console services:
// the failure report goes straight to standard output, not through Screen.
#pragma once

#include <memory>
#include <string_view>

namespace toz {

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  // Writes `bytes` straight to standard output; a failed write is ignored.
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  // True when both standard input and standard output are a terminal.
  virtual bool ConsoleIsTerminal() const = 0;
  // A short pause, so that the last rows can be read before the end.
  virtual void Pause() = 0;
  // Throws away every key waiting in the terminal's input buffer.
  virtual void DiscardWaitingKeys() = 0;
};

// The host process on `inputFd` and `outputFd`.
std::unique_ptr<ProcessHost> MakeHostProcess(int inputFd = 0, int outputFd = 1);

}  // namespace toz
