// The screen in a pseudo-terminal with libvterm as the terminal, driven by
// screen_driver with a script of screen operations.
#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

using testing::FreshModes;
using testing::PtyOptions;
using testing::PtySession;

// The screen as it was before the program: "old N" on every row N, and the
// cursor at `row`, `column`.
std::string OldScreen(int row, int column) {
  std::string bytes;
  // The tests assume 25 rows of 80 columns. The H ends the cursor move and "old N" follows it, so
  // n = 3 sends ESC [ 3 ; 1 H and then "old 3".
  for (int n = 1; n <= 25; ++n) {
    bytes += "\x1b[" + std::to_string(n) + ";1Hold " + std::to_string(n);
  }
  // This move comes last because the driver starts writing where the cursor stands.
  return bytes + "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

class ScreenEndToEndTest : public ::testing::Test {
 protected:
  // Builds the options for one driver run. Without a prefill the screen starts blank, with the
  // cursor at row 1, column 1.
  PtyOptions Driver(const std::string& script, std::string prefill = "") {
    PtyOptions options;
    // Each call writes the same file name, so a test that runs the driver twice must let the first
    // run end before it calls this again.
    options.argv = {SCREEN_DRIVER_PATH, dir_.Write("script", script)};
    options.prefill = std::move(prefill);
    return options;
  }

  // Checks that the terminal has everything back after the driver's end.
  static void ExpectTerminalGivenBack(PtySession& session, const termios& before) {
    termios after = session.Modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_TRUE(session.Cursor().visible);
    // The shape is numbered as libvterm does it, 1 for a block and 2 for an underline, not by the
    // DECSCUSR parameter.
    EXPECT_EQ(session.Cursor().cursorShape, 1) << "DECSCUSR 0 gives the terminal's own shape";
    EXPECT_TRUE(session.ScrollRegionIsFullScreen());
    EXPECT_TRUE(session.AutowrapIsOn());
  }

  // Belongs to the fixture, so the script file is still there while the session in the test body
  // runs.
  testing::TempDir dir_;
};

TEST_F(ScreenEndToEndTest, OutputBelowOldScreenScrollsItAndSparesBottomRow) {
  // Four scrolls of rows 1 to 24 in all: "old 1" to "old 4" leave at the top, "old 24" rises from
  // row 24 to row 20, and row 25 stays outside the region.
  PtySession session(Driver("textline new 1\ntextline new 2\ntextline new 3\n", OldScreen(25, 1)));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  // Started on row H: one scroll first, then one per line end.
  EXPECT_EQ(session.RowText(1), "old 5");
  EXPECT_EQ(session.RowText(20), "old 24");
  EXPECT_EQ(session.RowText(21), "new 1");
  EXPECT_EQ(session.RowText(23), "new 3");
  EXPECT_EQ(session.RowText(24), "");
  EXPECT_EQ(session.RowText(25), "old 25");
  EXPECT_EQ(session.Cursor().row, 24);
  EXPECT_EQ(session.Cursor().column, 1);
}

TEST_F(ScreenEndToEndTest, ScrolledInRowTakesTheCurrentBackground) {
  PtySession session(Driver("color 15 1\ntextline blue\n", OldScreen(24, 1)));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  // Written on row 24, where four letters cover "old " and leave "24"; the line end then scrolls
  // the row up to 23.
  EXPECT_EQ(session.RowText(23), "blue24");  // over "old 24"
  EXPECT_EQ(session.CellAt(23, 80).pcBackground, -1) << "the rest of the row keeps its colours";
  // Row 24 is the one scrolled in, so it has the blue background from edge to edge although
  // nothing was printed on it.
  EXPECT_EQ(session.CellAt(24, 1).pcBackground, 1);
  EXPECT_EQ(session.CellAt(24, 80).pcBackground, 1);
  EXPECT_EQ(session.CellAt(25, 1).pcBackground, -1);
  EXPECT_EQ(session.RowText(25), "old 25");
}

TEST_F(ScreenEndToEndTest, StartsAtTheCursorAndWrapsByItself) {
  PtySession session(Driver("text " + std::string(85, 'w') + "\n", OldScreen(5, 3)));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  // At column 3, 85 characters first end the row; then 80 fill row 6 exactly.
  EXPECT_EQ(session.RowText(5), "old 5");
  EXPECT_EQ(session.RowText(6), std::string(80, 'w'));
  // Five characters cover "old 7" exactly; a shorter remainder would leave some of the old text
  // showing.
  EXPECT_EQ(session.RowText(7), "wwwww");
  EXPECT_EQ(session.RowText(25), "old 25");
}

TEST_F(ScreenEndToEndTest, EscapeByteInTextShowsItsGlyphAndDoesNotAct) {
  // A, ESC [ 2 J, B: an erase-screen sequence if it reached the terminal.
  PtySession session(Driver("print 41 1b 5b 32 4a 42 01 db\nline\n", OldScreen(3, 1)));
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.RowText(3), "A\u2190[2JB\u263a\u2588");
  EXPECT_EQ(session.RowText(1), "old 1");
  // The line end only moves to row 4 and clears nothing there.
  EXPECT_EQ(session.RowText(4), "old 4");
}

TEST_F(ScreenEndToEndTest, AsciiStandInsWithoutUtf8) {
  PtyOptions options = Driver("print 41 1b 01 db\nline\n", OldScreen(3, 1));
  // The C locale has no UTF-8, so each glyph needs a single ASCII character: ESC becomes <, 01
  // becomes o and db becomes #. These four characters leave the 3 of "old 3" standing.
  options.environment = {"LANG=C", "LC_ALL=C"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.RowText(3), "A<o#3");  // over "old 3"
}

