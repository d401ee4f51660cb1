// The screen service: everything the program shows goes through it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error_code.h"

namespace toz {

// What the program shows, on the console or as plain text on redirected
// standard output. Texts are byte strings, shown as code page 437 glyphs.
class Screen {
 public:
  virtual ~Screen() = default;

  // Sets the colours of all later output; code 5 for a foreground outside
  // 0..31 or a background outside 0..15, the colours then unchanged.
  virtual void SetColor(std::int16_t foreground, std::int16_t background) = 0;
  // Writes `text` at the output position, without a line end.
  virtual void Print(std::string_view text) = 0;
  // Writes `text`, then a line end.
  virtual void PrintLine(std::string_view text) = 0;
  // PrintLine of a text known to hold no byte below 20h, so that no byte of
  // it acts on the screen and it need not be looked at for one.
  virtual void PrintPlainLine(std::string_view text) { PrintLine(text); }
  // PrintPlainLine of each line of `lines`: texts each followed by CR LF,
  // with no other byte below 20h.
  virtual void PrintPlainLines(std::string_view lines);
  // Writes `value` in the numeric print format (sign or blank, digits, blank),
  // then a line end.
  virtual void PrintNumber(std::int16_t value) = 0;
  // The column of the output position, 1..W; 1 in the row-full state.
  virtual std::int16_t Column() const = 0;
  // Shows the cursor at the output position; it stays visible from then on.
  virtual void ShowCursor() = 0;

  // The screen's rows H on a terminal that the program drives; 0 when
  // standard output is redirected (or a terminal shown as plain text).
  virtual int Height() const { return 0; }

  // Sends what is buffered to the terminal or to standard output. Called
  // before every keyboard poll that may wait, every sleep and the end.
  virtual void Flush() = 0;

  // The program is about to wait for a key, its prompt and cursor drawn:
  // what is buffered goes out, and a terminal shows its own attributes
  // while the program waits (some draw the cursor in the current ones).
  virtual void BeforeKeyWait() { Flush(); }
};

// The colours SetColor takes: code 5 for a foreground outside 0..31 or a
// background outside 0..15.
inline void RaiseUnlessScreenColors(std::int16_t foreground, std::int16_t background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    Raise(ErrorCode::kIllegalFunctionCall);
  }
}

// Calls `visit` with each line of `lines`, texts each followed by CR LF,
// without its CR LF.
template <typename Visit>
void ForEachCrLfLine(std::string_view lines, Visit visit) {
  while (!lines.empty()) {
    const std::size_t end = lines.find('\r');
    visit(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
  }
}

inline void Screen::PrintPlainLines(std::string_view lines) {
  ForEachCrLfLine(lines, [this](std::string_view line) { PrintPlainLine(line); });
}

}  // namespace toz
