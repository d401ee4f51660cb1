// The character screen as the program sees it: cells, the text window, the
// output position with its deferred wrap, the colours and the cursor flag.
// Every screen rule is decided here; a renderer only shows what was done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toz {

// What the model did to the screen, for a back end to show. Rows and columns
// count from 1; the text window is rows 1..H-1.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  // `bytes` went into row `row` from column `column` on, all in `attribute`;
  // the run never passes the end of the row.
  virtual void PlaceText(int row, int column, std::string_view bytes, std::uint8_t attribute) = 0;
  // The same for a run whose bytes all lie in 20h..7Eh, each its own glyph.
  virtual void PlacePlainText(int row, int column, std::string_view bytes, std::uint8_t attribute) {
    PlaceText(row, column, bytes, attribute);
  }
  // Rows 2..H-1 moved up one; row H-1 is now blank in `attribute`.
  virtual void ScrollWindow(std::uint8_t attribute) = 0;
  // All H rows are blank in `attribute`.
  virtual void ClearScreen(std::uint8_t attribute) = 0;
  virtual void RingBell() = 0;
  // The first output hides the start-up cursor.
  virtual void HideCursor() = 0;
  // The cursor shows from now on, as an underline.
  virtual void ShowCursor() = 0;
  // The visible cursor stands at `row`, `column` after a write.
  virtual void PlaceCursor(int row, int column) = 0;
};

struct ScreenCell {
  std::uint8_t byte = ' ';
  std::uint8_t attribute = 7;
  bool operator==(const ScreenCell&) const = default;
};

// The attribute byte of a colour pair: foreground mod 16 in bits 0..3,
// background mod 8 in bits 4..6, bit 7 (blink) for a foreground of 16 up.
std::uint8_t AttributeOf(int foreground, int background);

// The fitting rule: an item of `length` bytes at `column` (W + 1 when the row
// is full) starts on a new row when it would not fit in the room left, or
// when it is 256 bytes or longer, unless it already starts at column 1.
inline bool NeedsLineEndFirst(std::int64_t column, std::size_t length, int width) {
  const std::size_t room = column > width ? 0 : static_cast<std::size_t>(width - column + 1);
  return column > 1 && (length > room || length >= 256);
}

// The numeric print format: sign or blank, the digits, one blank.
std::string FormatNumber(std::int16_t value);

class ScreenModel {
 public:
  // A screen of `width` x `height` (height 2 or more) with the output
  // position at `row`, `column` (row H arms the one-time scroll).
  ScreenModel(int width, int height, int row, int column, ScreenRenderer& renderer);

  void SetColor(std::int16_t foreground, std::int16_t background);
  void Print(std::string_view text);
  void PrintLine(std::string_view text);
  // PrintLine of a text with no byte below 20h, none of which acts.
  void PrintPlainLine(std::string_view text);
  void PrintNumber(std::int16_t value);
  std::int16_t Column() const;
  void ShowCursor();

  // The terminal changed size, or was given back and taken again: the
  // screen is `width` x `height` (height 2 or more) now, and the terminal's
  // cursor stands at `cursorRow`, `cursorColumn` (0 when it did not say).
  // The output position follows the cursor into the new text window, and
  // where the cursor's row is not the output position's (a terminal that
  // shrank with the cursor low moved its text up), the rows move the same
  // way, so that the cursor's row holds the output position's cells. Without
  // a report the position is clamped into the new window. A full row stays
  // full only while its last column is the last one; the cells that fit are
  // kept; the cursor's state goes to the renderer again.
  void Retake(int width, int height, int cursorRow, int cursorColumn);
  // The same after the terminal was given back and someone else wrote to
  // it (a shell's job lines): the cursor stands at `cursorRow`,
  // `cursorColumn`, away from the output position. The row the program
  // waits on (the prompt and what the program wrote after it) is drawn
  // again from column 1 of the cursor's row, or of the row below when the
  // cursor is not at column 1, and the output position goes on from there.
  void RedrawRowAt(int width, int height, int cursorRow, int cursorColumn);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Row() const { return row_; }
  // The column the fitting rule measures from: the output position's, W + 1
  // in the row-full state.
  int FitColumn() const { return rowFull_ ? width_ + 1 : column_; }
  std::uint8_t Attribute() const { return attribute_; }
  bool CursorVisible() const { return cursorVisible_; }
  ScreenCell CellAt(int row, int column) const;
  // Where the terminal's cursor stands for the output position: a full row
  // keeps it on its last column, since there is no column W + 1 to show.
  int TerminalCursorColumn() const { return column_; }

 private:
  // Places the output position at `row`, `column` (1..W), full when
  // `rowFull`; the rule of the row-full state is kept there.
  void PlaceOutput(int row, int column, bool rowFull = false);
  void ScrollIfArmed();
  void HideStartupCursorOnce();
  void StartItem(std::size_t length);
  void Write(std::string_view text);
  void WriteControl(std::uint8_t byte);
  void WritePrintable(std::uint8_t byte);
  std::size_t WriteRun(std::string_view text);
  void WriteCharacters(std::string_view text);
  void PlaceOnRow(std::string_view characters, bool ascii);
  void Tab();
  void LineEnd();
  void Scroll(std::uint8_t attribute);
  void Clear();
  void CursorRight();
  void CursorLeft();
  void FollowCursor();
  std::size_t Index(int row, int column) const;
  void FillRow(int row, std::uint8_t attribute);
  void ShowCursorState();
  void KeepCells(int width, int height, int lifted);

  int width_;
  int height_;
  int row_;
  // 1..W. With rowFull_ set the last character went into column W and the
  // output position is logically W + 1. Once made, only PlaceOutput changes
  // the output position and this state.
  int column_;
  bool rowFull_ = false;
  std::uint8_t attribute_ = 7;
  bool cursorVisible_ = false;
  bool startCursorHidden_ = false;
  // Started on row H: the first operation that touches the screen scrolls
  // the window once, so the first line lands below the command line.
  bool scrollArmed_ = false;
  // Rows 1..H-1 are a ring, so that a scroll moves no cells: window row r
  // is stored at ((r - 1 + topRow_) mod (H - 1)); row H is stored last.
  int topRow_ = 0;
  // Character bytes and attributes in two planes, so that runs and blank
  // rows are plain block copies and fills.
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> attributes_;
  ScreenRenderer& renderer_;
};

}  // namespace toz
