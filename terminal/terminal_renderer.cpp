#include "terminal/terminal_renderer.h"

#include <algorithm>
#include <cstring>

#include "base/byte_scan.h"
#include "console/ascii_glyphs.h"
#include "console/cp437.h"

namespace toz {
namespace {

// The length of the stretch at the front of `bytes` that is printable ASCII
// (20h..7Eh), each byte its own glyph.
std::size_t AsciiRun(std::string_view bytes) {
  return FindOutsideRange<0x20, 0x7E>(bytes);
}

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCodes codes,
                                   RendererOptions options,
                                   std::string& out,
                                   DisplayLog& log)
    : codes_(std::move(codes)), options_(options), out_(out), log_(log) {
  for (int byte = 0; byte < 256; ++byte) {
    Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
    auto code = static_cast<std::uint8_t>(byte);
    if (options_.utf8) {
      const std::string utf8 = Cp437ToUtf8(code);
      utf8.copy(glyph.bytes, utf8.size());
      glyph.size = static_cast<std::uint8_t>(utf8.size());
    } else {
      glyph.bytes[0] = AsciiStandIn(code);
      glyph.size = 1;
    }
  }
}

void TerminalRenderer::PlaceText(int row,
                                 int column,
                                 std::string_view bytes,
                                 std::uint8_t attribute) {
  PlaceRun(row, column, bytes, attribute, false);
}

void TerminalRenderer::PlacePlainText(int row,
                                      int column,
                                      std::string_view bytes,
                                      std::uint8_t attribute) {
  PlaceRun(row, column, bytes, attribute, true);
}

// A `plain` run is printable ASCII, which goes out as it is.
void TerminalRenderer::PlaceRun(int row,
                                int column,
                                std::string_view bytes,
                                std::uint8_t attribute,
                                bool plain) {
  EnsureSetUp();
  MoveTo(row, column);
  SetAttribute(attribute);
  if (plain) {
    out_.append(bytes);
  } else {
    AppendGlyphs(bytes);
  }
  int end = column + static_cast<int>(bytes.size());
  // With autowrap off a character in the last column leaves the cursor on
  // it, but terminals differ on a pending wrap there: count it as unknown.
  if (end <= options_.width) {
    cursorColumn_ = end;
  } else {
    cursorColumn_ = kUnknown;
  }
}

void TerminalRenderer::AppendGlyphs(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Printable ASCII is its own glyph: copy such stretches whole.
    std::size_t plain = AsciiRun(bytes.substr(i));
    out_.append(bytes.data() + i, plain);
    i += plain;
    if (i < bytes.size()) {
      const Glyph& glyph = glyphs_[static_cast<std::uint8_t>(bytes[i])];
      out_.append(glyph.bytes, glyph.size);
      ++i;
    }
  }
}

// A line feed on the region's bottom row scrolls rows 1..H-1 and nothing
// else; the terminal fills the new row with the current background.
void TerminalRenderer::ScrollWindow(std::uint8_t attribute) {
  EnsureSetUp();
  int bottom = options_.height - 1;
  if (cursorRow_ != bottom) {
    MoveTo(bottom, 1);
  }
  SetAttribute(FillAttribute(attribute));
  out_ += codes_.lineFeed;
  // The tty may or may not turn the line feed into CR LF.
  cursorColumn_ = kUnknown;
}

void TerminalRenderer::ClearScreen(std::uint8_t attribute) {
  EnsureSetUp();
  SetAttribute(FillAttribute(attribute));
  MoveTo(1, 1);
  out_ += codes_.clearToEnd;
}

void TerminalRenderer::RingBell() {
  sentAnything_ = true;
  out_ += codes_.bell;
}

void TerminalRenderer::HideCursor() {
  sentAnything_ = true;
  log_.RecordDisplay(DisplayMode::kCursorVisibility, codes_.showCursor);
  out_ += codes_.hideCursor;
}

// The underline only where the terminal takes a cursor shape.
void TerminalRenderer::ShowCursor() {
  sentAnything_ = true;
  log_.RecordDisplay(DisplayMode::kCursorVisibility, codes_.showCursor);
  if (!codes_.underlineCursor.empty()) {
    log_.RecordDisplay(DisplayMode::kCursorShape, codes_.defaultCursor);
  }
  out_ += codes_.underlineCursor;
  out_ += codes_.showCursor;
}

void TerminalRenderer::PlaceCursor(int row, int column) {
  EnsureSetUp();
  MoveTo(row, column);
}

// The cursor goes to the output position first: every undo leaves it where
// it is.
void TerminalRenderer::GiveBack(int row, int column, int rows) {
  if (!sentAnything_) {
    return;
  }
  rows = rows > 0 ? rows : options_.height;
  if (setUp_ && codes_.wholeScreenRegion.empty()) {
    log_.RecordDisplay(DisplayMode::kRegion, WholeRegionKeepingCursor(codes_, rows));
  }
  out_ += codes_.moveTo(std::min(row, rows), column);
  out_ += log_.DisplayUndo();
  sentAnything_ = false;
  Resize(options_.width, options_.height);
}

