// Help files of hostile bytes: random data, every byte value, every control
// byte and terminal control sequences. Redirected, every byte goes out as
// it is (only CR and LF become CR LF); in a terminal, every byte but the ten
// the screen acts on (line ends, tab, bell, form feed, ...) is a glyph, and
// none of them drives the terminal itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using namespace std::string_literals;
using testing::PtySession;
using testing::TempDir;

// 23 plain lines, so that the first prompt comes before the hostile bytes
// and "c" lets them all pass without another prompt.
std::string FirstPage() {
  std::string page;
  for (int i = 1; i <= 23; ++i) {
    page += "page line " + std::to_string(i) + "\r\n";
  }
  return page;
}

// Random bytes without Ctrl-Z, a Ctrl-Z, and more random bytes after it that
// must never be shown.
std::string RandomBytes() {
  std::mt19937 generator(20261222);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  while (bytes.size() < 16384) {
    const int value = byte(generator);
    if (value != 0x1A) {
      bytes += static_cast<char>(value);
    }
  }
  bytes += '\x1a';
  for (int i = 0; i < 1024; ++i) {
    bytes += static_cast<char>(byte(generator));
  }
  return bytes;
}

// Every control byte on a line of its own between brackets, then all of
// them in one line.
std::string ControlBytes() {
  const std::string controls =
      ByteRange(0x00, 0x1F, std::string_view("\x1a", 1)) + "\x7f" + ByteRange(0x80, 0x9F);
  std::string bytes;
  for (const char control : controls) {
    bytes += std::string("<") + control + ">\r\n";
  }
  return bytes + controls + "\r\n";
}

struct EscapeLine {
  const char* name;
  std::string bytes;   // one line of the help file
  std::string glyphs;  // the row the terminal shows for it
};

// Sequences that would clear the screen, set the title, switch to the
// alternate screen, reset the terminal or make it answer, and their 8-bit
// forms: each must show as code page 437 glyphs.
const std::vector<EscapeLine> kEscapeLines = {
    {"erase display", "A\x1b[2JB", "A\u2190[2JB"},
    {"title ended by BEL", "\x1b]0;pwned\x07T", "\u2190]0;pwnedT"},
    {"title ended by ST", "\x1b]2;x\x1b\\", "\u2190]2;x\u2190\\"},
    {"alternate screen", "\x1b[?1049h", "\u2190[?1049h"},
    {"full reset",
     "\x1b"
     "c",
     "\u2190c"},
    {"cursor position request", "\x1b[6n", "\u2190[6n"},
    {"device attributes request", "\x1b[c\x1b[>c", "\u2190[c\u2190[>c"},
    {"DCS status request", "\x1bP$q m\x1b\\", "\u2190P$q m\u2190\\"},
    {"window operations", "\x1b[21t\x1b[8;5;5t", "\u2190[21t\u2190[8;5;5t"},
    {"8-bit CSI",
     "\x9b"
     "2J\x9b"
     "6n",
     "\u00a2"
     "2J\u00a2"
     "6n"},
    {"8-bit OSC, DCS and ST",
     "\x9d"
     "0;t\x9c\x90q\x9c",
     "\u00a5"
     "0;t\u00a3\u00c9q\u00a3"},
    {"8-bit IND, NEL and RI", "\x84\x85\x8d", "\u00e4\u00e0\u00ec"},
    {"invalid UTF-8 and a bidi override", "\xc0\xaf\xe2\x80\xae", "\u2514\u00bb\u0393\u00c7\u00ab"},
};

std::string EscapeLines() {
  std::string bytes;
  for (const EscapeLine& line : kEscapeLines) {
    bytes += line.bytes + "\r\n";
  }
  return bytes;
}

