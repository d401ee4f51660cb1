// The screen model driven by operations decoded from the input, compared
// with a plain model that writes one byte at a time, and with what its
// renderer was told. The input: W (1 + byte % 132), H (2 + byte % 59), the
// start row (1 + byte % H, row H arming the one-time scroll) and column, then
// operations: 'C' fg bg (two 16-bit numbers each, low byte first), 'P' or 'L'
// a length byte and the text (F0h..FFh: 200 + 16 * (length - F0h) copies of
// one byte), 'N' a 16-bit number, 'S' ShowCursor, 'K' Column. Any other
// operation byte picks one of the six by its value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_code.h"
#include "console/screen_model.h"
#include "fuzz/check.h"

namespace {

bool IsControl(std::uint8_t byte) {
  return std::string_view("\x07\x09\x0a\x0b\x0c\x0d\x1c\x1d\x1e\x1f")
             .find(static_cast<char>(byte)) != std::string_view::npos;
}

using Cells = std::vector<toz::ScreenCell>;

// Rows 2..H-1 of a grid move up one; row H-1 becomes blank.
void ScrollRows(Cells& cells, int width, int height, std::uint8_t attribute) {
  const auto rowStart = [&](int row) {
    return cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * width);
  };
  std::copy(rowStart(2), rowStart(height), rowStart(1));
  std::fill(rowStart(height - 1), rowStart(height), toz::ScreenCell{' ', attribute});
}

// The renderer's view: a grid rebuilt from the calls alone, which must end
// up as the model's cells; and the rules of the calls themselves.
class CheckingRenderer : public toz::ScreenRenderer {
 public:
  CheckingRenderer(int width, int height)
      : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)) {}

  void PlaceText(int row, int column, std::string_view bytes, std::uint8_t attribute) override {
    TOZ_FUZZ_CHECK(row >= 1 && row <= height_ - 1);
    TOZ_FUZZ_CHECK(column >= 1 && !bytes.empty());
    TOZ_FUZZ_CHECK(column + static_cast<int>(bytes.size()) - 1 <= width_);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      TOZ_FUZZ_CHECK(!IsControl(static_cast<std::uint8_t>(bytes[i])));
      Cell(row, column + static_cast<int>(i)) = {static_cast<std::uint8_t>(bytes[i]), attribute};
    }
  }
  // Text sent as it is must be printable ASCII: any other byte needs its glyph.
  void PlacePlainText(int row,
                      int column,
                      std::string_view bytes,
                      std::uint8_t attribute) override {
    for (const char byte : bytes) {
      TOZ_FUZZ_CHECK(byte >= 0x20 && byte <= 0x7E);
    }
    PlaceText(row, column, bytes, attribute);
  }
  void ScrollWindow(std::uint8_t attribute) override {
    ScrollRows(cells_, width_, height_, attribute);
  }
  void ClearScreen(std::uint8_t attribute) override {
    cells_.assign(cells_.size(), {' ', attribute});
  }
  void RingBell() override {}
  void HideCursor() override {
    TOZ_FUZZ_CHECK(!hidden_ && !shown_);
    hidden_ = true;
  }
  void ShowCursor() override {
    TOZ_FUZZ_CHECK(!shown_);
    shown_ = true;
  }
  void PlaceCursor(int row, int column) override {
    TOZ_FUZZ_CHECK(shown_);
    TOZ_FUZZ_CHECK(row >= 1 && row <= height_ - 1 && column >= 1 && column <= width_);
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  // Where the cursor was last placed; 0, 0 before.
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  const Cells& cells() const { return cells_; }

 private:
  toz::ScreenCell& Cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * width_ + column - 1)];
  }
  int width_;
  int height_;
  Cells cells_;
  bool hidden_ = false;
  bool shown_ = false;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
};

// The screen rules, one byte at a time; column W + 1 is the full row.
class PlainScreen {
 public:
  PlainScreen(int width, int height, int row, int column)
      : width_(width),
        height_(height),
        row_(row >= height ? height - 1 : row),
        column_(column),
        armed_(row >= height),
        cells_(static_cast<std::size_t>(width * height)) {}

