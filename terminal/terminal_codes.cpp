#include "terminal/terminal_codes.h"

#include <algorithm>
#include <cstring>

#include "terminal/terminal_family.h"
#include "terminal/terminfo.h"

namespace toz {
namespace {

std::string Csi(int n, char final) {
  return "\x1b[" + std::to_string(n) + final;
}

// A capability from terminfo, or the fallback.
std::string StringOr(const char* name, const std::string& fallback) {
  return TerminfoString(name).value_or(fallback);
}

// A one-parameter capability, or the fallback; terminfo counts from 0.
std::function<std::string(int)> OneParameter(const char* name,
                                             std::function<std::string(int)> fallback) {
  auto capability = TerminfoString(name);
  if (!capability) {
    return fallback;
  }
  return [format = *capability, name](int n) {
    // hpa counts columns from 0; cuf and cub take a count.
    bool isColumn = std::strcmp(name, "hpa") == 0;
    return TerminfoFormat(format, isColumn ? n - 1 : n);
  };
}

// The cursor shape from Ss (the shape number as its parameter, 0 for the
// terminal's own), DECSCUSR where the terminal's family takes it, or none
// at all.
void LoadCursorShape(TerminalCodes& codes, const std::string& term) {
  if (auto shape = TerminfoString("Ss")) {
    codes.underlineCursor = TerminfoFormat(*shape, 4);
    codes.defaultCursor = TerminfoFormat(*shape, 0);
    return;
  }
  if (!TakesCursorShape(term)) {
    codes.underlineCursor.clear();
    codes.defaultCursor.clear();
  }
}

// Keypad-transmit mode where the entry has it and the way back: some
// terminals (st) send their own editing sequences for Delete and Insert
// without it, which read as other keys.
void LoadKeypadTransmit(TerminalCodes& codes) {
  auto on = TerminfoString("smkx");
  auto off = TerminfoString("rmkx");
  if (on && off) {
    codes.keypadTransmitOn = *on;
    codes.keypadTransmitOff = *off;
  }
}

}  // namespace

TerminalCodes Ecma48Codes() {
  TerminalCodes codes;
  codes.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';  // CUP
  };
  codes.moveToColumn = [](int column) { return Csi(column, 'G'); };  // CHA
  codes.moveRight = [](int count) { return Csi(count, 'C'); };       // CUF
  codes.moveLeft = [](int count) { return Csi(count, 'D'); };        // CUB
  codes.scrollRegion = [](int top, int bottom) {
    return "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';  // DECSTBM
  };
  codes.lineFeed = '\n';
  codes.clearToEnd = "\x1b[J";  // ED 0
  codes.bell = '\a';
  codes.hideCursor = "\x1b[?25l";      // DECTCEM off
  codes.showCursor = "\x1b[?25h";      // DECTCEM on
  codes.autowrapOff = "\x1b[?7l";      // DECAWM off
  codes.autowrapOn = "\x1b[?7h";       // DECAWM on
  codes.resetAttributes = "\x1b[m";    // SGR 0
  codes.wholeScreenRegion = "\x1b[r";  // DECSTBM with the default margins
  codes.underlineCursor = "\x1b[4 q";  // DECSCUSR 4: steady underline
  codes.defaultCursor = "\x1b[0 q";    // DECSCUSR 0: the user's own shape
  return codes;
}

std::optional<TerminalCodes> LoadTerminalCodes(int fd, const std::string& term) {
  if (term.empty() || term == "dumb" || !LoadTerminfo(fd, term)) {
    return std::nullopt;
  }
  auto cup = TerminfoString("cup");
  auto csr = TerminfoString("csr");
  if (!cup || !csr) {
    return std::nullopt;
  }
  TerminalCodes codes = Ecma48Codes();
  codes.moveTo = [format = *cup](int row, int column) {
    return TerminfoFormat(format, row - 1, column - 1);
  };
  codes.scrollRegion = [format = *csr](int top, int bottom) {
    return TerminfoFormat(format, top - 1, bottom - 1);
  };
  if (*csr != "\x1b[%i%p1%d;%p2%dr") {
    codes.wholeScreenRegion.clear();
  }
  codes.moveToColumn = OneParameter("hpa", codes.moveToColumn);
  codes.moveRight = OneParameter("cuf", codes.moveRight);
  codes.moveLeft = OneParameter("cub", codes.moveLeft);
  codes.lineFeed = StringOr("ind", codes.lineFeed);
  codes.clearToEnd = StringOr("ed", codes.clearToEnd);
  codes.bell = StringOr("bel", codes.bell);
  codes.hideCursor = StringOr("civis", codes.hideCursor);
  codes.showCursor = StringOr("cnorm", codes.showCursor);
  codes.autowrapOff = StringOr("rmam", codes.autowrapOff);
  codes.autowrapOn = StringOr("smam", codes.autowrapOn);
  codes.resetAttributes = StringOr("sgr0", codes.resetAttributes);
  codes.colors = TerminfoNumber("colors").value_or(codes.colors);
  LoadCursorShape(codes, term);
  LoadKeypadTransmit(codes);
  return codes;
}

std::string WholeRegionKeepingCursor(const TerminalCodes& codes, int rows) {
  std::string bytes =
      "\x1b"
      "7";  // DECSC
  bytes += codes.wholeScreenRegion.empty() ? codes.scrollRegion(1, std::max(rows, 1))
                                           : codes.wholeScreenRegion;
  bytes +=
      "\x1b"
      "8";  // DECRC
  return bytes;
}

}  // namespace toz
