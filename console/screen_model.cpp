#include "console/screen_model.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "base/byte_scan.h"
#include "base/check.h"
#include "base/error_code.h"
#include "console/screen.h"

namespace toz {
namespace {

constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kHome = 0x0B;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kCursorRight = 0x1C;
constexpr std::uint8_t kCursorLeft = 0x1D;
constexpr std::uint8_t kCursorUp = 0x1E;
constexpr std::uint8_t kCursorDown = 0x1F;
constexpr std::uint8_t kStartAttribute = 7;

// Only these ten bytes act; every other byte, 00h and 08h included, is a
// character with a glyph.
constexpr std::array<bool, 256> kIsControl = [] {
  std::array<bool, 256> table{};
  for (std::uint8_t byte : {kBell, kTab, kLineFeed, kHome, kFormFeed, kCarriageReturn, kCursorRight,
                            kCursorLeft, kCursorUp, kCursorDown}) {
    table[byte] = true;
  }
  return table;
}();

constexpr bool IsControl(std::uint8_t byte) {
  return kIsControl[byte];
}

// How many bytes at the front of `text`, up to `limit`, are characters.
// All the acting bytes lie in 07h..1Fh, so the scan skips to such bytes and
// looks closer only there.
std::size_t CharacterRun(std::string_view text, std::size_t limit) {
  text = text.substr(0, limit);
  std::size_t count = 0;
  while (count < text.size()) {
    count += FindInRange<kBell, kCursorDown>(text.substr(count));
    if (count == text.size() || IsControl(static_cast<std::uint8_t>(text[count]))) {
      break;
    }
    ++count;
  }
  return count;
}

// Whether no byte of `text` is 7Fh or above: for characters, none of which
// is below 20h, whether they are all printable ASCII.
bool BelowDelete(std::string_view text) {
  return NoneInRange<0x7F, 0xFF>(text);
}

}  // namespace

std::uint8_t AttributeOf(int foreground, int background) {
  int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) | blink);
}

std::string FormatNumber(std::int16_t value) {
  char digits[8];
  int magnitude = value < 0 ? -int{value} : int{value};
  auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  std::string text(1, value < 0 ? '-' : ' ');
  text.append(digits, end);
  text += ' ';
  return text;
}

namespace {

// Every screen has a text window of at least one row and one column, and its
// bottom row below it; the console never makes a smaller one.
int CheckedWidth(int width, int height) {
  TOZ_CHECK(width >= 1 && height >= 2);
  return width;
}

}  // namespace

ScreenModel::ScreenModel(int width, int height, int row, int column, ScreenRenderer& renderer)
    : width_(CheckedWidth(width, height)),
      height_(height),
      row_(std::clamp(row, 1, height - 1)),
      column_(std::clamp(column, 1, width)),
      scrollArmed_(row >= height),
      bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ' '),
      attributes_(bytes_.size(), kStartAttribute),
      renderer_(renderer) {}

std::size_t ScreenModel::Index(int row, int column) const {
  int stored = row - 1;
  if (row < height_) {
    stored += topRow_;
    stored -= stored >= height_ - 1 ? height_ - 1 : 0;
  }
  return static_cast<std::size_t>(stored) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(column - 1);
}

// The one place that moves the output position, and so the one place that
// sets and clears the row-full state. It is set only when a character went
// into column W: the position stays on column W and stands for W + 1, since
// the wrap waits for the next printable character (an exactly filled row
// followed by a line end leaves no empty row). Every other placement clears
// it: line ends, 0B, 0C, 1C, the wrap itself, a resize that moved the last
// column. 1E and 1F keep it, as they only change the row; 1D clears it by
// stepping back to column W, where the position already stands.
void ScreenModel::PlaceOutput(int row, int column, bool rowFull) {
  row_ = row;
  column_ = column;
  rowFull_ = rowFull;
}

ScreenCell ScreenModel::CellAt(int row, int column) const {
  std::size_t at = Index(row, column);
  return {bytes_[at], attributes_[at]};
}

