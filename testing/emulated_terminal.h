// The terminal of a pseudo-terminal session: a libvterm screen with the
// readings the tests make of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testing/pty_session.h"

struct VTerm;
struct VTermScreen;

namespace toz::testing {

class EmulatedTerminal {
 public:
  EmulatedTerminal(int rows, int columns);
  ~EmulatedTerminal();
  EmulatedTerminal(const EmulatedTerminal&) = delete;
  EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

  // Bytes from the program (or a probe), as the terminal receives them.
  void Feed(std::string_view bytes);
  // What the terminal has answered since the last call (cursor reports...).
  std::string TakeReplies();
  // The terminal answers a question for its background colour (OSC 11 ;
  // ?) with `reply`, in order with its other answers; empty: it does not
  // answer, as libvterm itself does not.
  void AnswerBackgroundWith(std::string reply) { backgroundReply_ = std::move(reply); }

  // The window changes size, as a user drags it; libvterm keeps what fits.
  void Resize(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  Cell CellAt(int row, int column) const;
  std::string RowText(int row) const;
  CursorState Cursor() const;
  const std::vector<std::string>& Scrollback() const { return scrollback_; }
  int BellCount() const { return bells_; }

  bool ScrollRegionIsFullScreen();
  bool AutowrapIsOn();

  // libvterm's entry points into this object.
  struct Callbacks;

 private:
  friend struct Callbacks;

  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool cursorBlink_ = true;
  int bells_ = 0;
  std::vector<std::string> scrollback_;
  std::string backgroundReply_;
  // Answers taken out of libvterm's output early, to keep their order.
  std::string replies_;
};

}  // namespace toz::testing
