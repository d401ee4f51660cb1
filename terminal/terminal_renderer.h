// Turns what the screen model did into the bytes a terminal needs, keeping
// track of the terminal's cursor and attributes so that only changes are sent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen_model.h"
#include "terminal/terminal_codes.h"
#include "terminal/terminal_record.h"
#include "terminal/theme.h"

namespace toz {

struct RendererOptions {
  int width = 80;
  int height = 25;
  bool utf8 = true;  // glyphs as UTF-8, else ASCII stand-ins
  Theme theme;       // how the PC colours are shown
};

class TerminalRenderer : public ScreenRenderer {
 public:
  // Appends everything it sends to `out`, and records each change of the
  // terminal's modes with its undo in `log`.
  TerminalRenderer(TerminalCodes codes, RendererOptions options, std::string& out, DisplayLog& log);

  void PlaceText(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
  void PlacePlainText(int row, int column, std::string_view bytes, std::uint8_t attribute) override;
  void ScrollWindow(std::uint8_t attribute) override;
  void ClearScreen(std::uint8_t attribute) override;
  void RingBell() override;
  void HideCursor() override;
  void ShowCursor() override;
  void PlaceCursor(int row, int column) override;

  // Gives the terminal back: the cursor at `row`, `column`, then the undos
  // of every change recorded (full scrolling region, the start-up cursor
  // shape, a visible cursor, autowrap on, default attributes, keypad-transmit
  // off). Sends nothing when nothing was sent before. `rows`, when not 0, is
  // the terminal's height at this moment, which a resize not yet learnt may
  // have changed.
  void GiveBack(int row, int column, int rows = 0);
  // The terminal now has `width` x `height` cells and shows nothing this
  // renderer knows of (it was resized, or given back and taken again): the
  // set-up and the attributes go out again before the next text.
  void Resize(int width, int height);
  // The terminal shows its own attributes from here on (the program waits
  // for a key); the next text sets its own again. Sends nothing when they
  // show already.
  void UseOwnAttributes();
  // Scrolls the whole screen up one row, so that what stands on the bottom
  // row (the cursor's row after a resize, say) moves into the text window
  // and the bottom row is spare again.
  void LiftScreen();

 private:
  void EnsureSetUp() {
    sentAnything_ = true;
    if (!setUp_) {
      SetUp();
    }
  }
  void SetUp();
  std::string RegionUndo() const { return WholeRegionKeepingCursor(codes_, options_.height); }
  void MoveTo(int row, int column);
  std::string CheapestMove(int row, int column) const;
  // Sends an attribute only when it changes: a PC attribute byte, or one
  // with kOwnBackground.
  void SetAttribute(int attribute) {
    if (attribute_ != attribute) {
      ChangeAttribute(attribute);
    }
  }
  void ChangeAttribute(int attribute);
  // The attribute that blank cells made by a scroll or an erase in
  // `attribute` are filled with: PC black as the terminal's own background,
  // since only the program's text needs black behind it.
  static int FillAttribute(std::uint8_t attribute) {
    return (attribute & 0x70) == 0 ? attribute | kOwnBackground : attribute;
  }
  const std::string& ColorCode(int color, bool background);
  const std::string& BackgroundCode(int attribute);
  void AppendGlyphs(std::string_view bytes);
  void PlaceRun(int row, int column, std::string_view bytes, std::uint8_t attribute, bool plain);

  // The bytes that show one stored byte: its glyph in UTF-8 or ASCII.
  struct Glyph {
    char bytes[4];
    std::uint8_t size;
  };

  TerminalCodes codes_;
  RendererOptions options_;
  std::string& out_;
  // The terminal has the text window as its region, autowrap off and, where
  // it has the mode, keypad-transmit on.
  bool setUp_ = false;
  bool sentAnything_ = false;
  DisplayLog& log_;
  // What the terminal is known to show; kUnknown when it is not (after a
  // sequence that moves the cursor in a way the terminal decides). Plain
  // numbers, since every line of text looks at them.
  static constexpr int kUnknown = -1;
  int cursorRow_ = kUnknown;
  int cursorColumn_ = kUnknown;
  // An attribute byte with this bit has the terminal's own background.
  static constexpr int kOwnBackground = 0x100;
  // The terminal's own attributes, after a reset.
  static constexpr int kOwnAttributes = -2;
  int attribute_ = kUnknown;
  std::array<Glyph, 256> glyphs_;
  // The SGR parameters of each PC colour on this theme, foregrounds 0..15
  // then backgrounds 0..7 and the terminal's own background, each made when
  // first needed and kept: the theme is fixed for the run.
  std::array<std::optional<std::string>, 25> colorCodes_;
};

}  // namespace toz
