#include "terminal/terminal_screen.h"

#include <algorithm>

namespace toz {

TerminalScreen::TerminalScreen(std::shared_ptr<OutputBuffer> out,
                               TerminalCodes codes,
                               RendererOptions options,
                               int row,
                               int column,
                               DisplayLog& log)
    : out_(std::move(out)),
      renderer_(std::move(codes), options, rendered_, log),
      model_(options.width, options.height, row, column, renderer_) {}

void TerminalScreen::SetColor(std::int16_t foreground, std::int16_t background) {
  model_.SetColor(foreground, background);
  Deliver();
}

void TerminalScreen::Print(std::string_view text) {
  model_.Print(text);
  Deliver();
}

void TerminalScreen::PrintLine(std::string_view text) {
  model_.PrintLine(text);
  Deliver();
}

void TerminalScreen::PrintPlainLine(std::string_view text) {
  model_.PrintPlainLine(text);
  Deliver();
}

// The lines' bytes go to the output buffer together, not line by line.
void TerminalScreen::PrintPlainLines(std::string_view lines) {
  ForEachCrLfLine(lines, [this](std::string_view line) {
    model_.PrintPlainLine(line);
    if (rendered_.size() >= OutputBuffer::kFlushSize) {
      Deliver();
    }
  });
  Deliver();
}

void TerminalScreen::PrintNumber(std::int16_t value) {
  model_.PrintNumber(value);
  Deliver();
}

void TerminalScreen::ShowCursor() {
  model_.ShowCursor();
  Deliver();
}

void TerminalScreen::BeforeKeyWait() {
  renderer_.UseOwnAttributes();
  Deliver();
  out_->Flush();
}

void TerminalScreen::Leave(int rows) {
  renderer_.GiveBack(model_.Row(), model_.TerminalCursorColumn(), rows);
  Deliver();
  out_->Flush();
}

void TerminalScreen::Retake(WindowSize size, int row, int column, bool continued) {
  const int width = std::max(size.columns, 1);
  const int height = std::max(size.rows, 2);
  // Someone wrote to the terminal meanwhile (the shell's job lines): the
  // cursor is not where the program left it.
  const bool moved = row > 0 && (row != model_.Row() || column != model_.TerminalCursorColumn());
  renderer_.Resize(width, height);
  // A terminal that shrank may leave the cursor on its bottom row, outside
  // the window: the whole screen moves up a row, so that the line goes on in
  // the window and nothing stays on the bottom row. The model, told the
  // cursor's row after the move, moves its rows with the screen's.
  if (row >= height) {
    renderer_.LiftScreen();
    row = height - 1;
  }
  if (continued && moved) {
    model_.RedrawRowAt(width, height, row, column);
  } else {
    model_.Retake(width, height, row, column);
  }
  // A retake mostly comes while the program waits for a key, which it then
  // goes on waiting for: in the terminal's own attributes, as before a wait.
  renderer_.UseOwnAttributes();
  Deliver();
  out_->Flush();
}

void TerminalScreen::Deliver() {
  out_->Append(rendered_);
  rendered_.clear();
  out_->FlushIfFull();
}

}  // namespace toz
