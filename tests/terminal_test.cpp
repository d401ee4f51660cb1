// The whole program in a pseudo-terminal, with libvterm as the terminal:
// cells, colours and the cursor as the user sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/launcher.h"

namespace toz {
namespace {

using testing::PtySession;
using testing::TempDir;

constexpr int kBrightWhite = 15;
constexpr int kYellow = 14;
constexpr int kWhite = 7;
constexpr int kBlack = 0;

const std::vector<std::string> kMenuLines = {
    "[1]command list",          "[2]general documentation",  "[3]formatting information",
    "[4]screen mode tables",    "[5]error code values",      "[6]syntax documentation",
    "[7]boolean syntax/charts", "[8]troolean syntax/charts", "[9]disclaimer notice",
    "[A]shareware information",
};
const std::string kPrompt = "Enter(1-A, Q to quit)?";
// The menu starts on row 1 of an empty terminal; its prompt is on row 12.
constexpr int kPromptRow = 12;
constexpr int kAfterPromptBlank = 24;

// The terminal reports a colour sent as one of the 16 SGR colours by the
// terminal's own index (red is 1, PC blue's place), and a direct colour by
// the PC number whose VGA value it is. A PC colour number in the SGR order
// has red and blue swapped.
int SgrIndex(int pcColour) {
  return (pcColour & 0b1010) | ((pcColour & 1) << 2) | ((pcColour >> 2) & 1);
}

bool HasPcColour(int reported, const std::optional<unsigned>& rgb, int pcColour) {
  return reported == (rgb.has_value() ? pcColour : SgrIndex(pcColour));
}

class TerminalTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> environment = {}) {
    session_ = std::make_unique<PtySession>(tests::InTerminal(temp_.path(), environment));
  }
  // Waits until the cursor stands at `row`, `column`.
  bool WaitForCursor(int row, int column) {
    return session_->WaitUntil(
        [&](const PtySession& s) { return s.Cursor().row == row && s.Cursor().column == column; });
  }
  void ExpectColours(int row, int length, int foreground) {
    for (int column = 1; column <= length; ++column) {
      const testing::Cell cell = session_->CellAt(row, column);
      ASSERT_TRUE(HasPcColour(cell.foreground, cell.foregroundRgb, foreground))
          << "row " << row << " column " << column << ": " << cell.foreground;
      ASSERT_TRUE(HasPcColour(cell.background, cell.backgroundRgb, kBlack))
          << "row " << row << " column " << column << ": " << cell.background;
    }
  }
  void CheckFirstScreen();
  void QuitAndExpectOrderlyEnd() {
    session_->SendKeys("q");
    ASSERT_TRUE(session_->WaitForExit()) << session_->ScreenText();
    EXPECT_EQ(session_->ExitStatus(), 0);
  }

  TempDir temp_;
  std::unique_ptr<PtySession> session_;
};

TEST_F(TerminalTest, FirstScreenColoursAndCursor) {
  for (const char* colourTerm : {"COLORTERM", "COLORTERM=truecolor"}) {
    SCOPED_TRACE(colourTerm);
    Start({colourTerm});
    CheckFirstScreen();
  }
}

TEST_F(TerminalTest, DirectColourSendsTheVgaValues) {
  Start({"COLORTERM=truecolor"});
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank)) << session_->ScreenText();
  EXPECT_EQ(session_->CellAt(1, 1).foregroundRgb, 0xFFFFFFu);
  EXPECT_EQ(session_->CellAt(2, 1).foregroundRgb, 0xFFFF55u);
  EXPECT_EQ(session_->CellAt(2, 1).backgroundRgb, 0x000000u);
  QuitAndExpectOrderlyEnd();
}

void TerminalTest::CheckFirstScreen() {
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank)) << session_->ScreenText();
  const std::string title = "Help utility TOZ v64.0a r1.0a list:";
  EXPECT_EQ(session_->RowText(1), title);
  ExpectColours(1, static_cast<int>(title.size()), kBrightWhite);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(kMenuLines[i]);
    EXPECT_EQ(session_->RowText(2 + i), kMenuLines[i]);
    ExpectColours(2 + i, static_cast<int>(kMenuLines[i].size()), kYellow);
  }
  EXPECT_EQ(session_->RowText(kPromptRow), kPrompt);
  ExpectColours(kPromptRow, static_cast<int>(kPrompt.size()), kBrightWhite);
  EXPECT_TRUE(session_->Cursor().visible);
  QuitAndExpectOrderlyEnd();
}

TEST_F(TerminalTest, DroppedKeysLeaveThePromptLineAndQStillEnds) {
  Start();
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank));
  // Up, F1, Ctrl-C, a digit and a letter outside the set; then Escape before
  // a letter outside the set (Escape, or Alt with it: dropped either way).
  session_->SendKeys("\x1b[A");
  session_->SendKeys("\x1bOP");
  session_->SendKeys("\x03");
  session_->SendKeys("0b");
  session_->SendKeys("\x1b");
  session_->SendKeys("z");
  QuitAndExpectOrderlyEnd();
  EXPECT_EQ(session_->TermSignal(), 0);
  EXPECT_EQ(session_->RowText(kPromptRow), kPrompt + " q");
  EXPECT_EQ(session_->RowText(kPromptRow + 1), "Exiting to system..");
}

