#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace toz {
namespace {

constexpr const char* kSetUp = "\x1b[?7l\x1b[1;24r";  // autowrap off, window rows 1..24

// The record of the display's changes, as the terminal's owner keeps it.
class RecordedDisplay : public DisplayLog {
 public:
  void RecordDisplay(DisplayMode mode, std::string_view undo) override {
    record_.PushDisplay(mode, undo);
  }
  std::string DisplayUndo() const override { return record_.DisplayUndo(); }

 private:
  TerminalRecord record_;
};

class TerminalRendererTest : public ::testing::Test {
 protected:
  // The bytes sent since the last call.
  std::string Take() {
    std::string sent = out_.substr(taken_);
    taken_ = out_.size();
    return sent;
  }
  TerminalRenderer Make(bool utf8 = true, bool directColor = false) {
    const Theme theme{Backdrop::kUnknown, directColor ? ColorDepth::kDirect : ColorDepth::k16};
    return TerminalRenderer(Ecma48Codes(), {80, 25, utf8, theme}, out_, log_);
  }

  RecordedDisplay log_;
  std::string out_;
  std::size_t taken_ = 0;
};

TEST_F(TerminalRendererTest, FirstTextSetsUpTerminalThenSendsOnlyChanges) {
  TerminalRenderer renderer = Make();
  renderer.PlaceText(5, 3, "ab", 0x07);
  EXPECT_EQ(Take(), std::string(kSetUp) + "\x1b[5;3H\x1b[0;37;40mab");
  renderer.PlaceText(5, 5, "cd", 0x07);
  EXPECT_EQ(Take(), "cd") << "a run that continues needs no move and no attribute";
  renderer.PlaceText(5, 7, "e", 0x0E);
  EXPECT_EQ(Take(), "\x1b[93me");
  renderer.PlaceText(5, 8, "f", 0x1E);
  EXPECT_EQ(Take(), "\x1b[44mf");
  renderer.PlaceText(5, 9, "g", 0x9E);
  EXPECT_EQ(Take(), "\x1b[5mg");
  renderer.PlaceText(5, 10, "h", 0x41);
  EXPECT_EQ(Take(), "\x1b[25;34;41mh");
}

TEST_F(TerminalRendererTest, DirectColourSendsVgaRgb) {
  TerminalRenderer renderer = Make(true, true);
  renderer.PlaceText(1, 1, "x", 0x16);  // brown on blue
  EXPECT_EQ(Take(), std::string(kSetUp) + "\x1b[1;1H\x1b[0;38;2;170;85;0;48;2;0;0;170mx");
  renderer.PlaceText(1, 2, "y", 0x1C);
  EXPECT_EQ(Take(), "\x1b[38;2;255;85;85my");
}

// Where two PC colours look alike, a change between them sends nothing; with
// no colours at all only the reset and blinking are left.
TEST_F(TerminalRendererTest, OnlyWhatShowsDifferentlyIsSent) {
  const struct {
    const char* name;
    Theme theme;
    const char* first;
    const char* yellow;
    const char* blinking;
  } cases[] = {
      {"no colour", {Backdrop::kLight, ColorDepth::kDirect, true}, "\x1b[0m", "", "\x1b[5m"},
      {"light, 16 colours", {Backdrop::kLight, ColorDepth::k16}, "\x1b[0;39;49m", "", "\x1b[5m"},
      {"dark, 16 colours",
       {Backdrop::kDark, ColorDepth::k16},
       "\x1b[0;37;49m",
       "\x1b[93m",
       "\x1b[5m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRenderer renderer(Ecma48Codes(), {80, 25, true, c.theme}, out_, log_);
    renderer.PlaceText(1, 1, "a", 0x07);
    EXPECT_EQ(Take(), std::string(kSetUp) + "\x1b[1;1H" + c.first + "a");
    renderer.PlaceText(1, 2, "b", 0x0E);
    EXPECT_EQ(Take(), std::string(c.yellow) + "b");
    renderer.PlaceText(1, 3, "c", 0x8E);
    EXPECT_EQ(Take(), std::string(c.blinking) + "c");
  }
}

TEST_F(TerminalRendererTest, CheapestMoves) {
  struct MoveCase {
    const char* name;
    int fromColumn;  // after a run that ends here on row 10 (81: the run filled the row)
    int row;
    int column;
    const char* bytes;
  } const cases[] = {
      {"stay", 20, 10, 20, ""},
      {"start of the same row", 20, 10, 1, "\r"},
      {"start of the next row", 20, 11, 1, "\r\n"},
      {"right on the row", 20, 10, 25, "\x1b[5C"},
      {"left on the row", 20, 10, 12, "\x1b[8D"},
      {"another row", 20, 3, 7, "\x1b[3;7H"},
      {"after a full row the column is unknown", 81, 10, 40, "\x1b[40G"},
      {"after a full row column 1 is still a CR", 81, 10, 1, "\r"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    out_.clear();
    taken_ = 0;
    TerminalRenderer renderer = Make();
    int start = c.fromColumn > 80 ? 71 : c.fromColumn - 1;
    renderer.PlaceText(10, start, std::string(static_cast<std::size_t>(c.fromColumn - start), 'a'),
                       7);
    Take();
    renderer.PlaceCursor(c.row, c.column);
    EXPECT_EQ(Take(), c.bytes);
  }
}

TEST_F(TerminalRendererTest, ScrollIsALineFeedOnTheWindowsLastRow) {
  TerminalRenderer renderer = Make();
  renderer.PlaceText(24, 1, "last", 0x07);
  Take();
  renderer.ScrollWindow(0x17);
  EXPECT_EQ(Take(), "\x1b[44m\n") << "the new row is blank in the current background";
  renderer.PlaceText(24, 1, "next", 0x17);
  EXPECT_EQ(Take(), "\rnext");
  renderer.PlaceText(2, 1, "up", 0x17);
  Take();
  renderer.ScrollWindow(0x17);
  EXPECT_EQ(Take(), "\x1b[24;1H\n");
}

// With nothing known of the background PC black is sent as black, but only
// behind text: the rows a scroll or an erase blanks in it have the
// terminal's own background, and the next text its black again.
TEST_F(TerminalRendererTest, BlankRowsInBlackHaveTheTerminalsOwnBackground) {
  TerminalRenderer renderer = Make();
  renderer.PlaceText(24, 1, "last", 0x07);
  Take();
  renderer.ScrollWindow(0x07);
  EXPECT_EQ(Take(), "\x1b[49m\n");
  renderer.PlaceText(24, 1, " x", 0x07);
  EXPECT_EQ(Take(), "\r\x1b[40m x") << "the text's spaces on black too";
  renderer.ClearScreen(0x0E);
  EXPECT_EQ(Take(), "\x1b[93;49m\x1b[1;1H\x1b[J");
  renderer.PlaceText(1, 1, "y", 0x0E);
  EXPECT_EQ(Take(), "\x1b[40my");
  renderer.ScrollWindow(0x1E);
  EXPECT_EQ(Take(), "\x1b[24;1H\x1b[44m\n") << "another colour fills as it is";
}

// Before a wait for a key the terminal's own attributes, once; the next text
// sets its own from a known state again.
TEST_F(TerminalRendererTest, OwnAttributesWhileWaiting) {
  TerminalRenderer renderer = Make();
  renderer.UseOwnAttributes();
  EXPECT_EQ(Take(), "") << "nothing sent yet";
  renderer.PlaceText(3, 1, "a", 0x0F);
  renderer.PlaceCursor(3, 2);
  Take();
  renderer.UseOwnAttributes();
  EXPECT_EQ(Take(), "\x1b[m");
  renderer.UseOwnAttributes();
  EXPECT_EQ(Take(), "") << "already the terminal's own";
  renderer.PlaceText(3, 2, "b", 0x0F);
  EXPECT_EQ(Take(), "\x1b[0;97;40mb");
}

TEST_F(TerminalRendererTest, ClearBellAndCursor) {
  TerminalRenderer renderer = Make();
  renderer.RingBell();
  EXPECT_EQ(Take(), "\a");
  renderer.HideCursor();
  EXPECT_EQ(Take(), "\x1b[?25l");
  renderer.ClearScreen(0x1E);
  EXPECT_EQ(Take(), std::string(kSetUp) + "\x1b[0;93;44m\x1b[1;1H\x1b[J");
  renderer.ShowCursor();
  EXPECT_EQ(Take(), "\x1b[4 q\x1b[?25h");
}

TEST_F(TerminalRendererTest, GlyphsNeverSendControlBytes) {
  struct GlyphCase {
    bool utf8;
    const char* sample;  // bytes 00, 01, 1B, 7F, DB
  } const cases[] = {{true, " \u263a\u2190\u2302\u2588"}, {false, " o<^#"}};
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.utf8 ? "UTF-8" : "ASCII");
    out_.clear();
    taken_ = 0;
    TerminalRenderer renderer = Make(c.utf8);
    renderer.PlaceText(1, 1, std::string("\x00\x01\x1b\x7f\xdb", 5), 7);
    EXPECT_EQ(Take().substr(std::string(kSetUp).size() + 16), c.sample);
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
      all += static_cast<char>(byte);
    }
    for (int part = 0; part < 4; ++part) {
      renderer.PlaceText(3 + 2 * part, 1, all.substr(static_cast<std::size_t>(part * 64), 64), 7);
    }
    std::string sent = Take();
    std::size_t controls = 0;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      auto byte = static_cast<unsigned char>(sent[i]);
      if (byte == 0x1b) {  // skip the moves between the parts
        i = sent.find('H', i);
      } else if (byte < 0x20 || byte == 0x7f) {
        ++controls;
      }
    }
    EXPECT_EQ(controls, 0U);
  }
}