void ScreenModel::FillRow(int row, std::uint8_t attribute) {
  std::size_t at = Index(row, 1);
  std::size_t width = static_cast<std::size_t>(width_);
  std::memset(bytes_.data() + at, ' ', width);
  std::memset(attributes_.data() + at, attribute, width);
}

void ScreenModel::SetColor(std::int16_t foreground, std::int16_t background) {
  RaiseUnlessScreenColors(foreground, background);
  ScrollIfArmed();
  attribute_ = AttributeOf(foreground, background);
}

void ScreenModel::Print(std::string_view text) {
  ScrollIfArmed();
  if (text.empty()) {
    return;
  }
  StartItem(text.size());
  Write(text);
  FollowCursor();
}

void ScreenModel::PrintLine(std::string_view text) {
  ScrollIfArmed();
  StartItem(text.size());
  Write(text);
  LineEnd();
  FollowCursor();
}

void ScreenModel::PrintPlainLine(std::string_view text) {
  ScrollIfArmed();
  StartItem(text.size());
  WriteCharacters(text);
  LineEnd();
  FollowCursor();
}

void ScreenModel::PrintNumber(std::int16_t value) {
  PrintLine(FormatNumber(value));
}

std::int16_t ScreenModel::Column() const {
  return static_cast<std::int16_t>(rowFull_ ? 1 : column_);
}

void ScreenModel::ShowCursor() {
  ScrollIfArmed();
  if (!cursorVisible_) {
    cursorVisible_ = true;
    renderer_.ShowCursor();
  }
  renderer_.PlaceCursor(row_, TerminalCursorColumn());
}

void ScreenModel::Retake(int width, int height, int cursorRow, int cursorColumn) {
  CheckedWidth(width, height);
  const bool reported = cursorRow > 0 && cursorColumn > 0;
  const int oldWidth = width_;
  // The row the terminal's cursor stood on: row H while the one-time scroll
  // waits, the output position's otherwise.
  const int stood = scrollArmed_ ? height_ : row_;
  // A terminal that shrinks with the cursor low pushes its text up to keep
  // the cursor's row on the screen, and one that grows may pull it down
  // again: the cursor's row tells by how much, and the rows move with it.
  const int lifted = reported ? stood - cursorRow : 0;
  if (width != width_ || height != height_ || lifted != 0) {
    KeepCells(width, height, lifted);
  }
  int row = 0;
  if (reported) {
    // The one-time scroll waits only while the cursor is still on the
    // bottom row, outside the window.
    scrollArmed_ = cursorRow >= height;
    row = std::min(cursorRow, height - 1);
  } else {
    // As at start-up: the next output scrolls the window once.
    scrollArmed_ = scrollArmed_ || row_ >= height;
    row = std::clamp(row_, 1, height - 1);
  }
  if (rowFull_) {
    // The terminal shows the cursor on the row's last character.
    const int last = reported ? cursorColumn : oldWidth;
    PlaceOutput(row, std::min(last + 1, width), last == width);
  } else {
    PlaceOutput(row, std::clamp(reported ? cursorColumn : column_, 1, width));
  }
  ShowCursorState();
}