  bool SetColor(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
      return false;
    }
    ScrollIfArmed();
    attribute_ = static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                           (foreground >= 16 ? 0x80 : 0));
    return true;
  }
  void Print(std::string_view text, bool lineEnd) {
    ScrollIfArmed();
    if (text.empty() && !lineEnd) {
      return;
    }
    const std::size_t room = column_ > width_ ? 0 : static_cast<std::size_t>(width_ - column_ + 1);
    if (column_ > 1 && (text.size() > room || text.size() >= 256)) {
      LineEnd();
    }
    for (const char c : text) {
      Write(static_cast<std::uint8_t>(c));
    }
    if (lineEnd) {
      LineEnd();
    }
  }
  void ScrollIfArmed() {
    if (armed_) {
      armed_ = false;
      Scroll(7);
    }
  }
  int row() const { return row_; }
  int column() const { return column_; }
  std::uint8_t attribute() const { return attribute_; }
  const Cells& cells() const { return cells_; }

 private:
  void Write(std::uint8_t byte) {
    switch (byte) {
      case 0x07:
        return;
      case 0x09:
        do {
          Printable(' ');
        } while (column_ <= width_ && (column_ - 1) % 8 != 0);
        return;
      case 0x0A:
      case 0x0D:
        LineEnd();
        return;
      case 0x0B:
        row_ = column_ = 1;
        return;
      case 0x0C:
        cells_.assign(cells_.size(), {' ', attribute_});
        row_ = column_ = 1;
        return;
      case 0x1C:
        if (column_ < width_) {
          ++column_;
        } else if (row_ < height_ - 1) {
          ++row_;
          column_ = 1;
        }
        return;
      case 0x1D:
        if (column_ > 1) {
          --column_;
        } else if (row_ > 1) {
          --row_;
          column_ = width_;
        }
        return;
      case 0x1E:
        row_ = row_ > 1 ? row_ - 1 : 1;
        return;
      case 0x1F:
        row_ = row_ < height_ - 1 ? row_ + 1 : row_;
        return;
      default:
        Printable(byte);
    }
  }
  void Printable(std::uint8_t byte) {
    if (column_ == width_ + 1) {
      LineEnd();
    }
    Cell(row_, column_) = {byte, attribute_};
    ++column_;
  }
  void LineEnd() {
    column_ = 1;
    if (row_ == height_ - 1) {
      Scroll(attribute_);
    } else {
      ++row_;
    }
  }
  void Scroll(std::uint8_t attribute) { ScrollRows(cells_, width_, height_, attribute); }
  toz::ScreenCell& Cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * width_ + column - 1)];
  }

  int width_;
  int height_;
  int row_;
  int column_;
  bool armed_;
  std::uint8_t attribute_ = 7;
  Cells cells_;
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return position_ == size_; }
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::int16_t Number() {
    const unsigned low = Byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (unsigned{Byte()} << 8)));
  }
  std::string Text() {
    const std::uint8_t length = Byte();
    if (length >= 0xF0) {
      return std::string(200 + 16 * std::size_t{length - 0xF0u}, static_cast<char>(Byte()));
    }
    const std::size_t count = std::min<std::size_t>(length, size_ - position_);
    std::string text(reinterpret_cast<const char*>(data_ + position_), count);
    position_ += count;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

bool SameCells(const toz::ScreenModel& model, const Cells& cells) {
  std::size_t i = 0;
  for (int row = 1; row <= model.Height(); ++row) {
    for (int column = 1; column <= model.Width(); ++column, ++i) {
      if (!(model.CellAt(row, column) == cells[i])) {
        return false;
      }
    }
  }
  return true;
}

Cells BottomRow(const toz::ScreenModel& model) {
  Cells cells;
  for (int column = 1; column <= model.Width(); ++column) {
    cells.push_back(model.CellAt(model.Height(), column));
  }
  return cells;
}

void CheckCells(const toz::ScreenModel& model,
                const PlainScreen& plain,
                const CheckingRenderer& renderer) {
  TOZ_FUZZ_CHECK(SameCells(model, plain.cells()));
  TOZ_FUZZ_CHECK(SameCells(model, renderer.cells()));
}

void CheckPosition(const toz::ScreenModel& model, const PlainScreen& plain) {
  const int width = model.Width();
  TOZ_FUZZ_CHECK(model.Row() >= 1 && model.Row() <= model.Height() - 1);
  TOZ_FUZZ_CHECK(model.FitColumn() >= 1 && model.FitColumn() <= width + 1);
  TOZ_FUZZ_CHECK(model.Column() >= 1 && model.Column() <= width);
  TOZ_FUZZ_CHECK(model.Column() == (model.FitColumn() > width ? 1 : model.FitColumn()));
  TOZ_FUZZ_CHECK(model.TerminalCursorColumn() >= 1 && model.TerminalCursorColumn() <= width);
  TOZ_FUZZ_CHECK(model.Row() == plain.row());
  TOZ_FUZZ_CHECK(model.FitColumn() == plain.column());
  TOZ_FUZZ_CHECK(model.Attribute() == plain.attribute());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  const int width = 1 + input.Byte() % 132;
  const int height = 2 + input.Byte() % 59;
  const int row = 1 + input.Byte() % height;
  const int column = 1 + input.Byte() % width;
  CheckingRenderer renderer(width, height);
  toz::ScreenModel model(width, height, row, column, renderer);
  PlainScreen plain(width, height, row, column);

  static constexpr std::string_view kOperations = "CPLNSK";
  int operations = 0;
  while (!input.Empty()) {
    char operation = static_cast<char>(input.Byte());
    if (kOperations.find(operation) == std::string_view::npos) {
      operation = kOperations[static_cast<std::uint8_t>(operation) % kOperations.size()];
    }
    const Cells bottomBefore = BottomRow(model);
    bool mayClear = false;
    switch (operation) {
      case 'C': {
        const std::int16_t foreground = input.Number();
        const std::int16_t background = input.Number();
        const std::uint8_t attributeBefore = model.Attribute();
        try {
          model.SetColor(foreground, background);
          TOZ_FUZZ_CHECK(plain.SetColor(foreground, background));
        } catch (const toz::Failure& failure) {
          TOZ_FUZZ_CHECK(failure.code() == toz::ErrorCode::kIllegalFunctionCall);
          TOZ_FUZZ_CHECK(!plain.SetColor(foreground, background));
          TOZ_FUZZ_CHECK(model.Attribute() == attributeBefore);
        }
        break;
      }
      case 'P':
      case 'L': {
        const std::string text = input.Text();
        mayClear = text.find('\x0c') != std::string::npos;
        // A line with no byte below 20h goes, every other length, the way
        // the pager sends such lines, which must come to the same.
        const bool plainLine =
            text.size() % 2 == 1 && std::all_of(text.begin(), text.end(), [](char c) {
              return static_cast<std::uint8_t>(c) >= 0x20;
            });
        if (operation == 'P') {
          model.Print(text);
        } else if (plainLine) {
          model.PrintPlainLine(text);
        } else {
          model.PrintLine(text);
        }
        plain.Print(text, operation == 'L');
        break;
      }
      case 'N': {
        const std::int16_t value = input.Number();
        model.PrintNumber(value);
        const std::string text =
            (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -int{value} : int{value}) + " ";
        TOZ_FUZZ_CHECK(toz::FormatNumber(value) == text);
        plain.Print(text, true);
        break;
      }
      case 'S':
        model.ShowCursor();
        TOZ_FUZZ_CHECK(model.CursorVisible());
        plain.ScrollIfArmed();
        break;
      case 'K':
        // Column() changes nothing, not even the armed scroll.
        TOZ_FUZZ_CHECK(model.Column() >= 1);
        break;
    }
    CheckPosition(model, plain);
    // A visible cursor follows the output: after every write it stands at
    // the output position (on column W while the row is full).
    if (model.CursorVisible() && operation != 'C' && operation != 'K') {
      TOZ_FUZZ_CHECK(renderer.cursorRow() == model.Row());
      TOZ_FUZZ_CHECK(renderer.cursorColumn() == std::min(model.FitColumn(), width));
    }
    // The whole grid now and then: a large screen costs more to compare
    // than to write.
    if (++operations % 8 == 0) {
      CheckCells(model, plain, renderer);
    }
    if (!mayClear) {
      // Row H lies outside the window: only a form feed reaches it.
      TOZ_FUZZ_CHECK(BottomRow(model) == bottomBefore);
    }
  }
  CheckCells(model, plain, renderer);
  return 0;
}
