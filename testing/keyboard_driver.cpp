// Takes over the console and waits for keys as the prompts do, printing
// every key string in hex ("key 00 48"), until a given key; then gives the
// console back. For the end-to-end tests and the idle benchmark:
//   --end=HEX      the key that ends the run, in hex bytes (default 71, "q")
//   --busy=N       the key "b" prints N lines without polling in between
//   --no-rest      a loop that spins on PollKey, for the benchmark's baseline
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

struct DriverOptions {
  std::string endKey = "q";
  int busyLines = 0;
  bool rest = true;
};

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += std::string(hex.empty() ? "" : " ") + kDigits[byte >> 4] + kDigits[byte & 15];
  }
  return hex;
}

DriverOptions ReadOptions(int argc, char** argv) {
  DriverOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--end=")) {
      options.endKey = FromHex(arg.substr(6));
    } else if (arg.starts_with("--busy=")) {
      options.busyLines = std::atoi(argv[i] + 7);
    } else if (arg == "--no-rest") {
      options.rest = false;
    } else {
      std::fprintf(stderr, "keyboard_driver: unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  return options;
}

void PrintBusyLines(toz::Screen& screen, int count) {
  for (int i = 1; i <= count; ++i) {
    screen.PrintLine("busy " + std::to_string(i) + " ..............................");
  }
  screen.PrintLine("busy done");
}

void PollLoop(toz::Console& console, const DriverOptions& options) {
  toz::Screen& screen = *console.screen;
  for (;;) {
    if (!options.rest) {
      screen.Flush();  // a spinning loop shows its output itself
    }
    const std::string key =
        options.rest ? console.keyboard->WaitKey() : console.keyboard->PollKey();
    if (key.empty()) {
      continue;
    }
    screen.PrintLine("key " + ToHex(key));
    if (key == options.endKey) {
      return;
    }
    if (key == "b" && options.busyLines > 0) {
      PrintBusyLines(screen, options.busyLines);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const DriverOptions options = ReadOptions(argc, argv);
  toz::Console console = toz::TakeOverConsole(DriverEnvironment(), 0, 1);
  console.screen->PrintLine("ready");
  try {
    PollLoop(console, options);
  } catch (const toz::InputEnded&) {
    console.screen->PrintLine("input ended");
  }
  console.giveBack();
  return 0;
}