void ScreenModel::RedrawRowAt(int width, int height, int cursorRow, int cursorColumn) {
  CheckedWidth(width, height);
  const int drawn = std::min(rowFull_ ? width_ : column_ - 1, width);
  const std::size_t from = Index(row_, 1);
  const std::string bytes(bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                          bytes_.begin() + static_cast<std::ptrdiff_t>(from) + drawn);
  const std::string attributes(attributes_.begin() + static_cast<std::ptrdiff_t>(from),
                               attributes_.begin() + static_cast<std::ptrdiff_t>(from) + drawn);
  const int column = std::min(column_, width);
  const bool full = rowFull_ && width == width_;
  if (width != width_ || height != height_) {
    KeepCells(width, height, 0);
  }
  scrollArmed_ = false;
  PlaceOutput(std::clamp(cursorRow, 1, height - 1), 1);
  if (cursorColumn > 1) {
    LineEnd();
  }
  FillRow(row_, kStartAttribute);
  for (int start = 0; start < drawn;) {
    int end = start + 1;
    while (end < drawn && attributes[static_cast<std::size_t>(end)] ==
                              attributes[static_cast<std::size_t>(start)]) {
      ++end;
    }
    const std::string_view run = std::string_view(bytes).substr(
        static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    const auto attribute = static_cast<std::uint8_t>(attributes[static_cast<std::size_t>(start)]);
    const std::size_t to = Index(row_, start + 1);
    std::memcpy(bytes_.data() + to, run.data(), run.size());
    std::memset(attributes_.data() + to, attribute, run.size());
    renderer_.PlaceText(row_, start + 1, run, attribute);
    start = end;
  }
  PlaceOutput(row_, std::max(column, 1), full);
  ShowCursorState();
}

// The cursor's state goes to the renderer again after a retake.
void ScreenModel::ShowCursorState() {
  if (cursorVisible_) {
    renderer_.ShowCursor();
    renderer_.PlaceCursor(row_, TerminalCursorColumn());
  } else if (startCursorHidden_) {
    renderer_.HideCursor();
  }
}

// The screen is `width` x `height` now, its text moved up by `lifted` rows
// (down when below 0): each row keeps its cells, as far as they fit, where
// the text went; a row that came from outside is blank.
void ScreenModel::KeepCells(int width, int height, int lifted) {
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> bytes(size, ' ');
  std::vector<std::uint8_t> attributes(size, kStartAttribute);
  const auto columns = static_cast<std::size_t>(std::min(width_, width));
  const int first = std::max(1, 1 - lifted);
  const int last = std::min(height, height_ - lifted);
  for (int row = first; row <= last; ++row) {
    const std::size_t from = Index(row + lifted, 1);
    const std::size_t to = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width);
    std::memcpy(bytes.data() + to, bytes_.data() + from, columns);
    std::memcpy(attributes.data() + to, attributes_.data() + from, columns);
  }
  bytes_ = std::move(bytes);
  attributes_ = std::move(attributes);
  width_ = width;
  height_ = height;
  topRow_ = 0;
}

void ScreenModel::ScrollIfArmed() {
  if (scrollArmed_) {
    scrollArmed_ = false;
    Scroll(kStartAttribute);
  }
}

// Output of an item of `length` bytes begins: the start-up cursor goes, and
// the item moves to a new row when the fitting rule says so.
void ScreenModel::StartItem(std::size_t length) {
  HideStartupCursorOnce();
  if (NeedsLineEndFirst(FitColumn(), length, width_)) {
    LineEnd();
  }
}

// The start-up cursor shows until the first text or line end.
void ScreenModel::HideStartupCursorOnce() {
  if (!cursorVisible_ && !startCursorHidden_) {
    startCursorHidden_ = true;
    renderer_.HideCursor();
  }
}

void ScreenModel::Write(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<std::uint8_t>(text[i]);
    if (IsControl(byte)) {
      WriteControl(byte);
      ++i;
    } else {
      i += WriteRun(text.substr(i));
    }
  }
}

void ScreenModel::WriteControl(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      renderer_.RingBell();
      break;
    case kTab:
      Tab();
      break;
    case kLineFeed:
    case kCarriageReturn:
      LineEnd();
      break;
    case kHome:
      PlaceOutput(1, 1);
      break;
    case kFormFeed:
      Clear();
      break;
    case kCursorRight:
      CursorRight();
      break;
    case kCursorLeft:
      CursorLeft();
      break;
    case kCursorUp:
      PlaceOutput(std::max(row_ - 1, 1), column_, rowFull_);
      break;
    case kCursorDown:
      PlaceOutput(std::min(row_ + 1, height_ - 1), column_, rowFull_);
      break;
  }
}

