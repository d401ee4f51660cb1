#include "shell/program.h"

#include <new>
#include <string>
#include <utility>

#include "shell/error_messages.h"
#include "shell/failure_report.h"
#include "shell/numeric_value.h"

namespace toz {

namespace {

// Running out of memory anywhere is the failure of running out of string
// space: strings are the only memory the program's steps take.
constexpr ErrorCode kOutOfMemoryCode = ErrorCode::kOutOfStringSpace;

}  // namespace

Program::Program(ProgramServices services, TopicMenu menu)
    : services_(std::move(services)),
      menu_(std::move(menu)),
      helpServices_{services_.screen, services_.keyboard, services_.fileSystem, services_.textInput,
                    services_.environment} {}

int Program::Run() {
  try {
    // The trap comes first, so that every later step is covered by it.
    trapState_ = TrapState::kArmed;
    errorCode_ = ErrorCode::kNone;
    RunTrapped([this] {
      StartUp();
      menu_(helpServices_, helpState_);
    });
    // The trap stays armed: a failure in the closing steps reports again
    // and the closing steps start over.
    while (!RunTrapped([this] { RunExitSteps(); })) {
    }
    return EndProgram();
  } catch (const InputEnded&) {
    // The input has ended (redirected input ran out, or the terminal hung
    // up): at a prompt or in the exit drain, the end comes at once.
    return EndProgram();
  } catch (const Failure& failure) {
    // Only a failure raised while the trap handles one comes this far.
    return ReportFailure(ErrorMessage(failure.code()), failure.where());
  } catch (const std::bad_alloc&) {
    return ReportFailure(ErrorMessage(kOutOfMemoryCode), SourceLocation::current());
  } catch (...) {
    // Not a failure of the program's own: an internal fault, reported
    // without a code so that the console is still given back.
    return ReportFailure(ErrorMessage(ErrorCode::kUnprintableError), SourceLocation::current());
  }
}

void Program::StartUp() {
  helpState_.pageLength = kDefaultPageLength;
  const std::string text = services_.environment.GetEnv("TOZPAGELENGTH");
  helpState_.pageLength = PageLengthFromText(text);
}

bool Program::RunTrapped(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const Failure& failure) {
    TakeFailure(failure.code());
  } catch (const std::bad_alloc&) {
    TakeFailure(kOutOfMemoryCode);
  }
  return false;
}

// The error row, bright white on black at column 1 of its own row; the
// message text is not shown. A failure here leaves the handling state set,
// so it ends the program with the failure report.
void Program::TakeFailure(ErrorCode code) {
  errorCode_ = code;
  trapState_ = TrapState::kHandling;
  Screen& screen = services_.screen;
  if (screen.Column() > 1) {
    screen.PrintLine("");
  }
  screen.SetColor(15, 0);
  screen.Print("Help utility error");
  screen.PrintNumber(static_cast<std::int16_t>(errorCode_));
  errorCode_ = ErrorCode::kNone;
  trapState_ = TrapState::kArmed;
}

void Program::RunExitSteps() {
  services_.screen.SetColor(7, 0);
  // Keys typed ahead are thrown away, not echoed, so they do not reach the
  // command line. On redirected input this reads to its end, and InputEnded
  // ends the program before the farewell row.
  while (!services_.keyboard.PollKey().empty()) {
  }
  services_.screen.PrintLine("Exiting to system..");
}

int Program::EndProgram() {
  errorCode_ = ErrorCode::kNone;
  trapState_ = TrapState::kOff;
  try {
    services_.textInput.CloseAllFiles();
  } catch (const Failure& failure) {
    return ReportFailure(ErrorMessage(failure.code()), failure.where());
  } catch (const std::bad_alloc&) {
    return ReportFailure(ErrorMessage(kOutOfMemoryCode), SourceLocation::current());
  }
  GiveBackConsole();
  return 0;
}

// One row straight to standard output, then the end with status 255.
int Program::ReportFailure(std::string_view message, const SourceLocation& where) {
  trapState_ = TrapState::kOff;
  services_.screen.Flush();
  services_.process.WriteStandardOutput(FailureReportRow(message, where).text());
  try {
    services_.textInput.CloseAllFiles();
  } catch (...) {
    // The report is already written; a second failure has nowhere to go.
  }
  if (services_.process.ConsoleIsTerminal()) {
    services_.process.WriteStandardOutput("\r\nPress any key to return to system");
    services_.process.Pause();
    services_.process.DiscardWaitingKeys();
    services_.process.WriteStandardOutput("\r\n");
  }
  GiveBackConsole();
  return 255;
}

void Program::GiveBackConsole() {
  services_.screen.Flush();
  if (services_.restoreConsole) {
    services_.restoreConsole();
  }
}

}  // namespace toz