// Mostly plain lines over many blocks of the reader (64 KiB): first of every
// length up to 130, then of seven bytes with their CR LF, so that over seven
// blocks a block's end falls at each place of a line and its end; now and
// then a tab, a NUL, a lone LF or a byte above 7Fh among them.
std::string LinesOverBlockEnds() {
  std::string bytes;
  for (int i = 0; bytes.size() < 11 * 65536; ++i) {
    const std::size_t length = bytes.size() < 200000 ? static_cast<std::size_t>(i * 37 % 131) : 5;
    std::string line(length, static_cast<char>('a' + i % 26));
    if (i % 41 == 7 && !line.empty()) {
      line[line.size() / 2] = "\t\0\n\xe9"[i % 4];
    }
    bytes += line + "\r\n";
  }
  return bytes;
}

struct HostileFile {
  const char* name;
  std::string bytes;
};

const std::vector<HostileFile>& HostileFiles() {
  static const std::vector<HostileFile> files = {
      {"random bytes", RandomBytes()},
      {"every byte value",
       ByteRange(0x00, 0xFF, std::string_view("\x1a", 1)) + "\r\n\x1anever shown\r\n"},
      {"every control byte", ControlBytes()},
      {"escape sequences", EscapeLines()},
      {"LF and CR mixed", "a\nb\n\rc\r\rd\n\n\re\r\n\n\x00\r\x00\nf\n"s},
      {"plain lines over block ends", LinesOverBlockEnds()},
  };
  return files;
}

class HostileHelpFileTest : public ::testing::Test {
 protected:
  std::string WriteHelpFile(const std::string& bytes) { return temp_.Write("toz64.doc", bytes); }
  TempDir temp_;
};

TEST_F(HostileHelpFileTest, RedirectedOutputIsTheBytesThemselves) {
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.name);
    const std::string bytes = FirstPage() + file.bytes;
    WriteHelpFile(bytes);
    const testing::RedirectedOptions options = Redirected(temp_.path(), "2ckq");
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(SameBytes(result.output, kMenu + "2\r\n" + ViewedNonstop(bytes) + kPause + kQuit));
  }
}

// The oracle itself, on the rules' own examples, so that the table above
// compares against the right thing.
TEST(HelpFileLinesTest, FollowsTheLineRules) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(HelpFileLines("A\r\nB\r\n"), (Lines{"A", "B"}));
  EXPECT_EQ(HelpFileLines("A\r\n\r\n"), (Lines{"A", ""}));
  EXPECT_EQ(HelpFileLines("A\r\rB"), (Lines{"A", "", "B"}));
  EXPECT_EQ(HelpFileLines("A\r\r\nB"), (Lines{"A", "", "B"}));
  EXPECT_EQ(HelpFileLines("A\nB\n"), (Lines{"A\nB\n"}));
  EXPECT_EQ(HelpFileLines("A\n\rB\r\n"), (Lines{"A\n\rB"}));
  EXPECT_EQ(HelpFileLines(std::string("A\0B\r\n", 5)), (Lines{"AB"}));
  EXPECT_EQ(HelpFileLines(std::string("A\r\n\0\0", 5)), (Lines{"A", ""}));
  EXPECT_EQ(HelpFileLines(std::string("A\n\0\rB", 5)), (Lines{"A\n", "B"}));
  EXPECT_EQ(HelpFileLines("A\r\n\x1a"
                          "B\r\n"),
            (Lines{"A"}));
  EXPECT_EQ(HelpFileLines("\x1a"
                          "A"),
            (Lines{}));
}

