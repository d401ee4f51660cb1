// tozhelp: wires the services together and runs the program.
#include <unistd.h>

#include <memory>

#include "console/console.h"
#include "files/file_system.h"
#include "shell/command_line.h"
#include "shell/environment_snapshot.h"
#include "shell/installed_help.h"
#include "shell/process_host.h"
#include "shell/program.h"

int main(int argc, char* argv[]) {
  // --help and --version are answered before the console is taken over, so
  // the terminal is left as it is.
  if (const auto answer = toz::CommandLineAnswer(argc, argv, TOZ_INSTALLED_HELP_DIRECTORY)) {
    toz::WriteAnswer(STDOUT_FILENO, *answer);
    return 0;
  }
  toz::Console console = toz::TakeOverConsole();
  toz::HostFiles files = toz::OpenHostFiles();
  const toz::EnvironmentSnapshot environment = toz::EnvironmentSnapshot::FromBlock(environ);
  const std::unique_ptr<toz::ProcessHost> process = toz::MakeHostProcess();
  const std::string installedHelp = toz::ExistingHelpDirectory(TOZ_INSTALLED_HELP_DIRECTORY);
  toz::Program program(toz::ProgramServices{*console.screen, *console.keyboard, *files.fileSystem,
                                            *files.textInput, environment, *process,
                                            console.restore, installedHelp});
  return program.Run();
}
