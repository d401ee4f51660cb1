// The screen when standard output is not a terminal that can show it: the
// text goes out as plain bytes with CR LF line ends and no colours.
#pragma once

#include <memory>

#include "console/screen.h"
#include "console/terminal.h"

namespace toz {

class RedirectedScreen : public Screen {
 public:
  // `width` is the console's width, which the fitting rule still uses;
  // `startColumn` is what Column() reports for the whole run.
  RedirectedScreen(std::shared_ptr<OutputBuffer> out, int width, std::int16_t startColumn = 1);

  void SetColor(std::int16_t foreground, std::int16_t background) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  void PrintNumber(std::int16_t value) override;
  std::int16_t Column() const override { return startColumn_; }
  void ShowCursor() override {}
  void Flush() override { out_->Flush(); }

 private:
  void Fit(std::size_t length);
  void Write(std::string_view text);
  void LineEnd();

  std::shared_ptr<OutputBuffer> out_;
  int width_;
  std::int16_t startColumn_;
  // The column the bytes written so far reach, for the fitting rule only.
  std::int64_t outputColumn_ = 1;
  std::int16_t foreground_ = 7;
  std::int16_t background_ = 0;
};

}  // namespace toz
