// The topic menu: the program's main loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "files/file_system.h"
#include "topics/environment.h"

namespace toz {

// The services the help topics work through.
struct HelpServices {
  Screen& screen;
  Keyboard& keyboard;
  FileSystem& fileSystem;
  TextInput& textInput;
  const Environment& environment;
  // Searched after PATH; "" when the installed pages are not there.
  std::string_view installedHelpDirectory = {};
};

// The program's two global values, alive for the whole run.
struct HelpState {
  std::string helpFileName;      // written by the menu, read by the pager
  std::int16_t pageLength = 23;  // set once at start-up
  // Set by TOZPAGELENGTH; otherwise a small terminal's window decides.
  bool pageLengthGiven = false;
};

// Prints the menu, carries out topics until the user chooses Q, then returns.
void ShowTopicMenu(HelpServices& services, HelpState& state);

}  // namespace toz