// Places the characters at the front of `text` that fit on the current row,
// in one step; returns how many it took (at least one).
std::size_t ScreenModel::WriteRun(std::string_view text) {
  if (rowFull_) {
    LineEnd();
  }
  const std::string_view fits = text.substr(0, static_cast<std::size_t>(width_ - column_ + 1));
  // Printable ASCII first, the bytes of almost every help file.
  const std::size_t plain = FindOutsideRange<0x20, 0x7E>(fits);
  const std::size_t count =
      plain == fits.size() ? plain : plain + CharacterRun(fits.substr(plain), fits.size() - plain);
  PlaceOnRow(text.substr(0, count), count == plain);
  return count;
}

// Text that holds only characters: row by row, with no look for a byte that
// acts.
void ScreenModel::WriteCharacters(std::string_view text) {
  while (!text.empty()) {
    if (rowFull_) {
      LineEnd();
    }
    const std::string_view fits = text.substr(0, static_cast<std::size_t>(width_ - column_ + 1));
    PlaceOnRow(fits, BelowDelete(fits));
    text.remove_prefix(fits.size());
  }
}

// `characters` from the output position on, all on its row; `ascii` when
// they are all printable ASCII.
void ScreenModel::PlaceOnRow(std::string_view characters, bool ascii) {
  const std::size_t count = characters.size();
  const std::size_t at = Index(row_, column_);
  std::memcpy(bytes_.data() + at, characters.data(), count);
  std::memset(attributes_.data() + at, attribute_, count);
  if (ascii) {
    renderer_.PlacePlainText(row_, column_, characters, attribute_);
  } else {
    renderer_.PlaceText(row_, column_, characters, attribute_);
  }
  const int end = column_ + static_cast<int>(count);
  PlaceOutput(row_, std::min(end, width_), end > width_);
}

void ScreenModel::WritePrintable(std::uint8_t byte) {
  char text = static_cast<char>(byte);
  WriteRun(std::string_view(&text, 1));
}

// Spaces up to the next column 8n + 1, at least one; a full row ends the tab.
void ScreenModel::Tab() {
  do {
    WritePrintable(' ');
  } while (!rowFull_ && (column_ - 1) % 8 != 0);
}

void ScreenModel::LineEnd() {
  if (row_ == height_ - 1) {
    Scroll(attribute_);
    PlaceOutput(row_, 1);
  } else {
    PlaceOutput(row_ + 1, 1);
  }
}

// Rows 2..H-1 move up; row H, outside the window, never moves.
void ScreenModel::Scroll(std::uint8_t attribute) {
  if (++topRow_ == height_ - 1) {
    topRow_ = 0;
  }
  FillRow(height_ - 1, attribute);
  renderer_.ScrollWindow(attribute);
}

// A form feed is the one thing that clears row H too.
void ScreenModel::Clear() {
  std::fill(bytes_.begin(), bytes_.end(), ' ');
  std::fill(attributes_.begin(), attributes_.end(), attribute_);
  renderer_.ClearScreen(attribute_);
  PlaceOutput(1, 1);
}

// From column W (or a full row) to column 1 of the next row, except on the
// window's last row: cursor moves never scroll.
void ScreenModel::CursorRight() {
  if (rowFull_ || column_ == width_) {
    if (row_ < height_ - 1) {
      PlaceOutput(row_ + 1, 1);
    }
  } else {
    PlaceOutput(row_, column_ + 1);
  }
}

// From a full row back to column W, where the position already stands.
void ScreenModel::CursorLeft() {
  if (rowFull_) {
    PlaceOutput(row_, width_);
  } else if (column_ > 1) {
    PlaceOutput(row_, column_ - 1);
  } else if (row_ > 1) {
    PlaceOutput(row_ - 1, width_);
  }
}

void ScreenModel::FollowCursor() {
  if (cursorVisible_) {
    renderer_.PlaceCursor(row_, TerminalCursorColumn());
  }
}

}  // namespace toz
