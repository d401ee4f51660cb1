#include "console/console.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "console/cursor_report.h"
#include "console/redirected_screen.h"
#include "console/terminal.h"
#include "console/terminal_restore.h"
#include "console/terminal_screen.h"

namespace toz {
namespace {

// Long enough for a terminal across a slow link, short enough not to be
// noticed when the terminal never answers.
constexpr std::chrono::milliseconds kCursorReportWait{300};

// True when both descriptors are the same terminal, so that a question
// written to one is answered on the other.
bool SameTerminal(int inputFd, int outputFd) {
  struct stat input {};
  struct stat output {};
  return fstat(inputFd, &input) == 0 && fstat(outputFd, &output) == 0 &&
         input.st_rdev == output.st_rdev && input.st_dev == output.st_dev;
}

// SIGPIPE would end the program at a closed pipe; a failed write is ignored instead.
void IgnoreBrokenPipe(UndoList& undo) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  auto previous = std::make_shared<struct sigaction>();
  sigaction(SIGPIPE, &ignore, previous.get());
  undo.Push([previous] { sigaction(SIGPIPE, previous.get(), nullptr); });
}

// Puts the input terminal in raw mode; the modes it had, when it is a terminal.
std::optional<termios> TakeOverInput(int inputFd, UndoList& undo) {
  termios original{};
  if (isatty(inputFd) == 0 || tcgetattr(inputFd, &original) != 0) {
    return std::nullopt;
  }
  termios raw = RawMode(original);
  tcsetattr(inputFd, TCSANOW, &raw);
  undo.Push([inputFd, original] { tcsetattr(inputFd, TCSANOW, &original); });
  return original;
}

struct ScreenSetUp {
  std::shared_ptr<Screen> screen;
  std::shared_ptr<TerminalScreen> terminal;  // null when redirected
};

ScreenSetUp MakeScreen(int inputFd, int outputFd, bool inputIsTerminal, std::string& typedAhead) {
  auto out = std::make_shared<OutputBuffer>(outputFd);
  std::optional<TerminalCodes> codes;
  if (isatty(outputFd) != 0) {
    codes = LoadTerminalCodes(outputFd);
  }
  // With standard output redirected the console is still the input's
  // terminal, whose width the fitting rule uses.
  WindowSize size = TerminalSize(isatty(outputFd) != 0 || !inputIsTerminal ? outputFd : inputFd);
  RendererOptions options{std::max(size.columns, 1), std::max(size.rows, 2), LocaleIsUtf8(),
                          WantsDirectColor()};
  if (!codes) {
    // A terminal that cannot show the screen still gets no byte of a text
    // that would act on it.
    std::optional<PlainTerminalGlyphs> plain;
    if (isatty(outputFd) != 0) {
      plain = options.utf8 ? PlainTerminalGlyphs::kUtf8 : PlainTerminalGlyphs::kAscii;
    }
    return {std::make_shared<RedirectedScreen>(out, options.width, 1, plain), nullptr};
  }
  // Without an answer the program acts as if started from a prompt on the
  // bottom row: column 1 of row H.
  CursorPosition start{options.height, 1};
  if (inputIsTerminal && SameTerminal(inputFd, outputFd)) {
    if (auto reported = AskCursorPosition(inputFd, outputFd, kCursorReportWait, typedAhead)) {
      start = {std::clamp(reported->row, 1, options.height),
               std::clamp(reported->column, 1, options.width)};
    }
  }
  auto terminal =
      std::make_shared<TerminalScreen>(out, std::move(*codes), options, start.row, start.column);
  return {terminal, terminal};
}

}  // namespace

Console TakeOverConsole(int inputFd, int outputFd) {
  auto undo = std::make_shared<UndoList>();
  IgnoreBrokenPipe(*undo);
  std::optional<termios> inputModes = TakeOverInput(inputFd, *undo);
  SignalRestore onSignal;
  if (inputModes) {
    onSignal.modesFd = inputFd;
    onSignal.modes = *inputModes;
  }
  // A signal while the terminal is asked for its cursor must already find
  // the input modes to put back.
  InstallSignalRestore(onSignal);
  undo->Push([] { RemoveSignalRestore(); });
  std::string typedAhead;
  ScreenSetUp setUp = MakeScreen(inputFd, outputFd, inputModes.has_value(), typedAhead);
  std::string resetBytes;
  if (setUp.terminal) {
    resetBytes = setUp.terminal->EmergencyReset();
    onSignal.outputFd = outputFd;
    onSignal.resetBytes = resetBytes;
    InstallSignalRestore(onSignal);
  }
  if (setUp.terminal) {
    undo->Push([terminal = setUp.terminal] { terminal->Leave(); });
  } else {
    undo->Push([screen = setUp.screen] { screen->Flush(); });
  }

  auto flush = [screen = setUp.screen] { screen->Flush(); };
  Console console;
  console.screen = setUp.screen;
  const InputCodeset codeset = LocaleIsUtf8() ? InputCodeset::kUtf8 : InputCodeset::kLatin1;
  console.keyboard = inputModes
                         ? MakeTerminalKeyboard(inputFd, std::move(typedAhead), flush, codeset)
                         : MakeRedirectedKeyboard(inputFd, flush);
  console.restore = [undo] { undo->RunAll(); };
  return console;
}

}  // namespace toz
