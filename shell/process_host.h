// What the end of the program needs of the host beyond the console services:
// the failure report goes to standard output through the console's writer,
// not through Screen.
#pragma once

#include <memory>
#include <string_view>

#include "console/tty.h"

namespace toz {

class ProcessHost {
 public:
  virtual ~ProcessHost() = default;
  // Writes `bytes` to standard output, after what the screen left there; a
  // failed write is ignored.
  virtual void WriteStandardOutput(std::string_view bytes) = 0;
  // True when both standard input and standard output are a terminal.
  virtual bool ConsoleIsTerminal() const = 0;
  // A short pause, so that the last rows can be read before the end.
  virtual void Pause() = 0;
  // Throws away every key waiting in the terminal's input buffer.
  virtual void DiscardWaitingKeys() = 0;
};

// The host process with its keyboard on `inputFd` and standard output
// written through `output`, the console's one writer.
std::unique_ptr<ProcessHost> MakeHostProcess(int inputFd, std::shared_ptr<OutputBuffer> output);

}  // namespace toz