TEST_F(TerminalTest, EscapeAnswersThePause) {
  Start();
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank));
  session_->SendKeys("1");
  ASSERT_TRUE(session_->WaitForText("Press any key to continue:"));
  session_->SendKeys("\x1b");
  // The menu comes again below the pause.
  ASSERT_TRUE(session_->WaitUntil([](const PtySession& s) {
    return s.RowText(s.Cursor().row) == "Enter(1-A, Q to quit)?" &&
           s.RowText(s.Cursor().row - 12) == "Press any key to continue:";
  })) << session_->ScreenText();
  QuitAndExpectOrderlyEnd();
}

TEST_F(TerminalTest, TypedAheadKeysAnswerTheNextPrompts) {
  Start();
  // Typed at once, before the first prompt may even be shown.
  session_->SendKeys("1kq");
  ASSERT_TRUE(session_->WaitForExit()) << session_->ScreenText();
  EXPECT_EQ(session_->ExitStatus(), 0);
  const int exitRow = session_->Cursor().row - 1;
  EXPECT_EQ(session_->RowText(exitRow), "Exiting to system..");
  EXPECT_EQ(session_->RowText(exitRow - 1), kPrompt + " q");
  EXPECT_EQ(session_->RowText(exitRow - 13), "Press any key to continue:");
}

TEST_F(TerminalTest, ExitLineInWhiteOnBlackWithTheCursorBelow) {
  Start();
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank));
  session_->SendKeys("Q");
  ASSERT_TRUE(session_->WaitForExit());
  EXPECT_EQ(session_->ExitStatus(), 0);
  EXPECT_EQ(session_->RowText(kPromptRow), kPrompt + " q");
  const std::string exiting = "Exiting to system..";
  EXPECT_EQ(session_->RowText(kPromptRow + 1), exiting);
  ExpectColours(kPromptRow + 1, static_cast<int>(exiting.size()), kWhite);
  EXPECT_EQ(session_->Cursor().row, kPromptRow + 2);
  EXPECT_EQ(session_->Cursor().column, 1);
}

TEST_F(TerminalTest, HelpTextInYellowAndMoreInBrightWhite) {
  std::string text;
  for (int i = 1; i <= 30; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
  }
  temp_.Write("toz64.doc", text);
  Start();
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank));
  session_->SendKeys("2");
  // A page of 23 lines and its prompt fill the 24-row text window.
  ASSERT_TRUE(WaitForCursor(24, 14)) << session_->ScreenText();
  for (int row = 1; row <= 23; ++row) {
    const std::string line = "line " + std::to_string(row);
    ASSERT_EQ(session_->RowText(row), line);
    ExpectColours(row, static_cast<int>(line.size()), kYellow);
  }
  EXPECT_EQ(session_->RowText(24), "More(y/n/c)?");
  ExpectColours(24, 12, kBrightWhite);
  EXPECT_EQ(session_->RowText(25), "");
  session_->SendKeys("n");
  ASSERT_TRUE(session_->WaitForText("Press any key to continue:"));
  session_->SendKeys("k");
  ASSERT_TRUE(WaitForCursor(24, kAfterPromptBlank));
  QuitAndExpectOrderlyEnd();
}

// Two help files whose names differ only in case: the first in byte order
// is the one shown, and once it is removed the other is, in the same run as
// in a new one.
TEST_F(TerminalTest, RemovedHelpFileGivesWayToTheOneOfOtherCase) {
  const std::string upper = temp_.Write("Toz64.Doc", "the file Toz64.Doc\r\n");
  temp_.Write("toz64.doc", "the file toz64.doc\r\n");
  Start();
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank));
  session_->SendKeys("2");
  ASSERT_TRUE(session_->WaitForText("Press any key to continue:")) << session_->ScreenText();
  EXPECT_NE(session_->ScreenText().find("the file Toz64.Doc"), std::string::npos);
  std::filesystem::remove(upper);
  session_->SendKeys("k");
  ASSERT_TRUE(WaitForCursor(24, kAfterPromptBlank));
  session_->SendKeys("2");
  ASSERT_TRUE(session_->WaitForText("the file toz64.doc")) << session_->ScreenText();
  session_->SendKeys("k");
  ASSERT_TRUE(WaitForCursor(24, kAfterPromptBlank));
  QuitAndExpectOrderlyEnd();
}

TEST_F(TerminalTest, FormFeedClearsAndBytesShowAsCodePage437Glyphs) {
  temp_.Write("toz64.doc", "before\r\n\fafter\r\n\x01\x1b\xdb\x84\r\n");
  Start();
  ASSERT_TRUE(WaitForCursor(kPromptRow, kAfterPromptBlank));
  session_->SendKeys("2");
  ASSERT_TRUE(session_->WaitForText("Press any key to continue:")) << session_->ScreenText();
  EXPECT_EQ(session_->RowText(1), "after");
  EXPECT_EQ(session_->RowText(2), "\u263a\u2190\u2588\u00e4");
  EXPECT_EQ(session_->CellAt(2, 2).text, "\u2190");
  EXPECT_TRUE(HasPcColour(session_->CellAt(2, 2).foreground, session_->CellAt(2, 2).foregroundRgb,
                          kYellow));
  EXPECT_EQ(session_->RowText(3), "Press any key to continue:");
  EXPECT_EQ(session_->ScreenText().find("before"), std::string::npos);
  session_->SendKeys("k");
  ASSERT_TRUE(session_->WaitForText(kPrompt));
  QuitAndExpectOrderlyEnd();
}

}  // namespace
}  // namespace toz