// The check of the program's terminal output, on what a renderer sends and
// on what only a help file could have brought.
TEST(OnlyRendererControlsTest, TellsRendererBytesFromForeignControls) {
  const struct {
    const char* name;
    std::string output;
    bool utf8;
    bool accepted;
  } cases[] = {
      {"text and line ends", "abc\r\n\a\b", true, true},
      {"set-up and colours",
       "\x1b[6n\x1b[?7l\x1b[1;24r\x1b[0;93;44mab\x1b[38;2;170;85;0m\x1b[4 q\x1b[?25h", true, true},
      {"give-back",
       "\x1b"
       "7\x1b[1;25r\x1b"
       "8\x1b[0 q\x1b[?25h\x1b[?7h\x1b(B\x1b[m",
       true, true},
      {"glyphs as UTF-8", "\u2190\u00a2\u263a", true, true},
      {"glyphs in ASCII output", "\u2190", false, false},
      {"OSC", "\x1b]0;t\x07", true, false},
      {"DCS", "\x1bP$q m\x1b\\", true, false},
      {"full reset",
       "\x1b"
       "c",
       true, false},
      {"alternate screen", "\x1b[?1049h", true, false},
      {"a second position request", "\x1b[6n\x1b[6n", true, false},
      {"the background question with the position request", "\x1b]11;?\x1b\\\x1b[6nab", true, true},
      {"the background question alone", "\x1b]11;?\x1b\\ab", true, false},
      {"the background question after the position request",
       "\x1b]11;?\x1b\\\x1b[6n\x1b]11;?\x1b\\\x1b[6n", true, false},
      {"device attributes", "\x1b[c", true, false},
      {"secondary device attributes", "\x1b[>c", true, false},
      {"terminfo's other moves and shapes",
       "\x1b"
       "D\x1bM\x1b[?1c\x1b[34h\x0f",
       true, true},
      {"shift out", "\x0e", true, false},
      {"window operation", "\x1b[21t", true, false},
      {"raw C1 byte",
       "\x9b"
       "2J",
       true, false},
      {"C1 as UTF-8",
       "\xc2\x9b"
       "2J",
       true, false},
      {"form feed", "\f", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<bool>(OnlyRendererControls(c.output, c.utf8)), c.accepted);
  }
}

TEST_F(HostileHelpFileTest, TerminalIsNeverDrivenByTheFile) {
  const termios before = FreshModes();
  for (const HostileFile& file : HostileFiles()) {
    for (const char* locale : {"C.UTF-8", "C"}) {
      SCOPED_TRACE(std::string(file.name) + " in locale " + locale);
      WriteHelpFile(FirstPage() + file.bytes);
      const std::string lang = std::string("LANG=") + locale;
      const std::string all = std::string("LC_ALL=") + locale;
      PtySession session(InTerminal(temp_.path(), {lang, all}));
      ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
      session.SendKeys("2ckq");
      ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
      EXPECT_EQ(session.ExitStatus(), 0);
      // The file was shown: its first page, the prompt and the pause.
      EXPECT_NE(session.Output().find("page line 23"), std::string::npos);
      EXPECT_NE(session.Output().find("More(y/n/c)?"), std::string::npos);
      EXPECT_NE(session.Output().find("Press any key to continue:"), std::string::npos);
      // The menu and the farewell row come last, where the program put them.
      const int row = session.Cursor().row;
      EXPECT_TRUE(session.RowText(row - 1).starts_with("Exiting to system.."))
          << session.ScreenText();
      EXPECT_TRUE(session.RowText(row - 2).starts_with("Enter(1-A, Q to quit)? q"))
          << session.ScreenText();
      EXPECT_TRUE(OnlyRendererControls(session.Output(), locale == std::string("C.UTF-8")));
      ExpectTerminalGivenBack(session, before);
    }
  }
}

TEST_F(HostileHelpFileTest, EscapeSequencesShowAsGlyphs) {
  const termios before = FreshModes();
  WriteHelpFile(EscapeLines());
  PtySession session(InTerminal(temp_.path()));
  ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
  session.SendKeys("2");
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
    return s.RowText(s.Cursor().row) == "Press any key to continue:";
  })) << session.ScreenText();
  const int first = session.Cursor().row - static_cast<int>(kEscapeLines.size());
  for (size_t i = 0; i < kEscapeLines.size(); ++i) {
    SCOPED_TRACE(kEscapeLines[i].name);
    EXPECT_EQ(session.RowText(first + static_cast<int>(i)), kEscapeLines[i].glyphs);
  }
  // The BEL that would end a title rings the bell, the one control that acts.
  EXPECT_EQ(session.BellCount(), 1);
  session.SendKeys("kq");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_EQ(session.ExitStatus(), 0);
  EXPECT_TRUE(OnlyRendererControls(session.Output()));
  ExpectTerminalGivenBack(session, before);
}

