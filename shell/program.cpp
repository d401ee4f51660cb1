#include "shell/program.h"

#include <new>
#include <string>
#include <utility>

#include "base/check.h"
#include "posix/write_all.h"
#include "shell/error_messages.h"
#include "shell/failure_report.h"
#include "shell/numeric_value.h"

namespace toz {

// The exception being handled, as the trap and the failure report see it.
struct CaughtFailure {
  ErrorCode code;  // what the error row shows; the report writes its message
  // The place that raised it; a default (empty) place when none is known,
  // which the report writes as 0000:0000.
  SourceLocation where;
  bool trapped;  // a failure of an operation, which the trap takes
};

namespace {

// Called in a catch block: turns whatever was thrown into the failure that
// the trap or the report is to show.
CaughtFailure CurrentFailure() {
  try {
    throw;
  } catch (const Failure& failure) {
    return {failure.code(), failure.where(), true};
  } catch (const std::bad_alloc&) {
    // Memory that runs out where no operation names a code of its own (an
    // open names 7 for its file's record) runs out for strings, which is
    // nearly all the memory the program's steps take: string space, 14.
    return {ErrorCode::kOutOfStringSpace, {}, true};
  } catch (const InternalFault& fault) {
    return {ErrorCode::kUnprintableError, fault.where(), false};
  } catch (...) {
    // Not the program's own: an internal fault whose place is not known.
    return {ErrorCode::kUnprintableError, {}, false};
  }
}

constexpr int kFailureReportStatus = 255;

}  // namespace

int ReportFailureBeforeRun(int outputFd) {
  const CaughtFailure failure = CurrentFailure();
  WriteAll(outputFd, FailureReportRow(ErrorMessage(failure.code), failure.where).text());
  return kFailureReportStatus;
}

Program::Program(ProgramServices services, TopicMenu menu)
    : services_(std::move(services)),
      menu_(std::move(menu)),
      helpServices_{services_.screen,    services_.keyboard,    services_.fileSystem,
                    services_.textInput, services_.environment, services_.installedHelpDirectory} {}

int Program::Run() {
  try {
    // The trap comes first, so that every later step is covered by it.
    RunTrapped([this] {
      StartUp();
      menu_(helpServices_, helpState_);
    });
    // The trap stays armed: a failure in the closing steps reports again
    // and the closing steps start over.
    while (!RunTrapped([this] { RunExitSteps(); })) {
    }
  } catch (const InputEnded&) {
    // The input has ended (redirected input ran out, or the terminal hung
    // up): at a prompt or in the exit drain, the end comes at once.
  } catch (...) {
    // A failure in the trap's own steps, or an internal fault.
    return ReportFailure(CurrentFailure());
  }
  return EndProgram();
}

void Program::StartUp() {
  helpState_.pageLength = kDefaultPageLength;
  const std::string text = services_.environment.GetEnv("TOZPAGELENGTH");
  const std::optional<std::int16_t> given = GivenPageLength(text);
  helpState_.pageLength = given.value_or(kDefaultPageLength);
  helpState_.pageLengthGiven = given.has_value();
}

bool Program::RunTrapped(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const InputEnded&) {
    throw;  // not a failure: the program ends at once
  } catch (...) {
    const CaughtFailure failure = CurrentFailure();
    if (!failure.trapped) {
      throw;
    }
    TakeFailure(failure.code);
  }
  return false;
}

// The error row, bright white on black at column 1 of its own row; the
// message text is not shown. It runs outside the try that caught the
// failure, so a failure here ends the program with the failure report.
void Program::TakeFailure(ErrorCode code) {
  Screen& screen = services_.screen;
  if (screen.Column() > 1) {
    screen.PrintLine("");
  }
  screen.SetColor(15, 0);
  screen.Print("Help utility error");
  screen.PrintNumber(static_cast<std::int16_t>(code));
}

void Program::RunExitSteps() {
  services_.screen.SetColor(7, 0);
  // Keys typed ahead are thrown away, not echoed, so they do not reach the
  // command line. Only what has arrived is taken, never waited for: on
  // redirected input that has reached its end, InputEnded ends the program
  // before the farewell row; on input that stays open the farewell follows.
  while (!services_.keyboard.PollKey().empty()) {
  }
  services_.screen.PrintLine("Exiting to system..");
}

// The trap is off from here: a file that fails to close is reported.
int Program::EndProgram() {
  try {
    services_.textInput.CloseAllFiles();
  } catch (...) {
    return ReportFailure(CurrentFailure());
  }
  GiveBack();
  return 0;
}

// One row straight to standard output, then the end with status 255. The
// display is given back first, so the row goes out where the terminal's
// cursor stands after the screen's output, and the cursor is left on the
// row after it: the shell's next line comes below the report. The keyboard
// is given back only after the pause: a key pressed meanwhile is thrown
// away, not echoed.
int Program::ReportFailure(const CaughtFailure& failure) {
  GiveBackDisplay();
  services_.report.Write(FailureReportRow(ErrorMessage(failure.code), failure.where).text());
  try {
    services_.textInput.CloseAllFiles();
  } catch (...) {
    // The report is already written; a second failure has nowhere to go.
  }
  if (services_.report.ConsoleIsTerminal()) {
    services_.report.Write("\r\nPress any key to return to system");
    services_.report.Pause();
    services_.report.DiscardWaitingKeys();
    services_.report.Write("\r\n");
  }
  GiveBack();
  return kFailureReportStatus;
}

void Program::GiveBackDisplay() {
  services_.screen.Flush();
  if (services_.giveBackDisplay) {
    services_.giveBackDisplay();
  }
}

void Program::GiveBack() {
  services_.screen.Flush();
  if (services_.giveBack) {
    services_.giveBack();
  }
}

}  // namespace toz
