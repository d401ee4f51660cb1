#include "terminal/take_over.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "console/plain_screen.h"
#include "terminal/attended_console.h"
#include "terminal/background_report.h"
#include "terminal/cursor_report.h"
#include "terminal/host_locale.h"
#include "terminal/key_reader.h"
#include "terminal/terminal_codes.h"
#include "terminal/terminal_family.h"
#include "terminal/terminal_owner.h"
#include "terminal/terminal_screen.h"
#include "terminal/theme.h"

namespace toz {
namespace {

// Long enough for a terminal across a slow link, short enough not to be
// noticed when the terminal never answers.
constexpr std::chrono::milliseconds kCursorReportWait{300};

// While alive, a question to the terminal is outstanding: an end by a signal
// meanwhile takes its answer first.
class Asking {
 public:
  Asking(TerminalOwner& owner, int inputFd) : owner_(owner) {
    owner_.Asking(inputFd, kCursorReportWait);
  }
  ~Asking() { owner_.Answered(); }
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;

 private:
  TerminalOwner& owner_;
};

// Puts the input terminal in raw mode; its modes, when it is a terminal.
std::optional<termios> TakeOverInput(int inputFd, TerminalOwner& owner) {
  termios original{};
  if (isatty(inputFd) == 0 || tcgetattr(inputFd, &original) != 0) {
    return std::nullopt;
  }
  owner.SetModes(inputFd, RawMode(original));
  return original;
}

// Where the console's terminal is: both descriptors, and which one tells
// the size.
struct ConsoleFds {
  int input;
  int output;
  bool inputIsTerminal;
  // With standard output redirected the console is still the input's
  // terminal, whose width the fitting rule uses.
  int SizeFd() const { return isatty(output) != 0 || !inputIsTerminal ? output : input; }
  // The terminal can be asked where its cursor is.
  bool CanAsk() const { return inputIsTerminal && SameTerminal(input, output); }
};

struct ScreenSetUp {
  std::shared_ptr<Screen> screen;
  std::shared_ptr<TerminalScreen> terminal;  // null when redirected
};

// The screen for the console's output.
ScreenSetUp MakeScreen(const ConsoleFds& fds,
                       const TerminalEnvironment& environment,
                       const HostLocale& locale,
                       std::shared_ptr<OutputBuffer> out,
                       std::string& typedAhead,
                       TerminalOwner& owner) {
  std::optional<TerminalCodes> codes;
  if (isatty(fds.output) != 0) {
    codes = LoadTerminalCodes(fds.output, environment.term);
  }
  WindowSize size = TerminalSize(fds.SizeFd());
  RendererOptions options{std::max(size.columns, 1), std::max(size.rows, 2), locale.utf8, {}};
  if (!codes) {
    // A terminal that cannot show the screen still gets no byte of a text
    // that would act on it.
    std::optional<PlainTerminalGlyphs> plain;
    if (isatty(fds.output) != 0) {
      plain = options.utf8 ? PlainTerminalGlyphs::kUtf8 : PlainTerminalGlyphs::kAscii;
    }
    return {std::make_shared<PlainScreen>(out, options.width, 1, plain), nullptr};
  }
  // Without an answer the program acts as if started from a prompt on the
  // bottom row: column 1 of row H.
  CursorPosition start{options.height, 1};
  std::optional<unsigned> background;
  if (fds.CanAsk()) {
    // The background is asked only where the terminal is known to answer:
    // others might show the question as text.
    const Asking asking(owner, fds.input);
    const StartUpAnswers answers =
        AskCursorAndBackground(fds.input, fds.output, AnswersBackgroundQuestion(environment.term),
                               kCursorReportWait, typedAhead);
    background = answers.background;
    if (const auto& reported = answers.cursor) {
      start = {std::clamp(reported->row, 1, options.height),
               std::clamp(reported->column, 1, options.width)};
    }
  }
  options.theme = ReadTheme(background, codes->colors, environment);
  auto terminal = std::make_shared<TerminalScreen>(out, std::move(*codes), options, start.row,
                                                   start.column, owner);
  return {terminal, terminal};
}

// The terminal's part of the give-back, and its retake after a continue or
// a resize: the size and the cursor position learnt again, as at start-up.
// Keys that arrive while the terminal is asked go to `typedAhead`.
DisplayHooks TerminalHooks(std::shared_ptr<TerminalScreen> terminal,
                           const ConsoleFds& fds,
                           std::shared_ptr<std::string> typedAhead,
                           TerminalOwner& owner) {
  DisplayHooks hooks;
  // The size of the moment: a resize may have come after the last operation.
  hooks.giveBack = [terminal, fds] { terminal->Leave(TerminalSize(fds.SizeFd()).rows); };
  hooks.retake = [terminal, fds, typedAhead, &owner](bool continued) {
    terminal->Flush();
    const WindowSize size = TerminalSize(fds.SizeFd());
    CursorPosition at;
    if (fds.CanAsk()) {
      const Asking asking(owner, fds.input);
      at = AskCursorPosition(fds.input, fds.output, kCursorReportWait, *typedAhead)
               .value_or(CursorPosition{});
    }
    terminal->Retake(size, at.row, at.column, continued);
  };
  return hooks;
}

}  // namespace

Console TakeOverConsole(const TerminalEnvironment& environment, int inputFd, int outputFd) {
  Console console;
  console.owner = std::make_shared<TerminalOwner>();
  TerminalOwner& owner = *console.owner;
  // A closed pipe or a file-size limit on standard output would end the
  // program; a failed write is ignored instead.
  owner.IgnoreSignal(SIGPIPE);
  owner.IgnoreSignal(SIGXFSZ);
  const std::optional<termios> inputModes = TakeOverInput(inputFd, owner);
  const ConsoleFds fds{inputFd, outputFd, inputModes.has_value()};
  const HostLocale locale = ReadHostLocale();
  auto out = MakeDescriptorOutput(outputFd);
  auto typedAhead = std::make_shared<std::string>();
  ScreenSetUp setUp = MakeScreen(fds, environment, locale, out, *typedAhead, owner);
  if (setUp.terminal) {
    owner.SetDisplayOutput(outputFd);
    // The renderer sends every CR and LF itself, so the tty's output
    // processing, which looks at every byte for an LF, can be left out. Only
    // on the keyboard's own terminal.
    termios modes{};
    if (fds.CanAsk() && tcgetattr(outputFd, &modes) == 0) {
      owner.SetModes(outputFd, WithoutOutputProcessing(modes));
    }
    owner.SetDisplay(TerminalHooks(setUp.terminal, fds, typedAhead, owner));
  } else {
    owner.SetDisplay({[screen = setUp.screen] { screen->Flush(); }, {}});
  }

  auto beforeWait = [screen = setUp.screen] { screen->BeforeKeyWait(); };
  // Every operation of the screen and the keyboard passes the door first.
  const Door door = [&owner] { owner.Attend(); };
  console.screen = std::make_shared<AttendedScreen>(setUp.screen, door);
  console.output = out;
  std::unique_ptr<Keyboard> keyboard;
  if (inputModes) {
    TerminalKeyboardOptions options;
    options.codeset = locale.Codeset();
    options.wakeFd = owner.WakeFd();
    options.now = [] { return std::chrono::steady_clock::now(); };
    options.readElsewhere = typedAhead;
    keyboard = MakeTerminalKeyboard(inputFd, std::exchange(*typedAhead, std::string()), beforeWait,
                                    options);
  } else {
    keyboard = MakeRedirectedKeyboard(inputFd, beforeWait, owner.WakeFd());
  }
  console.keyboard = std::make_unique<AttendedKeyboard>(std::move(keyboard), door);
  console.giveBack = [&owner] { owner.GiveBack(); };
  console.giveBackDisplay = [&owner] { owner.GiveBackDisplay(); };
  return console;
}

}  // namespace toz
