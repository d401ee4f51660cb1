#include "console/redirected_screen.h"

#include <cstring>

#include "console/byte_scan.h"
#include "console/screen_model.h"
#include "shell/error_code.h"

namespace toz {
namespace {

// How many bytes at the front of `text` lie outside 09h..0Dh, the bytes
// that change the column count other than by one.
std::size_t OneColumnRun(std::string_view text) {
  std::size_t count = CleanWords(text, MayHoldControl);
  while (count < text.size() && static_cast<std::uint8_t>(text[count] - 0x09) > 0x0D - 0x09) {
    ++count;
  }
  return count;
}

}  // namespace

RedirectedScreen::RedirectedScreen(std::shared_ptr<OutputBuffer> out,
                                   int width,
                                   std::int16_t startColumn)
    : out_(std::move(out)), width_(width), startColumn_(startColumn) {}

// The colours are checked and kept although they never reach the output.
void RedirectedScreen::SetColor(std::int16_t foreground, std::int16_t background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    Raise(ErrorCode::kIllegalFunctionCall);
  }
  foreground_ = foreground;
  background_ = background;
}

void RedirectedScreen::Print(std::string_view text) {
  Fit(text.size());
  Write(text);
  out_->FlushIfFull();
}

void RedirectedScreen::PrintLine(std::string_view text) {
  Fit(text.size());
  Write(text);
  LineEnd();
  out_->FlushIfFull();
}

void RedirectedScreen::PrintNumber(std::int16_t value) {
  PrintLine(FormatNumber(value));
}

void RedirectedScreen::Fit(std::size_t length) {
  if (NeedsLineEndFirst(outputColumn_, length, width_)) {
    LineEnd();
  }
}

void RedirectedScreen::LineEnd() {
  out_->Pending() += "\r\n";
  outputColumn_ = 1;
}

// Bytes go out unchanged except that CR and LF each become CR LF; the
// column count follows what a printer-like device would do with them.
void RedirectedScreen::Write(std::string_view text) {
  std::string& pending = out_->Pending();
  std::size_t plainStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = OneColumnRun(text.substr(i));
    outputColumn_ += static_cast<std::int64_t>(run);
    i += run;
    if (i == text.size()) {
      break;
    }
    char byte = text[i];
    if (byte == 0x09) {
      outputColumn_ = (outputColumn_ + 8) / 8 * 8 + 1;
    } else {
      outputColumn_ = 1;
    }
    if (byte == 0x0A || byte == 0x0D) {
      pending.append(text.data() + plainStart, i - plainStart);
      pending += "\r\n";
      plainStart = i + 1;
    }
    ++i;
  }
  pending.append(text.data() + plainStart, text.size() - plainStart);
}

}  // namespace toz
