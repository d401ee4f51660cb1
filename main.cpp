// tozhelp: wires the services together and runs the program.
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "posix/host_files.h"
#include "posix/write_all.h"
#include "shell/command_line.h"
#include "shell/environment_snapshot.h"
#include "shell/installed_help.h"
#include "shell/program.h"
#include "terminal/report_writer.h"
#include "terminal/take_over.h"

namespace {

// Whether a sanitizer checks for leaks at the end (gcc says so by a macro,
// clang by a feature test).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaksChecked = true;
#elif defined(__has_feature)
constexpr bool kLeaksChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeaksChecked = false;
#endif

// The end of the process once the run is over: the terminal is given back,
// the output written and the file closed by then, so the objects of the run
// need not be taken apart one by one, except for a leak check to see them.
int EndOfRun(int status) {
  if (!kLeaksChecked) {
    _exit(status);
  }
  return status;
}

// Runs `run`: the take-over and the wiring, and then the program. Until the
// program runs, its trap does not exist: a failure there (no memory for the
// screen, say) ends as one the trap cannot take, with the failure report row
// and status 255, after the unwinding gave back what was taken over.
int ReportingFailuresBeforeTheTrap(const std::function<int()>& run) {
  try {
    return run();
  } catch (const toz::TerminalOfAnotherJob&) {
    // Nothing was changed: the take-over gave back what it had set.
    toz::WriteAll(STDERR_FILENO, toz::TerminalOfAnotherJob::kLine);
    return toz::TerminalOfAnotherJob::kStatus;
  } catch (...) {
    return toz::ReportFailureBeforeRun(STDOUT_FILENO);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // The installed help files, found from the program's own place: --help
  // names them, and the search looks there last when they are there.
  const std::string installedHelp = toz::InstalledHelpDirectory(
      toz::RunningProgramPath(), TOZ_HELP_FROM_PROGRAM, TOZ_INSTALLED_HELP_DIRECTORY);
  // --help and --version are answered before the console is taken over, so
  // the terminal is left as it is.
  if (const auto answer = toz::CommandLineAnswer(argc, argv, installedHelp)) {
    // A reader that has gone is a failed write to report, not a signal to
    // end by.
    signal(SIGPIPE, SIG_IGN);
    return toz::WriteAnswer(STDOUT_FILENO, STDERR_FILENO, *answer);
  }
  return ReportingFailuresBeforeTheTrap([&] {
    // The environment is read here once; the terminal gets its part of it.
    const toz::EnvironmentSnapshot environment = toz::EnvironmentSnapshot::FromBlock(environ);
    toz::Console console = toz::TakeOverConsole(toz::ReadTerminalEnvironment(
        [&environment](const char* name) { return environment.GetEnv(name); }));
    toz::HostFiles files = toz::MakeHostFiles();
    const std::unique_ptr<toz::ReportWriter> report = toz::MakeReportWriter(0, 1, console.output);
    const std::string searchedHelp = toz::ExistingHelpDirectory(installedHelp);
    toz::Program program(toz::ProgramServices{
        *console.screen, *console.keyboard, *files.fileSystem, *files.textInput, environment,
        *report, console.giveBackDisplay, console.giveBack, searchedHelp});
    return EndOfRun(program.Run());
  });
}