// The give-back puts the cursor at the output position, then undoes every
// change in reverse, each undo leaving the cursor where it is.
TEST_F(TerminalRendererTest, GiveBackUndoesEveryChangeInReverse) {
  TerminalRenderer renderer = Make();
  renderer.GiveBack(3, 1);
  EXPECT_EQ(Take(), "") << "nothing sent, nothing to give back";
  renderer.HideCursor();
  renderer.PlaceText(3, 1, "a", 0x0F);
  renderer.ShowCursor();
  Take();
  const std::string undo =
      "\x1b[0 q\x1b[m\x1b"
      "7\x1b[r\x1b"
      "8\x1b[?7h\x1b[?25h";
  EXPECT_EQ(log_.DisplayUndo(), undo) << "what a signal handler sends: no move, no size";
  renderer.GiveBack(4, 1);
  EXPECT_EQ(Take(), "\x1b[4;1H" + undo);
  renderer.GiveBack(4, 1);
  EXPECT_EQ(Take(), "") << "a second give-back sends nothing";
}

// A terminal without a cursor shape gets none, neither shown nor given back.
TEST_F(TerminalRendererTest, NoCursorShapeWithoutTheCapability) {
  TerminalCodes codes = Ecma48Codes();
  codes.underlineCursor.clear();
  codes.defaultCursor.clear();
  TerminalRenderer renderer(codes, {80, 25, true, {}}, out_, log_);
  renderer.ShowCursor();
  EXPECT_EQ(Take(), "\x1b[?25h");
  renderer.GiveBack(4, 1);
  EXPECT_EQ(Take(), "\x1b[4;1H\x1b[?25h");
}

