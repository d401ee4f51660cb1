// The program from its start-up to its end: the page-length setting, the
// topic menu, the error trap, the closing steps and the failure report.
#pragma once

#include <functional>

#include "base/error_code.h"
#include "console/keyboard.h"
#include "console/report_writer.h"
#include "console/screen.h"
#include "files/file_system.h"
#include "topics/environment.h"
#include "topics/topic_menu.h"

namespace toz {

// The services the program runs on, all taken over before it starts.
struct ProgramServices {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& fileSystem;
  TextInput& textInput;
  const Environment& environment;
  ReportWriter& report;
  // Gives the display back as it was at start-up, the keyboard left as the
  // program set it; safe to call twice.
  std::function<void()> giveBackDisplay;
  // Gives the whole console back as it was at start-up; safe to call twice.
  std::function<void()> giveBack;
  // The installed help directory when it exists, searched last; "" if not.
  std::string_view installedHelpDirectory = {};
};

using TopicMenu = std::function<void(HelpServices&, HelpState&)>;

// A failure before any Program runs (the console's take-over out of memory,
// say), which no trap can take yet: called in a catch block, writes the
// failure report row of the exception being handled to `outputFd` and
// returns the exit status of a failure report, 255.
int ReportFailureBeforeRun(int outputFd);

struct CaughtFailure;

// The error trap is the nesting of the steps: the start-up, the menu and the
// closing steps each run under it, so a failure there prints the error row
// and the closing steps follow (again, when they failed themselves). The
// trap's own steps, the closing of the files at the end and any internal
// fault run outside it, so a failure there ends the program with the failure
// report.
class Program {
 public:
  explicit Program(ProgramServices services, TopicMenu menu = ShowTopicMenu);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs start-up, the menu and the closing steps, and gives the console
  // back; returns the exit status: 0 for every orderly end, 255 after the
  // failure report.
  int Run();

  const HelpState& helpState() const { return helpState_; }

 private:
  void StartUp();
  // Runs `steps` under the trap; false when a failure was trapped.
  bool RunTrapped(const std::function<void()>& steps);
  void TakeFailure(ErrorCode code);
  void RunExitSteps();
  int EndProgram();
  int ReportFailure(const CaughtFailure& failure);
  void GiveBackDisplay();
  void GiveBack();

  ProgramServices services_;
  TopicMenu menu_;
  HelpState helpState_;
  HelpServices helpServices_;
};

}  // namespace toz
