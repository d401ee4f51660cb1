#include "console/plain_screen.h"

#include <cstring>
#include <utility>

#include "base/byte_scan.h"
#include "base/error_code.h"
#include "console/ascii_glyphs.h"
#include "console/cp437.h"
#include "console/screen_model.h"

namespace toz {
namespace {

// How many bytes at the front of `text` lie outside 09h..0Dh, the bytes
// that change the column count other than by one.
std::size_t OneColumnRun(std::string_view text) {
  return FindInRange<0x09, 0x0D>(text);
}

// Whether `byte` can reach a plain terminal as itself: printable ASCII, and
// the bell, tab and form feed that redirected output writes as bytes. Every
// other byte could start an escape sequence (ESC; 9Bh, or C2h 9Bh in UTF-8)
// or move the cursor, so a help file could drive the terminal.
bool SafeOnPlainTerminal(std::uint8_t byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte == 0x07 || byte == 0x09 || byte == 0x0C;
}

std::array<std::string, 256> PlainTerminalTable(PlainTerminalGlyphs glyphs) {
  std::array<std::string, 256> table;
  for (int byte = 0; byte < 256; ++byte) {
    auto b = static_cast<std::uint8_t>(byte);
    if (SafeOnPlainTerminal(b)) {
      table[b] = std::string(1, static_cast<char>(b));
    } else if (glyphs == PlainTerminalGlyphs::kUtf8) {
      table[b] = Cp437ToUtf8(b);
    } else {
      table[b] = std::string(1, AsciiStandIn(b));
    }
  }
  return table;
}

}  // namespace

PlainScreen::PlainScreen(std::shared_ptr<OutputBuffer> out,
                         int width,
                         std::int16_t startColumn,
                         std::optional<PlainTerminalGlyphs> plainTerminal)
    : out_(std::move(out)), width_(width), startColumn_(startColumn) {
  if (plainTerminal) {
    glyphs_ = PlainTerminalTable(*plainTerminal);
  }
}

// The colours never reach the output, but their range is checked all the same.
void PlainScreen::SetColor(std::int16_t foreground, std::int16_t background) {
  RaiseUnlessScreenColors(foreground, background);
}

void PlainScreen::Print(std::string_view text) {
  Fit(text.size());
  Write(text);
  out_->FlushIfFull();
}

void PlainScreen::PrintLine(std::string_view text) {
  Fit(text.size());
  Write(text);
  LineEnd();
  out_->FlushIfFull();
}

// No byte of the text changes the column count otherwise than by one, and
// each goes out as it is.
void PlainScreen::PrintPlainLine(std::string_view text) {
  if (glyphs_) {
    PrintLine(text);
    return;
  }
  Fit(text.size());
  out_->Append(text);
  LineEnd();
  out_->FlushIfFull();
}

// From column 1 each line goes out as it is, with its CR LF, and ends at
// column 1 again: the lines are the output.
void PlainScreen::PrintPlainLines(std::string_view lines) {
  if (glyphs_ || outputColumn_ != 1) {
    Screen::PrintPlainLines(lines);
    return;
  }
  out_->Append(lines);
  out_->FlushIfFull();
}

void PlainScreen::PrintNumber(std::int16_t value) {
  PrintLine(FormatNumber(value));
}

void PlainScreen::Fit(std::size_t length) {
  if (NeedsLineEndFirst(outputColumn_, length, width_)) {
    LineEnd();
  }
}

void PlainScreen::LineEnd() {
  out_->Append("\r\n");
  outputColumn_ = 1;
}

// Bytes go out unchanged except that CR and LF each become CR LF; the
// column count follows what a printer-like device would do with them.
void PlainScreen::Write(std::string_view text) {
  std::size_t run = OneColumnRun(text);
  // The common text: no byte that changes the column count otherwise.
  if (run == text.size() && !glyphs_) {
    outputColumn_ += static_cast<std::int64_t>(run);
    out_->Append(text);
    return;
  }
  std::size_t plainStart = 0;
  std::size_t i = 0;
  for (;;) {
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
      AppendBytes(text.substr(plainStart, i - plainStart));
      out_->Append("\r\n");
      plainStart = i + 1;
    }
    ++i;
    run = OneColumnRun(text.substr(i));
  }
  AppendBytes(text.substr(plainStart));
}

void PlainScreen::AppendBytes(std::string_view bytes) const {
  if (!glyphs_) {
    out_->Append(bytes);
    return;
  }
  for (char byte : bytes) {
    out_->Append((*glyphs_)[static_cast<std::uint8_t>(byte)]);
  }
}

}  // namespace toz
