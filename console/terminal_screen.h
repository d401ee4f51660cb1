// The screen on a terminal: the model decides, the renderer translates, the
// output buffer writes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/screen.h"
#include "console/screen_model.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"

namespace toz {

class TerminalScreen : public Screen {
 public:
  // A screen of options.width x options.height with the output position at
  // `row`, `column` (the terminal's cursor at start-up).
  TerminalScreen(std::shared_ptr<OutputBuffer> out,
                 TerminalCodes codes,
                 RendererOptions options,
                 int row,
                 int column);

  void SetColor(std::int16_t foreground, std::int16_t background) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  void PrintPlainLine(std::string_view text) override;
  void PrintPlainLines(std::string_view lines) override;
  void PrintNumber(std::int16_t value) override;
  std::int16_t Column() const override { return model_.Column(); }
  void ShowCursor() override;
  void Flush() override { out_->Flush(); }

  // Gives the terminal back, with the cursor at the output position, and
  // flushes.
  void Leave();
  std::string EmergencyReset() const { return renderer_.EmergencyReset(); }
  const ScreenModel& Model() const { return model_; }

 private:
  std::shared_ptr<OutputBuffer> out_;
  // The terminal's output flags while its processing is off.
  std::optional<tcflag_t> savedOutputFlags_;
  TerminalRenderer renderer_;
  ScreenModel model_;
};

}  // namespace toz
