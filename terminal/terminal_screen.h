// The screen on a terminal: the model decides, the renderer translates, the
// output buffer writes.
#pragma once

#include <memory>
#include <string>

#include "console/screen.h"
#include "console/screen_model.h"
#include "terminal/terminal_renderer.h"
#include "terminal/tty.h"

namespace toz {

class TerminalScreen : public Screen {
 public:
  // A screen of options.width x options.height with the output position at
  // `row`, `column` (the terminal's cursor at start-up). Its changes of the
  // terminal's modes go into `log`.
  TerminalScreen(std::shared_ptr<OutputBuffer> out,
                 TerminalCodes codes,
                 RendererOptions options,
                 int row,
                 int column,
                 DisplayLog& log);

  void SetColor(std::int16_t foreground, std::int16_t background) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  void PrintPlainLine(std::string_view text) override;
  void PrintPlainLines(std::string_view lines) override;
  void PrintNumber(std::int16_t value) override;
  std::int16_t Column() const override { return model_.Column(); }
  void ShowCursor() override;
  void Flush() override { out_->Flush(); }
  void BeforeKeyWait() override;
  int Height() const override { return model_.Height(); }

  // Gives the terminal back, with the cursor at the output position, and
  // flushes; the scrolling region for `rows` rows when not 0 (the size of
  // the moment, which may be newer than the screen knows).
  void Leave(int rows = 0);
  // Goes on with a terminal of `size` whose cursor stands at `row`,
  // `column` (0 when unknown), after a resize or, `continued`, after the
  // terminal was given back or stopped: then the row the program waits on
  // is drawn again at the cursor, when the cursor is not where the program
  // left it.
  void Retake(WindowSize size, int row, int column, bool continued = false);

 private:
  // Hands what the renderer built to the console's writer, which writes it
  // once enough has come.
  void Deliver();

  std::shared_ptr<OutputBuffer> out_;
  // The bytes of the operation under way, built by the renderer.
  std::string rendered_;
  TerminalRenderer renderer_;
  ScreenModel model_;
};

}  // namespace toz
