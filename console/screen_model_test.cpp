/*
 * Drives ScreenModel through its public calls and checks the result from two sides: the state it
 * reports (output position, cells, attribute) and the calls it makes on its renderer. A recording
 * renderer turns those calls into strings in one log, so a comparison covers their order and their
 * number as well as their values. The table of cases looks at position and cells, while the later
 * tests mostly compare the log. The model keeps a reference to the renderer, so the renderer is
 * declared before the model in the same scope. Tests that care only about a late step clear the
 * log just before it.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "testing/code_of.h"

namespace toz {
namespace {

// Records what the model reports, one line per operation.
class RecordingRenderer : public ScreenRenderer {
 public:
  // PlacePlainText is not overridden, so its default forwards here and both kinds of run give the
  // same "text" line. The bytes stand between two separating blanks: a single space written at 2,4
  // in attribute 7 is logged as "text 2,4", three blanks, then "7".
  void PlaceText(int row, int column, std::string_view bytes, std::uint8_t attribute) override {
    log.push_back("text " + std::to_string(row) + "," + std::to_string(column) + " " +
                  std::string(bytes) + " " + std::to_string(attribute));
  }
  // The attribute logged is that of the new blank row, so a scroll made before a colour change can
  // be told from one made after it.
  void ScrollWindow(std::uint8_t attribute) override {
    log.push_back("scroll " + std::to_string(attribute));
  }
  void ClearScreen(std::uint8_t attribute) override {
    log.push_back("clear " + std::to_string(attribute));
  }
  void RingBell() override { log.push_back("bell"); }
  void HideCursor() override { log.push_back("hide"); }
  void ShowCursor() override { log.push_back("show"); }
  void PlaceCursor(int row, int column) override {
    log.push_back("cursor " + std::to_string(row) + "," + std::to_string(column));
  }

  // Public so that a test can clear it after its set-up and compare only what the step under test
  // sent.
  std::vector<std::string> log;
};

// The expectations in kCases are written out as 80, 81, 24 and 25, so changing this width or the
// height below means working those cases out again.
constexpr int kWidth = 80;
constexpr int kHeight = 25;

// One cell expected after a run. The attribute defaults to 7, the model's own starting attribute,
// so a case names it only after a colour change. The byte is cast to unsigned before the
// comparison, so '\xff' stands for FFh even where char is signed.
struct CellCheck {
  int row;
  int column;
  char byte;
  std::uint8_t attribute = 7;
};

// The first three fields set the start, `run` acts on the model, and the rest is what must hold
// afterwards. An empty `cells` means that only the position is checked.
struct ModelCase {
  const char* name;
  int startRow;
  int startColumn;
  std::function<void(ScreenModel&)> run;
  int row;
  int outputColumn;  // W + 1 in the row-full state
  std::vector<CellCheck> cells;
};

// The count must not be negative, since the cast would turn it into a huge size. Zero gives an
// empty string, which the resize test below uses to print nothing.
std::string Repeat(char byte, int count) {
  return std::string(static_cast<std::size_t>(count), byte);
}

// Moves the output position down with 1Fh, which never scrolls.
std::string Down(int rows) {
  // The result counts as one item for the fitting rule although it writes no glyph: printed away
  // from column 1, more moves than there is room left on the row would cause a line end first.
  return Repeat('\x1f', rows);
}

// The initialisers follow the order of ModelCase: name, start row, start column, action, expected
// row, expected output column, cells. The cases share no screen, so they can be reordered or
// extended freely.
const ModelCase kCases[] = {
    {"exactly W characters fill the row without wrapping",
     1,
     1,
     [](ScreenModel& s) { s.Print(Repeat('a', 80)); },
     1,
     81,
     {{1, 80, 'a'}, {2, 1, ' '}}},
    {"a line end after a full row leaves no empty row",
     1,
     1,
     [](ScreenModel& s) {
       // The 80 characters leave the row full with the wrap still pending. The line end uses up
       // that pending wrap and goes to row 2, not row 3, so "b" lands at 2,1.
       s.PrintLine(Repeat('a', 80));
       s.Print("b");
     },
     2,
     2,
     {{1, 80, 'a'}, {2, 1, 'b'}}},
    {"W + 1 characters put the last one on the next row",
     1,
     1,
     [](ScreenModel& s) { s.Print(Repeat('a', 81)); },
     2,
     2,
     {{1, 80, 'a'}, {2, 1, 'a'}}},
    {"6 characters at column 75 fill the row",
     1,
     75,
     [](ScreenModel& s) { s.Print("abcdef"); },
     1,
     81,
     {{1, 75, 'a'}, {1, 80, 'f'}}},
    {"7 characters at column 75 start on the next row",
     1,
     75,
     [](ScreenModel& s) { s.Print("abcdefg"); },
     2,
     8,
     {{1, 75, ' '}, {2, 1, 'a'}, {2, 7, 'g'}}},
    {"300 characters at column 1 cover four rows",
     1,
     1,
     [](ScreenModel& s) { s.Print(Repeat('x', 300)); },
     4,
     61,
     {{1, 1, 'x'}, {3, 80, 'x'}, {4, 60, 'x'}, {4, 61, ' '}}},
    {"300 characters at column 2 first end the row",
     1,
     2,
     [](ScreenModel& s) { s.Print(Repeat('x', 300)); },
     5,
     61,
     {{1, 2, ' '}, {2, 1, 'x'}, {5, 60, 'x'}}},
    {"256 characters at column 2 end the row although they would not fit anyway",
     1,
     2,
     [](ScreenModel& s) { s.Print(Repeat('x', 256)); },
     5,
     17,
     {{2, 1, 'x'}}},
    {"an empty Print leaves a full row full",
     1,
     1,
     [](ScreenModel& s) {
       // At logical column 81 the room is 0, and a length of 0 is not greater than 0, so the
       // fitting rule asks for no line end and the row stays full.
       s.Print(Repeat('a', 80));
       s.Print("");
     },
     1,
     81,
     {}},
    {"PrintLine of nothing at column 1 leaves an empty row",
     3,
     1,
     [](ScreenModel& s) { s.PrintLine(""); },
     4,
     1,
     {}},
    {"tab from column 1 goes to 9",
     1,
     1,
     [](ScreenModel& s) { s.Print("\t"); },
     1,
     9,
     {{1, 8, ' '}}},
    {"tab from column 8 writes one space", 1, 8, [](ScreenModel& s) { s.Print("\t"); }, 1, 9, {}},
    {"tab from column 9 goes to 17", 1, 9, [](ScreenModel& s) { s.Print("\t"); }, 1, 17, {}},
    {"tab from column 75 fills the row", 1, 75, [](ScreenModel& s) { s.Print("\t"); }, 1, 81, {}},
    {"tab in the row-full state writes eight spaces on the next row",
     1,
     1,
     [](ScreenModel& s) {
       // The two bytes "\tb" do not fit in a room of 0, so a line end comes first. The tab then
       // covers columns 1 to 8 of row 2, "b" goes to column 9 and the output position to 10.
       s.Print(Repeat('a', 80));
       s.Print("\tb");
     },
     2,
     10,
     {{2, 8, ' '}, {2, 9, 'b'}}},
    {"bell writes nothing and backspace is a character",
     1,
     1,
     [](ScreenModel& s) {
       // The literal is split because a hex escape takes in as many hex digits as follow, and "b"
       // is one: unsplit, "\x07b" would be a single escape. The same holds for the other split
       // literals followed by "b" or "c". Four bytes advance the column by three, since the bell
       // takes no cell.
       s.Print(
           "a\x07"
           "b\x08");
     },
     1,
     4,
     {{1, 2, 'b'}, {1, 3, '\x08'}}},
    {"bytes 00h, 1Bh, 7Fh and FFh are characters",
     1,
     1,
     [](ScreenModel& s) { s.Print(std::string("\x00\x1b\x7f\xff", 4)); },
     1,
     5,
     {{1, 1, '\x00'}, {1, 2, '\x1b'}, {1, 3, '\x7f'}, {1, 4, '\xff'}}},
    {"carriage return and line feed are two line ends",
     1,
     5,
     [](ScreenModel& s) { s.Print("a\r\nb"); },
     3,
     2,
     {{3, 1, 'b'}}},
    {"0Bh homes without clearing",
     5,
     5,
     [](ScreenModel& s) {
       // The "a" must survive at 5,5, which is what tells homing from the form feed tested next.
       s.Print(
           "a\x0b"
           "b");
     },
     1,
     2,
     {{5, 5, 'a'}, {1, 1, 'b'}}},
    {"form feed clears all rows, row H too, in the current colours",
     5,
     5,
     [](ScreenModel& s) {
       // Written so that the clear has something to remove at 5,5. The expected attribute 1Eh is
       // foreground 14 plus background 1 times 16.
       s.Print("a");
       s.SetColor(14, 1);
       s.Print(
           "\x0c"
           "c");
     },
     1,
     2,
     {{5, 5, ' ', 0x1E}, {25, 80, ' ', 0x1E}, {1, 1, 'c', 0x1E}}},
    {"1Ch from column W goes to the next row",
     1,
     80,
     [](ScreenModel& s) { s.Print("\x1c"); },
     2,
     1,
     {}},
    {"1Ch from a full row goes to the next row",
     3,
     1,
     [](ScreenModel& s) { s.Print(Repeat('a', 80) + "\x1c"); },
     4,
     1,
     {}},
    {"1Ch at the end of the window's last row stays",
     1,
     1,
     [](ScreenModel& s) {
       // From row 1 the 30 moves stop at row 24, and 79 characters then leave the position at
       // column 80 without filling the row. The string is longer than a row, but it starts at
       // column 1, so no line end comes before it.
       s.Print(Down(30) + Repeat('a', 79));
       s.Print("\x1c");
     },
     24,
     80,
     {}},
    {"1Dh at column 1 of row 1 stays", 1, 1, [](ScreenModel& s) { s.Print("\x1d"); }, 1, 1, {}},
    {"1Dh at column 1 goes to column W of the row above",
     3,
     1,
     [](ScreenModel& s) { s.Print("\x1d"); },
     2,
     80,
     {}},
    {"1Dh from a full row steps back to column W",
     1,
     1,
     [](ScreenModel& s) {
       // Stepping back from logical column 81 reaches 80, so "b" replaces the last "a" and fills
       // the row again. If the step went to 79, the "b" would land there and the output column
       // would be 80.
       s.Print(Repeat('a', 80) +
               "\x1d"
               "b");
     },
     1,
     81,
     {{1, 80, 'b'}}},
    {"1Eh stops at row 1 and keeps the column",
     2,
     7,
     [](ScreenModel& s) { s.Print("\x1e\x1e"); },
     1,
     7,
     {}},
    {"1Fh stops at the window's last row",
     1,
     7,
     [](ScreenModel& s) { s.Print(Down(40)); },
     24,
     7,
     {}},
    {"a line end on row H-1 scrolls the window only, blank row in the current colours",
     1,
     1,
     [](ScreenModel& s) {
       // The form feed below gives all 25 rows attribute 02h, so that later any cell still in 02h
       // is known to be untouched by the second colour pair.
       s.SetColor(2, 0);
       s.Print(
           "\x0c"
           "top");
       s.SetColor(7, 1);
       // "top" left the column at 4, and 23 moves lead from row 1 to row 24, so "x" is written at
       // 24,4 in 17h.
       s.Print(Down(23) + "x");
       // This line end scrolls: "x" moves up to 23,4, "top" leaves the window, row 24 becomes
       // blank in 17h, and row 25 keeps 02h because it lies outside the window.
       s.PrintLine("");
     },
     24,
     1,
     {{1, 1, ' ', 0x02},
      {23, 4, 'x', 0x17},
      {24, 1, ' ', 0x17},
      {24, 80, ' ', 0x17},
      {25, 1, ' ', 0x02}}},
    {"PrintNumber of 0",
     1,
     1,
     [](ScreenModel& s) { s.PrintNumber(0); },
     2,
     1,
     {{1, 1, ' '}, {1, 2, '0'}, {1, 3, ' '}}},
    {"PrintNumber of -5",
     1,
     1,
     [](ScreenModel& s) { s.PrintNumber(-5); },
     2,
     1,
     {{1, 1, '-'}, {1, 2, '5'}, {1, 3, ' '}}},
    {"PrintNumber of -32768",
     1,
     1,
     [](ScreenModel& s) { s.PrintNumber(-32768); },
     2,
     1,
     {{1, 1, '-'}, {1, 2, '3'}, {1, 6, '8'}, {1, 7, ' '}}},
    {"PrintNumber after 18 characters stays on the row",
     1,
     1,
     [](ScreenModel& s) {
       // These 18 bytes leave the position at column 19. The number is formatted as " 53 ", four
       // bytes that fit in the 62 columns left, so it stays on row 1 and the line end follows it.
       s.Print("Help utility error");
       s.PrintNumber(53);
     },
     2,
     1,
     {{1, 18, 'r'}, {1, 19, ' '}, {1, 20, '5'}, {1, 21, '3'}, {1, 22, ' '}}},
};

TEST(ScreenModelTest, Cases) {
  for (const ModelCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingRenderer renderer;
    ScreenModel screen(kWidth, kHeight, c.startRow, c.startColumn, renderer);
    c.run(screen);
    EXPECT_EQ(screen.Row(), c.row);
    EXPECT_EQ(screen.FitColumn(), c.outputColumn);
    // Column() and FitColumn() differ only on a full row: the program is told column 1, while the
    // fitting rule measures from 81.
    EXPECT_EQ(screen.Column(), c.outputColumn > kWidth ? 1 : c.outputColumn);
    for (const CellCheck& cell : c.cells) {
      SCOPED_TRACE("cell " + std::to_string(cell.row) + "," + std::to_string(cell.column));
      EXPECT_EQ(screen.CellAt(cell.row, cell.column),
                (ScreenCell{static_cast<std::uint8_t>(cell.byte), cell.attribute}));
    }
  }
}

// The start is the window's last cell, where moving right or down has nowhere to go. The log must
// hold the one "hide" of the first output and no scroll.
TEST(ScreenModelTest, CursorMovesNeverScroll) {
  RecordingRenderer renderer;
  ScreenModel screen(kWidth, kHeight, 24, 80, renderer);
  for (const char* move : {"\x1c", "\x1f", "\x1c"}) {
    screen.Print(move);  // one byte fits the room of one column
  }
  EXPECT_EQ(renderer.log, std::vector<std::string>{"hide"});
}

// Foregrounds 0 to 31 and backgrounds 0 to 15 are accepted, and the value just outside each end is
// refused. Accepted values are then folded: 31 on 15 gives 0Fh, 70h and the blink bit 80h,
// together FFh, while 15 on 8 gives 0Fh because 8 mod 8 is 0.
TEST(ScreenModelTest, SetColorBounds) {
  struct ColorCase {
    int foreground;
    int background;
    int attribute;  // -1: raises code 5
  } const cases[] = {{32, 0, -1},   {7, 16, -1},   {-1, 0, -1},   {0, -1, -1},   {31, 15, 0xFF},
                     {15, 8, 0x0F}, {15, 0, 0x0F}, {16, 0, 0x80}, {14, 0, 0x0E}, {0, 0, 0x00}};
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.foreground) + " on " + std::to_string(c.background));
    RecordingRenderer renderer;
    ScreenModel screen(kWidth, kHeight, 1, 1, renderer);
    // Sets a pair that is neither the default nor one of the cases, giving 13h, so that a change
    // made by a refused call would show.
    screen.SetColor(3, 1);
    if (c.attribute < 0) {
      EXPECT_EQ(testing::CodeOf([&] {
                  screen.SetColor(static_cast<std::int16_t>(c.foreground),
                                  static_cast<std::int16_t>(c.background));
                }),
                ErrorCode::kIllegalFunctionCall);
      // A refused call must leave the earlier attribute whole, with neither half of the new pair
      // taken over.
      EXPECT_EQ(screen.Attribute(), 0x13);
    } else {
      screen.SetColor(static_cast<std::int16_t>(c.foreground),
                      static_cast<std::int16_t>(c.background));
      EXPECT_EQ(screen.Attribute(), c.attribute);
    }
  }
}

// Row 25 is outside the window, so the position is reported as row 24 while the scroll is still
// owed. That scroll is logged in 7 although colour 14 is set before the first print, and it comes
// before "hide". The second scroll, in 14, belongs to PrintLine's own line end, and the last
// colour change adds nothing.
TEST(ScreenModelTest, StartOnBottomRowScrollsOnceAtFirstTouch) {
  RecordingRenderer renderer;
  ScreenModel screen(kWidth, kHeight, 25, 5, renderer);
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 5);
  EXPECT_TRUE(renderer.log.empty()) << "Column() and construction touch nothing";
  screen.SetColor(14, 0);
  screen.PrintLine("a");
  screen.SetColor(7, 0);
  EXPECT_EQ(renderer.log,
            (std::vector<std::string>{"scroll 7", "hide", "text 24,5 a 14", "scroll 14"}));
}

// Row 24 is still inside the window, so no scroll is owed. There is no "hide" either, because
// nothing was written before the cursor was shown.
TEST(ScreenModelTest, StartAboveBottomRowDoesNotScroll) {
  RecordingRenderer renderer;
  ScreenModel screen(kWidth, kHeight, 24, 1, renderer);
  screen.SetColor(14, 0);
  screen.ShowCursor();
  EXPECT_EQ(renderer.log, (std::vector<std::string>{"show", "cursor 24,1"}));
}

// On a screen 10 wide, the 13 letters split into ten on row 1 and "klm" on row 2. The tab from
// column 4 reaches column 9 as five separate one-space calls, and "z" follows at 9. The item is
// longer than the row but starts at column 1, so no line end precedes it.
TEST(ScreenModelTest, RunsArePlacedOncePerRow) {
  RecordingRenderer renderer;
  ScreenModel screen(10, 5, 1, 1, renderer);
  screen.Print("abcdefghijklm\tz");
  EXPECT_EQ(renderer.log,
            (std::vector<std::string>{"hide", "text 1,1 abcdefghij 7", "text 2,1 klm 7",
                                      "text 2,4   7", "text 2,5   7", "text 2,6   7",
                                      "text 2,7   7", "text 2,8   7", "text 2,9 z 7"}));
}

// The second ShowCursor sends only the position, not another "show". A print sends one position
// after all its output: "c" needs a line end before and after it, yet only the final place 3,1 is
// logged.
TEST(ScreenModelTest, VisibleCursorFollowsEachWrite) {
  RecordingRenderer renderer;
  ScreenModel screen(kWidth, kHeight, 1, 1, renderer);
  screen.Print("a");
  screen.ShowCursor();
  screen.ShowCursor();
  screen.Print(Repeat('b', 79));
  screen.PrintLine("c");
  EXPECT_EQ(renderer.log,
            (std::vector<std::string>{"hide", "text 1,1 a 7", "show", "cursor 1,2", "cursor 1,2",
                                      "text 1,2 " + Repeat('b', 79) + " 7",
                                      // a full row shows the cursor on its last column
                                      "cursor 1,80", "text 2,1 c 7", "cursor 3,1"}));
}

// After a resize the output position follows the terminal's cursor into the
// new window; a full row stays full only while its last column is still the
// last one; without a report the model's own position is clamped.
TEST(ScreenModelTest, RetakeFollowsTheCursorIntoTheNewWindow) {
  const struct {
    const char* name;
    int printed;  // characters printed at column 1 of row 5 before
    int width;
    int height;
    int cursorRow;  // the report, 0 for none
    int cursorColumn;
    int row;
    int outputColumn;
  } cases[] = {
      {"grown, reported", 10, 100, 35, 6, 11, 6, 11},
      {"shrunk, reported", 10, 60, 18, 3, 11, 3, 11},
      {"shrunk below the column, no report", 70, 60, 18, 0, 0, 5, 60},
      {"shrunk below the row, no report", 0, 80, 4, 0, 0, 3, 1},
      {"a full row, grown", 80, 100, 25, 5, 80, 5, 81},
      {"a full row, only taller", 80, 80, 30, 5, 80, 5, 81},
      {"a full row, shrunk: the terminal shows it at the new last column", 80, 60, 25, 5, 60, 5,
       61},
      {"a full row, shrunk, no report: its column is gone", 80, 60, 25, 0, 0, 5, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRenderer renderer;
    ScreenModel screen(kWidth, kHeight, 5, 1, renderer);
    // Leaves the position at column printed + 1, or in the row-full state for 80. With 70 printed
    // it stands at 71, which a width of 60 without a report clamps to 60.
    screen.Print(Repeat('x', c.printed));
    screen.Retake(c.width, c.height, c.cursorRow, c.cursorColumn);
    EXPECT_EQ(screen.Width(), c.width);
    EXPECT_EQ(screen.Height(), c.height);
    EXPECT_EQ(screen.Row(), c.row);
    // The value 81 has two meanings here: with width 80 it is the row-full state, with width 100
    // an ordinary column. Likewise 61 at width 60 means still full, while 60 means the full state
    // was dropped.
    EXPECT_EQ(screen.FitColumn(), c.outputColumn);
    // Where the report puts the cursor on another row, the text moves along with it and row 5 no
    // longer holds the printed characters, so the check applies only where the row stayed 5.
    if (c.printed > 0 && c.row == 5) {
      EXPECT_EQ(screen.CellAt(5, 1).byte, 'x') << "the cells that fit are kept";
    }
  }
}

// Where the terminal moved its text on a resize (a shrink with the cursor
// low pushes it up; a grow may pull it down again), the cursor's row tells
// by how much, and the model's rows move the same way: the cursor's row
// holds the waiting prompt, and the output goes on after it. Rows 1..23 hold
// "a".."w", the prompt "Go? " is on row 24.
TEST(ScreenModelTest, RetakeMovesTheRowsAsTheTerminalMovedItsText) {
  struct Size {
    int width;
    int height;
    int cursorRow;  // the report, 0 for none
  };
  const struct {
    const char* name;
    // The second retake starts from what the first left behind. Going from row 24 to 19 drops "a"
    // to "e" off the top, and coming back to 24 puts "f" on row 6 with blank rows above it, since
    // dropped rows are not kept.
    std::vector<Size> sizes;  // one retake each
    int row;
    std::vector<CellCheck> cells;
  } cases[] = {
      {"shrunk, the text pushed up", {{90, 20, 19}}, 19, {{18, 1, 'w'}, {1, 1, 'f'}, {20, 1, ' '}}},
      {"grown, the text kept", {{100, 35, 24}}, 24, {{23, 1, 'w'}, {1, 1, 'a'}}},
      {"grown after the shrink, the text pulled down again: the rows pushed out are blank",
       {{90, 20, 19}, {80, 25, 24}},
       24,
       {{23, 1, 'w'}, {6, 1, 'f'}, {5, 1, ' '}}},
      {"grown after the shrink, the text kept", {{90, 20, 19}, {80, 25, 19}}, 19, {{18, 1, 'w'}}},
      {"shrunk, no report: clamped, the rows kept from the top",
       {{90, 20, 0}},
       19,
       {{19, 1, 's'}, {1, 1, 'a'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRenderer renderer;
    ScreenModel screen(kWidth, kHeight, 1, 1, renderer);
    // The 23 lines fill rows 1 to 23 and end on row 24, column 1, without a scroll, so a letter's
    // place in the alphabet is its row number.
    for (char letter = 'a'; letter <= 'w'; ++letter) {
      screen.PrintLine(std::string(1, letter));
    }
    // The prompt gets a colour of its own so that the check below shows attributes moving together
    // with the bytes.
    screen.SetColor(15, 0);
    screen.Print("Go? ");
    for (const Size& size : c.sizes) {
      // The prompt is four bytes long, so a reported cursor stands at column 5. Without a report
      // both values are 0.
      screen.Retake(size.width, size.height, size.cursorRow, size.cursorRow > 0 ? 5 : 0);
    }
    EXPECT_EQ(screen.Row(), c.row);
    EXPECT_EQ(screen.FitColumn(), 5);
    for (const CellCheck& cell : c.cells) {
      EXPECT_EQ(screen.CellAt(cell.row, cell.column).byte, cell.byte) << "row " << cell.row;
    }
    // Without a report the position is clamped to row 19, which holds "s" and not the prompt, so
    // the prompt can be looked for only after a reported retake.
    if (c.sizes.back().cursorRow > 0) {
      EXPECT_EQ(screen.CellAt(c.row, 1), (ScreenCell{'G', 15}));
      renderer.log.clear();
      // Row 12 is away from the prompt's row, so the log shows where the row is drawn and not
      // where it was. The prompt has one colour and comes as one run, and "hide" follows because
      // the cursor was never shown.
      screen.RedrawRowAt(screen.Width(), screen.Height(), 12, 1);
      EXPECT_EQ(renderer.log, (std::vector<std::string>{"text 12,1 Go?  15", "hide"}))
          << "the prompt is the row drawn again after a continue";
    }
  }
}

// The one-time scroll of a start on the bottom row waits while the cursor
// is still there, and is dropped once a report finds the cursor inside the
// window (a shrink moved the text up, or a grow left the cursor's row above
// the new bottom row); without a report it waits as at start-up.
TEST(ScreenModelTest, RetakeKeepsTheOneTimeScrollOnlyOnTheBottomRow) {
  const struct {
    const char* name;
    int height;
    int cursorRow;  // the report, 0 for none
    int row;        // where the first text lands
    bool scrolls;
  } cases[] = {
      {"shrunk, the cursor's row moved into the window", 20, 19, 19, false},
      {"grown, the cursor's row now inside the window", 35, 25, 25, false},
      {"grown, the cursor still on the bottom row", 35, 35, 34, true},
      {"shrunk, no report", 20, 0, 19, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRenderer renderer;
    // Passing the height as the start row is what arms the one-time scroll.
    ScreenModel screen(kWidth, kHeight, kHeight, 1, renderer);
    screen.Retake(kWidth, c.height, c.cursorRow, c.cursorRow > 0 ? 1 : 0);
    // Drops whatever the retake itself sent, leaving only the first print to compare.
    renderer.log.clear();
    screen.Print("x");
    std::vector<std::string> expected{"hide", "text " + std::to_string(c.row) + ",1 x 7"};
    if (c.scrolls) {
      // The owed scroll comes ahead of "hide" and the text, so that the text lands on a row
      // already cleared for it.
      expected.insert(expected.begin(), "scroll 7");
    }
    EXPECT_EQ(renderer.log, expected);
  }
}

// Taking the terminal again sends the cursor's state again: shown where the
// output position is, or hidden once output has begun.
TEST(ScreenModelTest, RetakeSendsTheCursorStateAgain) {
  RecordingRenderer renderer;
  ScreenModel screen(kWidth, kHeight, 5, 1, renderer);
  screen.Retake(kWidth, kHeight, 5, 1);
  EXPECT_TRUE(renderer.log.empty()) << "the start-up cursor is the terminal's own";
  screen.Print("a");
  // Output has now begun, so the next retake has a hidden cursor to report, unlike the one before
  // the print.
  renderer.log.clear();
  screen.Retake(kWidth, kHeight, 5, 2);
  EXPECT_EQ(renderer.log, (std::vector<std::string>{"hide"}));
  screen.ShowCursor();
  renderer.log.clear();
  // The report moves the position from row 5 to 7, and the cursor must be placed at the new row,
  // after "show".
  screen.Retake(kWidth, kHeight, 7, 2);
  EXPECT_EQ(renderer.log, (std::vector<std::string>{"show", "cursor 7,2"}));
}

// After a continue with the shell's lines written below the program's, the
// row the program waits on is drawn again at the cursor (on the row below
// when the cursor is not at column 1, scrolling at the window's bottom), in
// its own colours, and the output position goes on after it.
TEST(ScreenModelTest, RedrawRowAtDrawsTheWaitingRowAtTheCursor) {
  // The row was written in two colours and PlaceText takes one attribute per call, so it comes
  // back as two runs, at columns 1 and 3. In the last case the row below the cursor would be row
  // 25, outside the window, so one scroll in the current attribute 15 comes first and the row is
  // drawn on 24.
  const struct {
    const char* name;
    int cursorRow;
    int cursorColumn;
    std::vector<std::string> log;
    int row;
  } cases[] = {
      {"at column 1", 9, 1, {"text 9,1 Go 14", "text 9,3 ?  15", "show", "cursor 9,5"}, 9},
      {"after the shell's prompt",
       9,
       3,
       {"text 10,1 Go 14", "text 10,3 ?  15", "show", "cursor 10,5"},
       10},
      {"on the window's last row",
       24,
       3,
       {"scroll 15", "text 24,1 Go 14", "text 24,3 ?  15", "show", "cursor 24,5"},
       24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingRenderer renderer;
    ScreenModel screen(kWidth, kHeight, 5, 1, renderer);
    screen.SetColor(14, 0);
    screen.Print("Go");
    screen.SetColor(15, 0);
    screen.Print("? ");
    screen.ShowCursor();
    renderer.log.clear();
    // The size is unchanged, so what is logged comes from the cursor's new place alone. Only the
    // waiting row is sent again, not the rest of the screen.
    screen.RedrawRowAt(kWidth, kHeight, c.cursorRow, c.cursorColumn);
    EXPECT_EQ(renderer.log, c.log);
    EXPECT_EQ(screen.Row(), c.row);
    EXPECT_EQ(screen.FitColumn(), 5);
    EXPECT_EQ(screen.CellAt(c.row, 1).byte, 'G');
    EXPECT_EQ(screen.CellAt(c.row, 3).attribute, 15);
    screen.Print("y");
    EXPECT_EQ(screen.CellAt(c.row, 5).byte, 'y') << "the output goes on after the prompt";
  }
}

}  // namespace
}  // namespace toz
