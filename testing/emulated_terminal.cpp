#include "testing/emulated_terminal.h"

#include <vterm.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace toz::testing {
namespace {

// The 16 colours of the PC text palette as a VGA shows them.
constexpr std::array<unsigned, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The text of one cell: " " when empty, "" for the right half of a wide
// character (libvterm marks it with -1).
std::string CellText(const VTermScreenCell& cell) {
  if (cell.chars[0] == 0) {
    return " ";
  }
  if (cell.chars[0] == static_cast<uint32_t>(-1)) {
    return "";
  }
  std::string text;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
    AppendUtf8(text, cell.chars[i]);
  }
  return text;
}

// A colour as a palette index: 0..15 for the PC colours (a direct colour
// counts when it is exactly one of them), the index itself for the
// 256-colour indexes above 15, -1 for the default or another direct colour.
int PaletteIndex(const VTermColor& color, bool isDefault, std::optional<unsigned>& rgb) {
  if (isDefault) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&color)) {
    return color.indexed.idx;
  }
  unsigned value =
      (unsigned{color.rgb.red} << 16) | (unsigned{color.rgb.green} << 8) | unsigned{color.rgb.blue};
  rgb = value;
  for (size_t i = 0; i < kVgaPalette.size(); ++i) {
    if (kVgaPalette[i] == value) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The PC colour number of a reported colour: the terminal's 16 SGR colours
// are in ANSI order (red 1, blue 4), the PC's have red and blue swapped.
int PcColour(int reported, const std::optional<unsigned>& rgb) {
  if (reported < 0 || reported > 15) {
    return -1;
  }
  if (rgb) {
    return reported;
  }
  return (reported & 0b1010) | ((reported & 1) << 2) | ((reported >> 2) & 1);
}

Cell ToCell(const VTermScreenCell& raw) {
  Cell cell;
  cell.text = CellText(raw);
  cell.foreground = PaletteIndex(raw.fg, VTERM_COLOR_IS_DEFAULT_FG(&raw.fg), cell.foregroundRgb);
  cell.background = PaletteIndex(raw.bg, VTERM_COLOR_IS_DEFAULT_BG(&raw.bg), cell.backgroundRgb);
  cell.blink = raw.attrs.blink != 0;
  cell.bold = raw.attrs.bold != 0;
  cell.reverse = raw.attrs.reverse != 0;
  cell.underline = raw.attrs.underline != 0;
  cell.pcForeground = PcColour(cell.foreground, cell.foregroundRgb);
  cell.pcBackground = PcColour(cell.background, cell.backgroundRgb);
  return cell;
}

std::string TrimRight(std::string text) {
  size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

struct EmulatedTerminal::Callbacks {
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE:
        self->cursorVisible_ = value->boolean != 0;
        break;
      case VTERM_PROP_CURSORSHAPE:
        self->cursorShape_ = value->number;
        break;
      case VTERM_PROP_CURSORBLINK:
        self->cursorBlink_ = value->boolean != 0;
        break;
      default:
        break;
    }
    return 1;
  }
  static int Bell(void* user) {
    ++static_cast<EmulatedTerminal*>(user)->bells_;
    return 1;
  }
  // libvterm hands on the OSC strings it does not know; the background
  // question is answered after whatever it has answered before it.
  static int Osc(const char* command, size_t length, void* user) {
    auto* self = static_cast<EmulatedTerminal*>(user);
    if (std::string_view(command, length) == "11;?" && !self->backgroundReply_.empty()) {
      self->replies_ += self->TakeReplies();
      self->replies_ += self->backgroundReply_;
    }
    return 1;
  }
  static int PushLine(int columns, const VTermScreenCell* cells, void* user) {
    std::string text;
    for (int i = 0; i < columns; ++i) {
      text += CellText(cells[i]);
    }
    static_cast<EmulatedTerminal*>(user)->scrollback_.push_back(TrimRight(std::move(text)));
    return 1;
  }
};

namespace {

constexpr VTermScreenCallbacks kCallbacks = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &EmulatedTerminal::Callbacks::SetTermProp,
    .bell = &EmulatedTerminal::Callbacks::Bell,
    .resize = nullptr,
    .sb_pushline = &EmulatedTerminal::Callbacks::PushLine,
    .sb_popline = nullptr,
};

constexpr VTermParserCallbacks kFallbacks = {
    .text = nullptr,
    .control = nullptr,
    .escape = nullptr,
    .csi = nullptr,
    .osc = &EmulatedTerminal::Callbacks::Osc,
    .dcs = nullptr,
    .resize = nullptr,
};

}  // namespace

EmulatedTerminal::EmulatedTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) {
    throw std::runtime_error("vterm_new failed");
  }
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, this);
  vterm_screen_reset(screen_, 1);
}

EmulatedTerminal::~EmulatedTerminal() {
  vterm_free(vterm_);
}

void EmulatedTerminal::Resize(int rows, int columns) {
  vterm_set_size(vterm_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

void EmulatedTerminal::Feed(std::string_view bytes) {
  if (!bytes.empty()) {
    vterm_input_write(vterm_, bytes.data(), bytes.size());
  }
}

std::string EmulatedTerminal::TakeReplies() {
  std::string replies = std::exchange(replies_, std::string());
  char buffer[256];
  size_t count;
  while ((count = vterm_output_read(vterm_, buffer, sizeof buffer)) > 0) {
    replies.append(buffer, count);
  }
  return replies;
}

Cell EmulatedTerminal::CellAt(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("cell outside the screen");
  }
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{.row = row - 1, .col = column - 1}, &raw);
  return ToCell(raw);
}

std::string EmulatedTerminal::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    text += CellAt(row, column).text;
  }
  return TrimRight(std::move(text));
}

CursorState EmulatedTerminal::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return CursorState{.row = position.row + 1,
                     .column = position.col + 1,
                     .visible = cursorVisible_,
                     .cursorShape = cursorShape_,
                     .cursorBlink = cursorBlink_};
}

// Marks rows 1 and 2, then sends a line feed on the last row: only a
// scrolling region that reaches from row 1 to the last row moves row 2's mark
// to row 1. Cursor addressing is absolute here (origin mode is never set by
// the programs under test), so the last row is reached even outside a region.
bool EmulatedTerminal::ScrollRegionIsFullScreen() {
  Feed("\x1b[1;1H\x1b[2Kprobe-row-1\x1b[2;1H\x1b[2Kprobe-row-2");
  Feed("\x1b[" + std::to_string(rows_) + ";1H\n");
  return RowText(1) == "probe-row-2";
}

// Clears row 2 and writes two characters from the last column of row 1: with
// autowrap the second lands in column 1 of row 2, without it it overwrites the
// first.
bool EmulatedTerminal::AutowrapIsOn() {
  Feed("\x1b[2;1H\x1b[2K\x1b[1;" + std::to_string(columns_) + "HXY");
  return CellAt(2, 1).text == "Y" && CellAt(1, columns_).text == "X";
}

}  // namespace toz::testing
