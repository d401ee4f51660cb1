// The screen as plain text, for standard output that is redirected or a
// terminal that cannot show the screen: the text goes out as bytes with CR LF
// line ends and no colours.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "console/output_buffer.h"
#include "console/screen.h"

namespace toz {

// How the bytes of a text reach a terminal that cannot show the screen (TERM
// unset, dumb or unknown): the bytes that would act on it are shown as
// their glyphs instead, as UTF-8 or as ASCII stand-ins.
enum class PlainTerminalGlyphs { kUtf8, kAscii };

class PlainScreen : public Screen {
 public:
  // `width` is the console's width, which the fitting rule still uses;
  // `startColumn` is what Column() reports for the whole run. With
  // `plainTerminal` set, standard output is such a terminal.
  PlainScreen(std::shared_ptr<OutputBuffer> out,
              int width,
              std::int16_t startColumn = 1,
              std::optional<PlainTerminalGlyphs> plainTerminal = std::nullopt);

  void SetColor(std::int16_t foreground, std::int16_t background) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  void PrintPlainLine(std::string_view text) override;
  void PrintPlainLines(std::string_view lines) override;
  void PrintNumber(std::int16_t value) override;
  std::int16_t Column() const override { return startColumn_; }
  void ShowCursor() override {}
  void Flush() override { out_->Flush(); }

 private:
  void Fit(std::size_t length);
  void Write(std::string_view text);
  void LineEnd();
  void AppendBytes(std::string_view bytes) const;

  std::shared_ptr<OutputBuffer> out_;
  int width_;
  std::int16_t startColumn_;
  // The column the bytes written so far reach, for the fitting rule only.
  std::int64_t outputColumn_ = 1;
  // For a plain terminal: what each byte is sent as; empty otherwise.
  std::optional<std::array<std::string, 256>> glyphs_;
};

}  // namespace toz
