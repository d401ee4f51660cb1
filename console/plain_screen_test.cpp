/*
 * Checks the exact bytes PlainScreen writes, for redirected output and for a plain terminal. A
 * test hands Output() a lambda of screen calls; their bytes pass through an OutputBuffer into a
 * StringSink, which appends them to a string for comparison. The column count behind the fitting
 * rule is not readable from outside, so table cases probe it: one text sets the count, and a CR LF
 * before the next, or none, shows where it stood.
 */
#include "console/plain_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_code.h"
#include "console/ascii_glyphs.h"

namespace toz {
namespace {

// Keeps what the screen writes.
class StringSink : public OutputSink {
 public:
  // Keeps only a reference, so the string must outlive the sink; Output() declares its string
  // before the screen for that order.
  explicit StringSink(std::string& bytes) : bytes_(bytes) {}
  void Write(std::string_view bytes) override { bytes_.append(bytes); }

 private:
  std::string& bytes_;
};

// What a redirected screen writes.
std::string Output(const std::function<void(Screen&)>& run,
                   std::optional<PlainTerminalGlyphs> plainTerminal = std::nullopt) {
  std::string bytes;
  PlainScreen screen(std::make_shared<OutputBuffer>(std::make_unique<StringSink>(bytes)), 80, 1,
                     plainTerminal);
  run(screen);
  // Print and PrintLine only call FlushIfFull, so short output may still sit in the buffer until
  // this call.
  screen.Flush();
  return bytes;
}

std::string Repeat(char byte, int count) {
  return std::string(static_cast<std::size_t>(count), byte);
}

struct RedirectedCase {
  const char* name;
  std::function<void(Screen&)> run;
  std::string bytes;
};

const RedirectedCase kCases[] = {
    {"PrintLine ends with CR LF", [](Screen& s) { s.PrintLine("abc"); }, "abc\r\n"},
    {"a lone LF or CR becomes CR LF", [](Screen& s) { s.Print("a\nb\rc"); }, "a\r\nb\r\nc"},
    {"other bytes go out unchanged, no colours",
     [](Screen& s) {
       s.SetColor(14, 1);
       // The explicit length is needed because the text starts with 00h, where a plain C string
       // would end.
       s.Print(std::string("\x00\x07\x08\x09\x0b\x0c\x1b\xff", 8));
     },
     std::string("\x00\x07\x08\x09\x0b\x0c\x1b\xff", 8)},
    {"100 bytes at column 1 stay on one line", [](Screen& s) { s.PrintLine(Repeat('x', 100)); },
     Repeat('x', 100) + "\r\n"},
    {"fitting: 6 bytes at column 75 fit, 7 do not",
     [](Screen& s) {
       // 74 bytes bring the count to 75, so 6 more fill columns 75..80. The count is then 81, and
       // even one byte needs a new line.
       s.Print(Repeat('a', 74));
       s.Print("bcdefg");
       s.Print("h");
     },
     Repeat('a', 74) + "bcdefg\r\nh"},
    {"fitting: 7 bytes at column 75 start a new line",
     [](Screen& s) {
       s.Print(Repeat('a', 74));
       s.Print("bcdefgh");
     },
     Repeat('a', 74) + "\r\nbcdefgh"},
    {"fitting: 256 bytes at column 2 start a new line",
     [](Screen& s) {
       s.Print("a");
       s.Print(Repeat('b', 256));
     },
     "a\r\n" + Repeat('b', 256)},
    {"tab from 8 counts to 17: 64 more bytes fit",
     [](Screen& s) {
       // The tab gives (8 + 8) / 8 * 8 + 1 = 17, which leaves columns 17..80, room for 64 bytes.
       s.Print("1234567\t");
       s.Print(Repeat('c', 64));
     },
     "1234567\t" + Repeat('c', 64)},
    {"tab from 8 counts to 17: 65 more bytes do not fit",
     [](Screen& s) {
       s.Print("1234567\t");
       s.Print(Repeat('c', 65));
     },
     "1234567\t\r\n" + Repeat('c', 65)},
    {"tab from 7 counts to 9",
     [](Screen& s) {
       s.Print("123456\t");
       s.Print(Repeat('c', 72));
     },
     "123456\t" + Repeat('c', 72)},
    {"a byte from 0Ah to 0Dh sets the count to 1",
     [](Screen& s) {
       // Without the reset the count would be past 70, and the 80 bytes would get a CR LF first.
       s.Print(Repeat('a', 70) + "\x0b");
       s.Print(Repeat('c', 80));
     },
     Repeat('a', 70) + "\x0b" + Repeat('c', 80)},
    {"an empty text at a full count writes nothing",
     [](Screen& s) {
       // The count is now 91, past the width, yet an empty text brings no line end.
       s.Print(Repeat('a', 90));
       s.Print("");
     },
     Repeat('a', 90)},
    {"PrintNumber",
     [](Screen& s) {
       s.Print("Help utility error");
       s.PrintNumber(53);
       // The magnitude 32768 does not fit std::int16_t, so FormatNumber negates the value as an
       // int.
       s.PrintNumber(-32768);
     },
     "Help utility error 53 \r\n-32768 \r\n"},
};

TEST(PlainScreenTest, Bytes) {
  for (const RedirectedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Output(c.run), c.bytes);
  }
}

TEST(PlainScreenTest, PlainTerminalGetsGlyphsForBytesThatWouldAct) {
  // ESC, the C1 byte 9Bh and a backspace would act on a terminal; bell, tab
  // and form feed go out as bytes, line ends as CR LF, as to a file.
  const std::string text = "a\x1b[2J\x9b\x08\x07\t\x0c\nb";
  auto print = [&](Screen& screen) { screen.PrintLine(text); };
  EXPECT_EQ(Output(print, PlainTerminalGlyphs::kUtf8), "a\u2190[2J\u00a2\u25d8\x07\t\x0c\r\nb\r\n");
  EXPECT_EQ(Output(print, PlainTerminalGlyphs::kAscii),
            std::string("a") + AsciiStandIn(0x1b) + "[2J" + AsciiStandIn(0x9b) +
                AsciiStandIn(0x08) + "\x07\t\x0c\r\nb\r\n");
  // The first 10 bytes, up to the LF, go out untouched when no glyph table is set.
  EXPECT_EQ(Output(print), text.substr(0, 10) + "\r\nb\r\n");
}

TEST(PlainScreenTest, ColumnKeepsItsStartValueAndColoursAreChecked) {
  std::string bytes;
  PlainScreen screen(std::make_shared<OutputBuffer>(std::make_unique<StringSink>(bytes)), 80, 1);
  screen.Print("abc");
  screen.ShowCursor();
  EXPECT_EQ(screen.Column(), 1);
  // 32 and 16 are the first values out of range; 31 and 15 below are the last accepted.
  EXPECT_THROW(screen.SetColor(32, 0), Failure);
  EXPECT_THROW(screen.SetColor(7, 16), Failure);
  screen.SetColor(31, 15);
  screen.Flush();
}

}  // namespace
}  // namespace toz