void TerminalRenderer::UseOwnAttributes() {
  if (!sentAnything_ || attribute_ == kOwnAttributes) {
    return;
  }
  out_ += codes_.resetAttributes;
  attribute_ = kOwnAttributes;
}

// The new bottom row is in the terminal's own colours, whatever the
// attributes were when the terminal changed size.
void TerminalRenderer::LiftScreen() {
  EnsureSetUp();
  out_ += codes_.scrollRegion(1, options_.height);
  out_ += codes_.moveTo(options_.height, 1);
  out_ += codes_.resetAttributes;
  out_ += codes_.lineFeed;
  // The window is the region again before the next text.
  Resize(options_.width, options_.height);
}

void TerminalRenderer::Resize(int width, int height) {
  options_.width = width;
  options_.height = height;
  setUp_ = false;
  cursorRow_ = kUnknown;
  cursorColumn_ = kUnknown;
  attribute_ = kUnknown;
}

// The text window is the terminal's scrolling region, so the terminal itself
// scrolls what was there before the program; autowrap is off because every
// wrap is the model's own line end. Keypad-transmit mode makes the keys send
// what the terminfo entry says they send.
void TerminalRenderer::SetUp() {
  setUp_ = true;
  out_ += codes_.autowrapOff;
  log_.RecordDisplay(DisplayMode::kAutowrap, codes_.autowrapOn);
  out_ += codes_.scrollRegion(1, options_.height - 1);
  log_.RecordDisplay(DisplayMode::kRegion, RegionUndo());
  if (!codes_.keypadTransmitOn.empty()) {
    out_ += codes_.keypadTransmitOn;
    log_.RecordDisplay(DisplayMode::kKeypadTransmit, codes_.keypadTransmitOff);
  }
  cursorRow_ = kUnknown;
  cursorColumn_ = kUnknown;
}

void TerminalRenderer::MoveTo(int row, int column) {
  // The common moves first, without formatting anything: the run goes on,
  // a new row starts below, or the row that just scrolled starts again.
  if (cursorRow_ == row && cursorColumn_ == column) {
    return;
  }
  if (cursorRow_ == row && column == 1) {
    out_ += '\r';
  } else if (cursorRow_ != kUnknown && cursorRow_ + 1 == row && column == 1) {
    // Inside the window, above its bottom row: the line feed cannot scroll.
    out_ += "\r\n";
  } else {
    out_ += CheapestMove(row, column);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
}

// A move that formats parameters: the shortest of an absolute move and,
// on the same row, a relative or column move.
std::string TerminalRenderer::CheapestMove(int row, int column) const {
  std::string best = codes_.moveTo(row, column);
  auto consider = [&best](std::string candidate) {
    if (candidate.size() < best.size()) {
      best = std::move(candidate);
    }
  };
  if (cursorRow_ == row) {
    if (cursorColumn_ != kUnknown && column > cursorColumn_) {
      consider(codes_.moveRight(column - cursorColumn_));
    } else if (cursorColumn_ != kUnknown) {
      consider(codes_.moveLeft(cursorColumn_ - column));
    }
    consider(codes_.moveToColumn(column));
  }
  return best;
}

// Only the codes that show differently go out: on some themes two PC colours
// look the same, and with no colours at all only blinking is left.
void TerminalRenderer::ChangeAttribute(int attribute) {
  int foreground = attribute & 15;
  bool blink = (attribute & 0x80) != 0;
  std::string codes;
  auto add = [&codes](const std::string& code) {
    if (!code.empty()) {
      codes += codes.empty() ? "" : ";";
      codes += code;
    }
  };
  if (attribute_ < 0) {
    log_.RecordDisplay(DisplayMode::kColours, codes_.resetAttributes);
    add("0");  // from a known state: the terminal's own may be anything
    if (blink) {
      add("5");
    }
    add(ColorCode(foreground, false));
    add(BackgroundCode(attribute));
  } else {
    if ((attribute_ & 0x80) != (attribute & 0x80)) {
      add(blink ? "5" : "25");
    }
    const std::string& foregroundCode = ColorCode(foreground, false);
    if (foregroundCode != ColorCode(attribute_ & 15, false)) {
      add(foregroundCode);
    }
    const std::string& backgroundCode = BackgroundCode(attribute);
    if (backgroundCode != BackgroundCode(attribute_)) {
      add(backgroundCode);
    }
  }
  attribute_ = attribute;
  if (codes.empty()) {
    return;
  }
  out_ += "\x1b[" + codes + "m";
}

const std::string& TerminalRenderer::ColorCode(int color, bool background) {
  std::optional<std::string>& code =
      colorCodes_[static_cast<std::size_t>(color + (background ? 16 : 0))];
  if (!code) {
    code = SgrColor(options_.theme, color, background);
  }
  return *code;
}

const std::string& TerminalRenderer::BackgroundCode(int attribute) {
  if ((attribute & kOwnBackground) == 0) {
    return ColorCode((attribute >> 4) & 7, true);
  }
  std::optional<std::string>& code = colorCodes_.back();
  if (!code) {
    code = SgrOwnBackground(options_.theme);
  }
  return *code;
}

}  // namespace toz
