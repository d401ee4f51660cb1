// The terminal's background colour, asked at start-up together with the
// cursor position (OSC 11), and its answer taken out of the keys.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/cursor_report.h"

namespace toz {

// OSC 11 with "?": the terminal answers with its background colour.
inline constexpr std::string_view kBackgroundQuestion =
    "\x1b]11;?\x1b"
    "\\";

// The colour of an answer's text, "rgb:R/G/B" with 1 to 4 hex digits a
// channel, as 0xRRGGBB; none when the text is anything else.
std::optional<unsigned> ParseBackgroundColor(std::string_view text);

// What the first background answer in `bytes` gave. `found` is true when
// one stood there: ESC ] 11 ; up to ST (ESC \) or BEL, or, cut short, up to
// the next ESC or the end of `bytes`.
struct BackgroundAnswer {
  bool found = false;
  std::optional<unsigned> color;  // none when the answer is malformed
};

// Finds the first background answer in `bytes`, which all came before the
// cursor report, and removes it whole: no byte of it is left to be a key.
BackgroundAnswer TakeBackgroundAnswer(std::string& bytes);

struct StartUpAnswers {
  std::optional<CursorPosition> cursor;
  std::optional<unsigned> background;  // 0xRRGGBB
};

// Asks where the cursor stands and, with `askBackground`, first the colour
// of the background; the cursor report fences the background's answer, so
// a terminal that does not answer it costs no wait. Every other byte that
// arrived is a key typed ahead and is appended to `typedAhead`, in order.
StartUpAnswers AskCursorAndBackground(int inputFd,
                                      int outputFd,
                                      bool askBackground,
                                      std::chrono::milliseconds timeout,
                                      std::string& typedAhead);

}  // namespace toz
