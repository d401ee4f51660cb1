// The program's colours on the terminal's own theme, as libvterm shows them:
// a background the terminal answers or COLORFGBG names, none known, and
// NO_COLOR, each with 16 colours, the 256-colour palette and direct colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/temp_dir.h"
#include "tests/launcher.h"

namespace toz {
namespace {

using testing::Cell;
using testing::PtySession;
using testing::TempDir;

constexpr int kBrightWhite = 15;
constexpr int kYellow = 14;
constexpr int kWhite = 7;

const std::string kPrompt = "Enter(1-A, Q to quit)?";
const std::string kMore = "More(y/n/c)?";
const std::string kExiting = "Exiting to system..";

// How the program is to show its colours.
enum class Look {
  kAsBefore,  // nothing known of the background: PC colours on explicit black
  kDark,      // PC colours on the terminal's own background
  kLight,     // each colour's lightness partner on the terminal's own background
  kNoColor,   // the terminal's own colours throughout
};

enum class Depth { k16, k256, kDirect };

struct DepthSetUp {
  const char* name;
  Depth depth;
  std::vector<std::string> environment;
};

void PrintTo(const DepthSetUp& setUp, std::ostream* out) {
  *out << setUp.name;
}

struct ThemeCase {
  const char* name;
  std::string backgroundReply;  // the terminal's answer to OSC 11, if any
  std::vector<std::string> environment;
  Look look;
  std::optional<unsigned> background;  // exactly known: what the terminal answered
};

const ThemeCase kThemeCases[] = {
    {"white", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", {}, Look::kLight, 0xFFFFFF},
    {"Solarized light", "\x1b]11;rgb:fdfd/f6f6/e3e3\a", {}, Look::kLight, 0xFDF6E3},
    {"dark grey", "\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\", {}, Look::kDark, std::nullopt},
    {"black", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}, Look::kDark, std::nullopt},
    {"no answer", "", {}, Look::kAsBefore, std::nullopt},
    {"COLORFGBG light", "", {"COLORFGBG=0;15"}, Look::kLight, std::nullopt},
    // Exported by some terminals under every theme, light ones too: not believed.
    {"COLORFGBG dark", "", {"COLORFGBG=15;0"}, Look::kAsBefore, std::nullopt},
    {"answer over COLORFGBG",
     "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
     {"COLORFGBG=15;0"},
     Look::kLight,
     0xFFFFFF},
    {"NO_COLOR", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", {"NO_COLOR=1"}, Look::kNoColor, std::nullopt},
};

// The 256-colour index of a colour's partner on a light background: the
// nearest palette colour that is no lighter than the partner's VGA value.
int PaletteIndexOnLight(int pcColour) {
  switch (pcColour) {
    case kBrightWhite:
      return 16;  // black
    case kYellow:
      return 94;  // 875F00, a darker brown than AF5F00, the nearest
    default:
      return 239;  // 4E4E4E for grey 555555
  }
}

unsigned PartnerVga(int pcColour) {
  switch (pcColour) {
    case kBrightWhite:
      return 0x000000;
    case kYellow:
      return 0xAA5500;  // brown
    default:
      return 0x555555;  // grey
  }
}

// xterm's 256-colour palette above the 16 theme colours.
unsigned PaletteRgb(int index) {
  if (index >= 232) {
    const unsigned level = 8 + 10 * static_cast<unsigned>(index - 232);
    return level * 0x010101;
  }
  const unsigned levels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return levels[cube / 36] << 16 | levels[cube / 6 % 6] << 8 | levels[cube % 6];
}

double Luminance(unsigned rgb) {
  const auto linear = [](unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

double Contrast(unsigned a, unsigned b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class TerminalThemeTest : public ::testing::TestWithParam<DepthSetUp> {
 protected:
  void Start(const ThemeCase& theme) {
    std::vector<std::string> environment = GetParam().environment;
    environment.insert(environment.end(), theme.environment.begin(), theme.environment.end());
    testing::PtyOptions options = tests::InTerminal(temp_.path(), environment);
    options.backgroundReply = theme.backgroundReply;
    session_ = std::make_unique<PtySession>(options);
  }

  // The cell shows PC colour `pcColour` on PC black as `theme` wants it.
  void ExpectShown(const Cell& cell, int pcColour, const ThemeCase& theme) const {
    SCOPED_TRACE(::testing::PrintToString(cell));
    const Depth depth = GetParam().depth;
    switch (theme.look) {
      case Look::kNoColor:
        EXPECT_EQ(cell.foreground, -1);
        EXPECT_EQ(cell.background, -1);
        EXPECT_FALSE(cell.foregroundRgb || cell.backgroundRgb);
        return;
      case Look::kAsBefore:
        EXPECT_EQ(cell.pcForeground, pcColour);
        EXPECT_EQ(cell.pcBackground, 0);
        return;
      case Look::kDark:
        EXPECT_EQ(cell.pcForeground, pcColour);
        EXPECT_EQ(cell.foregroundRgb.has_value(), depth == Depth::kDirect);
        EXPECT_EQ(cell.background, -1);
        return;
      case Look::kLight:
        break;
    }
    EXPECT_EQ(cell.background, -1);
    std::optional<unsigned> shown;
    switch (depth) {
      case Depth::k16:
        EXPECT_EQ(cell.foreground, -1) << "the theme's own foreground";
        break;
      case Depth::k256:
        EXPECT_EQ(cell.foreground, PaletteIndexOnLight(pcColour));
        shown = PaletteRgb(cell.foreground);
        break;
      case Depth::kDirect:
        EXPECT_EQ(cell.foregroundRgb, PartnerVga(pcColour));
        shown = cell.foregroundRgb;
        break;
    }
    if (shown && theme.background) {
      EXPECT_GE(Contrast(*shown, *theme.background), 4.5);
    }
  }

  // The text `text` on row `row` from column 1 shows `pcColour`.
  void ExpectRow(int row, const std::string& text, int pcColour, const ThemeCase& theme) const {
    SCOPED_TRACE("row " + std::to_string(row) + ": " + text);
    ASSERT_EQ(session_->RowText(row).substr(0, text.size()), text) << session_->ScreenText();
    for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
      ExpectShown(session_->CellAt(row, column), pcColour, theme);
    }
  }

  // With the background known no cell has a background of its own: the
  // text, the rows scrolled in and the rows a form feed cleared alike.
  void ExpectNoOwnBackground(const ThemeCase& theme) const {
    if (theme.look == Look::kAsBefore) {
      ExpectBlackOnlyBehindText();
      return;
    }
    for (int row = 1; row <= session_->Rows(); ++row) {
      for (int column = 1; column <= session_->Columns(); ++column) {
        const Cell cell = session_->CellAt(row, column);
        ASSERT_EQ(cell.background, -1)
            << "row " << row << " column " << column << " " << ::testing::PrintToString(cell);
      }
    }
  }

  // With nothing known of the background black is behind the text alone
  // (its spaces too): every cell after a row's text, in the rows scrolled
  // in, the rows a form feed cleared and the rest of the cursor's row at
  // the end, has the terminal's own background. The column right after the
  // text may hold a prompt's space.
  void ExpectBlackOnlyBehindText() const {
    for (int row = 1; row <= session_->Rows(); ++row) {
      const int text = static_cast<int>(session_->RowText(row).size());
      for (int column = 1; column <= session_->Columns(); ++column) {
        const Cell cell = session_->CellAt(row, column);
        if (column <= text) {
          ASSERT_EQ(cell.pcBackground, 0)
              << "row " << row << " column " << column << " " << ::testing::PrintToString(cell);
        } else if (column > text + 1) {
          ASSERT_EQ(cell.background, -1) << "row " << row << " column " << column << " "
                                         << ::testing::PrintToString(cell) << "\n"
                                         << session_->ScreenText();
        }
      }
    }
  }

  // Waits until the cursor stands at `row`, `column`.
  bool WaitForCursor(int row, int column) {
    return session_->WaitUntil(
        [&](const PtySession& s) { return s.Cursor().row == row && s.Cursor().column == column; });
  }

  void RunThrough(const ThemeCase& theme);

  TempDir temp_;
  std::unique_ptr<PtySession> session_;
};

// The menu, a page that begins with a form feed and scrolls, the pause, the
// menu again below it, and the quit.
void TerminalThemeTest::RunThrough(const ThemeCase& theme) {
  Start(theme);
  ASSERT_TRUE(WaitForCursor(12, static_cast<int>(kPrompt.size()) + 2)) << session_->ScreenText();
  ExpectRow(1, "Help utility TOZ v64.0a r1.0a list:", kBrightWhite, theme);
  ExpectRow(2, "[1]command list", kYellow, theme);
  ExpectRow(11, "[A]shareware information", kYellow, theme);
  ExpectRow(12, kPrompt, kBrightWhite, theme);
  ExpectNoOwnBackground(theme);

  session_->SendKeys("2");
  ASSERT_TRUE(WaitForCursor(24, static_cast<int>(kMore.size()) + 2)) << session_->ScreenText();
  ExpectRow(1, "line 1", kYellow, theme);
  ExpectRow(23, "line 23", kYellow, theme);
  ExpectRow(24, kMore, kBrightWhite, theme);
  ExpectNoOwnBackground(theme);

  session_->SendKeys("n");
  ASSERT_TRUE(session_->WaitForText("Press any key to continue:"));
  session_->SendKeys("k");
  ASSERT_TRUE(WaitForCursor(24, static_cast<int>(kPrompt.size()) + 2)) << session_->ScreenText();
  session_->SendKeys("q");
  ASSERT_TRUE(session_->WaitForExit()) << session_->ScreenText();
  EXPECT_EQ(session_->ExitStatus(), 0);
  const int exitRow = session_->Cursor().row - 1;
  ExpectRow(exitRow - 1, kPrompt + " q", kBrightWhite, theme);
  ExpectRow(exitRow, kExiting, kWhite, theme);
  ExpectNoOwnBackground(theme);
  // The give-back resets the attributes: the shell's next line is in the
  // terminal's own colours.
  const std::string& output = session_->Output();
  EXPECT_NE(output.find("\x1b[m", output.rfind(kExiting)), std::string::npos);
}

TEST_P(TerminalThemeTest, ColoursFollowTheTheme) {
  std::string page = "\fline 1\r\n";
  for (int i = 2; i <= 30; ++i) {
    page += "line " + std::to_string(i) + "\r\n";
  }
  temp_.Write("toz64.doc", page);
  for (const ThemeCase& theme : kThemeCases) {
    SCOPED_TRACE(theme.name);
    RunThrough(theme);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depths,
    TerminalThemeTest,
    ::testing::Values(DepthSetUp{"sixteen", Depth::k16, {"TERM=xterm"}},
                      DepthSetUp{"palette", Depth::k256, {}},
                      DepthSetUp{"direct", Depth::kDirect, {"COLORTERM=truecolor"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A background answer that comes late, at the menu prompt and byte by byte,
// or a malformed one at start-up: none of its bytes answers the prompt (its
// "1" would be topic 1), and the next key does.
TEST(TerminalThemeAnswersTest, NoAnswerActsAsAKey) {
  const struct {
    const char* name;
    std::string atStartUp;
    std::string late;
  } cases[] = {
      {"late, ended by ST", "", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\"},
      {"late, ended by BEL", "", "\x1b]11;rgb:fdfd/f6f6/e3e3\a"},
      {"late and malformed", "", "\x1b]11;rgb:1;1/q\x1b\\"},
      {"malformed at start-up", "\x1b]11;1;q/1\x1b\\", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    testing::PtyOptions options = tests::InTerminal(temp.path());
    options.backgroundReply = c.atStartUp;
    PtySession session(options);
    const auto prompted = [](const PtySession& s) {
      return s.Cursor().row == 12 && s.Cursor().column == static_cast<int>(kPrompt.size()) + 2;
    };
    ASSERT_TRUE(session.WaitUntil(prompted)) << session.ScreenText();
    // The answer's bytes one by one, but its ESC with the byte after it: on
    // a loaded machine a lone ESC could otherwise wait past the Escape key's
    // short wait, and what follows it would rightly be keys.
    for (std::size_t i = 0; i < c.late.size(); i += i == 0 ? 2 : 1) {
      session.SendKeys(c.late.substr(i, i == 0 ? 2 : 1));
    }
    session.Settle();
    EXPECT_EQ(session.RowText(12), kPrompt);
    EXPECT_TRUE(prompted(session));
    // Nothing known of the background: black as before.
    EXPECT_EQ(session.CellAt(1, 1).pcBackground, 0);
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.RowText(12), kPrompt + " q");
    EXPECT_EQ(session.RowText(13), kExiting);
  }
}

// mlterm and st are asked for their background, and take the underline
// cursor: an answer ended by BEL, as st ends it, turns the text dark.
TEST(TerminalThemeAnswersTest, MltermAndStAreAsked) {
  for (const char* term : {"TERM=mlterm", "TERM=st-256color"}) {
    SCOPED_TRACE(term);
    TempDir temp;
    testing::PtyOptions options = tests::InTerminal(temp.path(), {term});
    options.backgroundReply = "\x1b]11;rgb:ffff/ffff/ffff\a";
    PtySession session(options);
    const auto prompted = [](const PtySession& s) {
      return s.Cursor().row == 12 && s.Cursor().column == static_cast<int>(kPrompt.size()) + 2;
    };
    ASSERT_TRUE(session.WaitUntil(prompted)) << session.ScreenText();
    const Cell title = session.CellAt(1, 1);
    EXPECT_EQ(title.background, -1) << ::testing::PrintToString(title);
    EXPECT_NE(title.pcForeground, kBrightWhite) << ::testing::PrintToString(title);
    EXPECT_EQ(session.Cursor().cursorShape, 2) << "an underline";
    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.RowText(13), kExiting);
  }
}

}  // namespace
}  // namespace toz
