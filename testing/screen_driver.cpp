// Runs a script of screen operations on the console, one per line, then
// gives the console back. For the end-to-end tests:
//   print 41 1b 42     Print of the bytes given in hex
//   line 41 42         PrintLine of the bytes given in hex
//   text Hello         Print of the rest of the line
//   textline Hello     PrintLine of the rest of the line
//   number -5          PrintNumber
//   color 14 0         SetColor
//   cursor             ShowCursor
//   waitkey            waits for one key (the output is flushed first)
//   lines FILE         PrintLine of every line of FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "terminal/take_over.h"

namespace {

// The driver's environment as the program's own start hands it to the
// terminal.
toz::TerminalEnvironment DriverEnvironment() {
  return toz::ReadTerminalEnvironment([](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value == nullptr ? "" : value);
  });
}

std::string FromHex(std::istream& words) {
  std::string bytes;
  std::string word;
  while (words >> word) {
    bytes += static_cast<char>(std::stoi(word, nullptr, 16));
  }
  return bytes;
}

std::string RestOfLine(std::istream& words) {
  std::string rest;
  std::getline(words >> std::ws, rest);
  return rest;
}

// Reads the file in blocks and prints every line, without its LF.
void PrintFileLines(toz::Screen& screen, const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    return;
  }
  std::vector<char> block(128 << 10);
  std::string carried;
  ssize_t got;
  while ((got = read(fd, block.data(), block.size())) > 0) {
    std::string_view rest(block.data(), static_cast<std::size_t>(got));
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      if (carried.empty()) {
        screen.PrintLine(rest.substr(0, end));
      } else {
        carried += rest.substr(0, end);
        screen.PrintLine(carried);
        carried.clear();
      }
      rest.remove_prefix(end + 1);
    }
    carried += rest;
  }
  close(fd);
  if (!carried.empty()) {
    screen.PrintLine(carried);
  }
}

void RunLine(toz::Console& console, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  toz::Screen& screen = *console.screen;
  if (command == "print") {
    screen.Print(FromHex(words));
  } else if (command == "line") {
    screen.PrintLine(FromHex(words));
  } else if (command == "text") {
    screen.Print(RestOfLine(words));
  } else if (command == "textline") {
    screen.PrintLine(RestOfLine(words));
  } else if (command == "number") {
    int value = 0;
    words >> value;
    screen.PrintNumber(static_cast<std::int16_t>(value));
  } else if (command == "color") {
    int foreground = 0;
    int background = 0;
    words >> foreground >> background;
    screen.SetColor(static_cast<std::int16_t>(foreground), static_cast<std::int16_t>(background));
  } else if (command == "cursor") {
    screen.ShowCursor();
  } else if (command == "waitkey") {
    while (console.keyboard->WaitKey().empty()) {
    }
  } else if (command == "lines") {
    PrintFileLines(screen, RestOfLine(words));
  } else if (!command.empty()) {
    std::cerr << "screen_driver: unknown command " << command << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screen_driver SCRIPT\n";
    return 2;
  }
  std::ifstream script(argv[1]);
  if (!script) {
    std::cerr << "screen_driver: cannot read " << argv[1] << '\n';
    return 2;
  }
  toz::Console console = toz::TakeOverConsole(DriverEnvironment());
  int status = 0;
  try {
    std::string line;
    while (std::getline(script, line)) {
      RunLine(console, line);
    }
  } catch (const toz::Failure& failure) {
    status = static_cast<int>(failure.code());
  } catch (const toz::InputEnded&) {
  }
  console.screen->Flush();
  console.giveBack();
  return status;
}