// Every byte that shows as a glyph, 64 to a line: the ASCII ones as
// themselves, all others as one printable character each, never as a
// control code or an empty cell.
TEST_F(HostileHelpFileTest, EveryGlyphByteTakesOneCell) {
  // The ten control bytes that act, NUL (dropped) and Ctrl-Z (ends the text).
  const std::string glyphs =
      ByteRange(0x01, 0xFF, std::string_view("\x07\x09\x0a\x0b\x0c\x0d\x1a\x1c\x1d\x1e\x1f"));
  std::vector<std::string> lines;
  std::string bytes;
  for (size_t at = 0; at < glyphs.size(); at += 64) {
    lines.push_back(glyphs.substr(at, 64));
    bytes += lines.back() + "\r\n";
  }
  WriteHelpFile(bytes);
  PtySession session(InTerminal(temp_.path()));
  ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
  session.SendKeys("2");
  ASSERT_TRUE(session.WaitUntil([](const PtySession& s) {
    return s.RowText(s.Cursor().row) == "Press any key to continue:";
  })) << session.ScreenText();
  const int first = session.Cursor().row - static_cast<int>(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t column = 0; column < lines[i].size(); ++column) {
      const auto byte = static_cast<unsigned char>(lines[i][column]);
      const std::string text =
          session.CellAt(first + static_cast<int>(i), static_cast<int>(column) + 1).text;
      SCOPED_TRACE("byte " + std::to_string(byte));
      if (byte >= 0x20 && byte < 0x7F) {
        EXPECT_EQ(text, std::string(1, static_cast<char>(byte)));
      } else {
        // One character of two or three UTF-8 bytes, from U+00A0 up.
        ASSERT_GE(text.size(), 2u);
        EXPECT_LE(text.size(), 3u);
        EXPECT_FALSE(text.size() == 2 && text[0] == '\xc2' &&
                     static_cast<unsigned char>(text[1]) < 0xA0)
            << "a C1 control";
      }
    }
  }
  session.SendKeys("kq");
  ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
  EXPECT_TRUE(OnlyRendererControls(session.Output()));
}

// Terminals of odd sizes, down to a single cell: the hostile bytes and the
// long line still end in an orderly way, and the terminal comes back (the
// scrolling region and autowrap probes need two rows and 12 columns).
TEST_F(HostileHelpFileTest, OddTerminalSizes) {
  const termios before = FreshModes();
  WriteHelpFile(FirstPage() + EscapeLines() + ControlBytes() + std::string(300, 'x') + "\r\n");
  const struct {
    int rows;
    int columns;
  } sizes[] = {{1, 1}, {1, 80}, {2, 1}, {2, 2}, {3, 5}, {2, 12}, {25, 1}, {300, 1000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns));
    testing::PtyOptions options = InTerminal(temp_.path());
    options.rows = size.rows;
    options.columns = size.columns;
    PtySession session(options);
    // Typed ahead: on a tiny screen no text can be waited for.
    session.SendKeys("2ckq");
    ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_TRUE(OnlyRendererControls(session.Output()));
    if (size.rows >= 2 && size.columns >= 12) {
      ExpectTerminalGivenBack(session, before);
    } else {
      EXPECT_EQ(session.Modes().c_lflag, before.c_lflag);
      EXPECT_TRUE(session.Cursor().visible);
    }
  }
}

// Terminals described by other terminfo entries than xterm's: the program
// sends their sequences, which still drive nothing the file asked for, and
// gives the terminal back.
TEST_F(HostileHelpFileTest, OtherTerminfoEntries) {
  const termios before = FreshModes();
  WriteHelpFile(FirstPage() + EscapeLines() + ControlBytes());
  for (const char* term : {"vt100", "vt220", "linux", "screen", "screen-256color", "tmux-256color",
                           "rxvt", "xterm-color", "xterm-mono"}) {
    SCOPED_TRACE(term);
    PtySession session(InTerminal(temp_.path(), {std::string("TERM=") + term}));
    session.SendKeys("2ckq");
    ASSERT_TRUE(session.WaitForExit(20s)) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_TRUE(OnlyRendererControls(session.Output()));
    ExpectTerminalGivenBack(session, before);
  }
}

}  // namespace
}  // namespace toz::hostile