// After a resize the set-up goes out again for the new size before the next
// text; the region comes back in the form that takes no size, so that a
// size not learnt yet cannot make it wrong.
TEST_F(TerminalRendererTest, ResizeSetsUpTheNewWindow) {
  TerminalRenderer renderer = Make();
  renderer.PlaceText(3, 1, "a", 0x07);
  Take();
  renderer.Resize(100, 35);
  renderer.PlaceText(3, 2, "b", 0x07);
  EXPECT_EQ(Take(), "\x1b[?7l\x1b[1;34r\x1b[3;2H\x1b[0;37;40mb");
  const std::string undo =
      "\x1b[m\x1b"
      "7\x1b[r\x1b"
      "8\x1b[?7h";
  EXPECT_EQ(log_.DisplayUndo(), undo);
  renderer.LiftScreen();
  EXPECT_EQ(Take(), "\x1b[1;35r\x1b[35;1H\x1b[m\n")
      << "the whole screen up one row, the new one in the terminal's own colours";
  renderer.GiveBack(34, 1);
  EXPECT_EQ(Take(), "\x1b[34;1H" + undo);
  // A size newer than the renderer knows: the cursor fits it.
  renderer.PlaceText(30, 1, "c", 0x07);
  Take();
  renderer.GiveBack(30, 2, 20);
  EXPECT_EQ(Take(), "\x1b[20;2H" + undo);
}

// Where the entry has keypad-transmit mode, the set-up switches it on and the
// give-back off, and a set-up after a resize or a retake on again.
TEST_F(TerminalRendererTest, KeypadTransmitWhereTheEntryHasIt) {
  TerminalCodes codes = Ecma48Codes();
  codes.keypadTransmitOn = "\x1b[?1h\x1b=";
  codes.keypadTransmitOff = "\x1b[?1l\x1b>";
  TerminalRenderer renderer(codes, {80, 25, true, {}}, out_, log_);
  renderer.PlaceText(3, 1, "a", 0x07);
  EXPECT_EQ(Take(), std::string(kSetUp) + "\x1b[?1h\x1b=\x1b[3;1H\x1b[0;37;40ma");
  EXPECT_EQ(log_.DisplayUndo(),
            "\x1b[m\x1b[?1l\x1b>\x1b"
            "7\x1b[r\x1b"
            "8\x1b[?7h");
  renderer.GiveBack(4, 1);
  EXPECT_NE(Take().find("\x1b[?1l\x1b>"), std::string::npos);
  renderer.PlaceText(4, 1, "b", 0x07);
  EXPECT_EQ(Take().substr(0, std::string(kSetUp).size() + 7),
            std::string(kSetUp) + "\x1b[?1h\x1b=");
}

// Where the terminal's region takes no form without a size, the undo gives
// the size the renderer knows, and the give-back the size of the moment.
TEST_F(TerminalRendererTest, RegionWithoutASizelessFormTakesTheSize) {
  TerminalCodes codes = Ecma48Codes();
  codes.wholeScreenRegion.clear();
  TerminalRenderer renderer(codes, {80, 25, true, {}}, out_, log_);
  renderer.PlaceText(3, 1, "a", 0x07);
  EXPECT_EQ(log_.DisplayUndo(),
            "\x1b[m\x1b"
            "7\x1b[1;25r\x1b"
            "8\x1b[?7h");
  Take();
  renderer.GiveBack(3, 2, 40);
  EXPECT_EQ(Take(),
            "\x1b[3;2H\x1b[m\x1b"
            "7\x1b[1;40r\x1b"
            "8\x1b[?7h");
}

}  // namespace
}  // namespace toz
