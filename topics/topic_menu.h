// The topic menu: the program's main loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "files/file_system.h"
#include "topics/environment.h"
#include "topics/page_length.h"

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

// What the help topics keep for the whole run: the chosen file's name and
// the page length.
struct HelpState {
  std::string helpFileName;                      // written by the menu, read by the pager
  std::int16_t pageLength = kDefaultPageLength;  // set once at start-up
  // Set by TOZPAGELENGTH; otherwise a small terminal's window decides.
  bool pageLengthGiven = false;
};

// Prints the menu, carries out topics until the user chooses Q, then returns.
void ShowTopicMenu(HelpServices& services, HelpState& state);

}  // namespace toz