TEST_F(ScreenEndToEndTest, CellsTakeTheColours) {
  struct ColourCase {
    bool directColor;
  } const cases[] = {{false}, {true}};
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.directColor ? "direct colour" : "16 colours");
    // Foreground 31 is 16 + 15, which is colour 15 with blink, and background 8 shows as 0. The
    // last colour is set back to 7 on 0 before the line end.
    PtyOptions options =
        Driver("color 14 1\ntext Y\ncolor 31 8\ntext Z\ncolor 6 0\ntext B\ncolor 7 0\nline\n");
    if (c.directColor) {
      options.environment = {"COLORTERM=truecolor"};
    }
    PtySession session(options);
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    testing::Cell yellow = session.CellAt(1, 1);
    EXPECT_EQ(yellow.text, "Y");
    EXPECT_EQ(yellow.pcForeground, 14);
    EXPECT_EQ(yellow.pcBackground, 1);
    EXPECT_FALSE(yellow.blink);
    testing::Cell blinking = session.CellAt(1, 2);
    EXPECT_EQ(blinking.pcForeground, 15);
    EXPECT_EQ(blinking.pcBackground, 0);
    EXPECT_TRUE(blinking.blink);
    testing::Cell brown = session.CellAt(1, 3);
    EXPECT_EQ(brown.pcForeground, 6);
    EXPECT_FALSE(brown.blink);
    if (c.directColor) {
      // The RGB value is checked only here, because with 16 colours the terminal's own palette
      // decides what brown looks like.
      EXPECT_EQ(brown.foregroundRgb, 0xAA5500U);
    }
  }
}

TEST_F(ScreenEndToEndTest, CursorFollowsThePromptOnceShown) {
  PtySession session(Driver("textline menu\ntext Choice? \ncursor\nwaitkey\ntext x\n"));
  // The driver is blocked in waitkey, which flushes first, so this state holds until a key is
  // sent. "Choice? " with its trailing space is 8 characters, which puts the cursor at column 9.
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
    testing::CursorState cursor = s.Cursor();
    return cursor.visible && cursor.cursorShape == 2 && cursor.row == 2 && cursor.column == 9;
  })) << session.ScreenText();
  session.SendKeys("k");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.RowText(2), "Choice? x");
  EXPECT_EQ(session.Cursor().row, 2);
  EXPECT_EQ(session.Cursor().column, 10);
}

TEST_F(ScreenEndToEndTest, CursorIsHiddenWhileWriting) {
  PtySession session(Driver("textline busy\nwaitkey\n"));
  // The script has no cursor operation, so the cursor must stay hidden even during the wait for a
  // key. It has to be seen before the driver ends, since the give-back shows the cursor again.
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
    return s.RowText(1) == "busy" && !s.Cursor().visible;
  })) << session.ScreenText();
  session.SendKeys("k");
  ASSERT_TRUE(session.WaitForExit());
}

TEST_F(ScreenEndToEndTest, TheEndGivesTheTerminalBack) {
  termios before = FreshModes();
  PtySession session(
      Driver("color 30 4\ntext x\ncursor\nwaitkey\ntextline end\n", OldScreen(10, 1)));
  // No "old N" row contains an x, so finding one proves that the driver has written and not just
  // that the prefill arrived.
  ASSERT_TRUE(session.WaitForText("x"));
  session.SendKeys("k");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitStatus(), 0);
  ExpectTerminalGivenBack(session, before);
}

TEST_F(ScreenEndToEndTest, SignalGivesTheTerminalBackAndEndsTheProgram) {
  termios before = FreshModes();
  PtySession session(Driver("color 14 1\ntext waiting\ncursor\nwaitkey\n", OldScreen(10, 1)));
  // The underline shape shows that the driver has changed the terminal; a signal sent earlier
  // could find nothing to give back.
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) { return s.Cursor().cursorShape == 2; }));
  session.Signal(SIGTERM);
  ASSERT_TRUE(session.WaitForExit());
  // The handler restores the default action and raises the signal again, so the parent sees a
  // death by SIGTERM and not an exit status.
  EXPECT_EQ(session.TermSignal(), SIGTERM);
  ExpectTerminalGivenBack(session, before);
}

TEST_F(ScreenEndToEndTest, DumbTerminalGetsPlainBytes) {
  PtyOptions options = Driver("color 14 1\ntextline abc\nprint 1b 41\n");
  // For this type no terminal codes are loaded and the plain screen is used, so the colour
  // operation must add no bytes to the output.
  options.environment = {"TERM=dumb"};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForExit());
  // The tty's own output processing turns each LF into CR LF. The escape
  // byte of the text shows as its glyph: it must not act on the terminal.
  EXPECT_EQ(session.Output(),
            "abc\r\r\n\xE2\x86\x90"
            "A");
}

TEST_F(ScreenEndToEndTest, RedirectedOutputIsPlainBytes) {
  testing::RedirectedOptions options;
  options.argv = {SCREEN_DRIVER_PATH,
                  dir_.Write("script", "color 14 1\ntextline abc\nprint 61 0a 62 0d\nnumber 0\n")};
  testing::RedirectedResult result = testing::RunRedirected(options);
  // A lone LF and a lone CR in the printed bytes each come out as CR LF, and the number has a
  // space on both sides.
  EXPECT_EQ(result.output, "abc\r\na\r\nb\r\n 0 \r\n");
}

}  // namespace
}  // namespace toz
