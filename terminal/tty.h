// The tty side of the console: the writer of standard output, the
// terminal's size and its modes.
#pragma once

#include <termios.h>

#include <memory>

#include "console/output_buffer.h"

namespace toz {

// The console's writer on the descriptor `fd` (standard output): every
// piece written whole, a failed write ignored.
std::shared_ptr<OutputBuffer> MakeDescriptorOutput(int fd);

struct WindowSize {
  int columns = 80;
  int rows = 25;
};
// The most columns and rows the screen keeps. The screen holds every cell,
// so a terminal that claims more (stty rows 65535 cols 65535) would cost
// gigabytes; no window a person reads is that large.
constexpr int kLargestScreenSide = 4096;
// The size of the terminal on `fd`, each side at most kLargestScreenSide;
// 80 x 25 when it cannot be learnt.
WindowSize TerminalSize(int fd);

// The raw input mode: bytes as typed, no echo, no signal from a key but the
// suspend character's, no flow control, no CR/LF translation, reads that
// never wait. Output flags stay.
termios RawMode(const termios& original);
// `modes` without output processing (OPOST), for output that sends every CR
// and LF itself.
termios WithoutOutputProcessing(const termios& modes);

// True when both descriptors are the same terminal, so that a question
// written to one is answered on the other.
bool SameTerminal(int inputFd, int outputFd);

}  // namespace toz
