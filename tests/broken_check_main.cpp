// The program with a topic menu that prints one row and then breaks a check:
// built for the tests only, to see an internal fault end the program on the
// real console.
#include <unistd.h>

#include "posix/host_files.h"
#include "shell/environment_snapshot.h"
#include "shell/program.h"
#include "terminal/report_writer.h"
#include "terminal/take_over.h"
#include "tests/broken_check.h"

int main() {
  const auto environment = toz::EnvironmentSnapshot::FromBlock(environ);
  toz::Console console = toz::TakeOverConsole(toz::ReadTerminalEnvironment(
      [&environment](const char* name) { return environment.GetEnv(name); }));
  toz::HostFiles files = toz::MakeHostFiles();
  const auto report = toz::MakeReportWriter(0, 1, console.output);
  auto menu = [](toz::HelpServices& services, toz::HelpState&) {
    services.screen.PrintLine("before the fault");
    toz::tests::BreakACheck(false);
  };
  toz::Program program({*console.screen, *console.keyboard, *files.fileSystem, *files.textInput,
                        environment, *report, console.giveBackDisplay, console.giveBack},
                       menu);
  return program.Run();
}
