// What the benchmark runners that put a program on a pseudo-terminal share:
// their command line, starting the program on an 80 x 25 terminal (its
// standard input or output possibly a file), and finding a text in what the
// program writes. Header only: each runner is one source file that its
// script compiles with -I bench.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toz::bench {

// The start-up cursor position report the program asks for, and the answer
// of a terminal whose cursor is at row 25, column 1.
constexpr std::string_view kCursorQuery = "\x1b[6n";
constexpr std::string_view kCursorAnswer = "\x1b[25;1R";

[[noreturn]] inline void Fail(const char* what) {
  std::perror(what);
  std::exit(2);
}

// A runner's command line: NAME VALUE pairs, then "--" and the program to
// run with its arguments.
struct CommandLine {
  std::vector<std::pair<std::string_view, const char*>> options;
  std::vector<char*> program;  // ends with a null pointer, for execvp
};

inline CommandLine ParseCommandLine(const char* tool, int argc, char** argv) {
  CommandLine line;
  int i = 1;
  for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    line.options.emplace_back(argv[i], argv[i + 1]);
  }
  if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) {
    std::fprintf(stderr, "usage: %s [options] -- PROGRAM ARGS...\n", tool);
    std::exit(2);
  }
  line.program.assign(argv + i + 1, argv + argc);
  line.program.push_back(nullptr);
  return line;
}

[[noreturn]] inline void UnknownOption(const char* tool, std::string_view name) {
  std::fprintf(stderr, "%s: unknown option %.*s\n", tool, static_cast<int>(name.size()),
               name.data());
  std::exit(2);
}

// In the child: `fd` becomes `file`, opened with `flags`; an empty name
// leaves it the terminal.
inline void Redirect(const std::string& file, int fd, int flags) {
  if (file.empty()) {
    return;
  }
  int opened = open(file.c_str(), flags, 0644);
  if (opened < 0 || dup2(opened, fd) < 0) {
    Fail(file.c_str());
  }
  close(opened);
}

// Starts `program` on a new 80 x 25 pseudo-terminal, its standard input
// and output redirected to the files named, if any; `master` receives the
// terminal side. Returns the child's process id.
inline pid_t StartOnTerminal(const std::vector<char*>& program,
                             const std::string& stdinFile,
                             const std::string& stdoutFile,
                             int& master) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    Fail("forkpty");
  }
  if (pid == 0) {
    Redirect(stdinFile, STDIN_FILENO, O_RDONLY);
    Redirect(stdoutFile, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    execvp(program[0], program.data());
    Fail(program[0]);
  }
  return pid;
}

// Finds a text in the program's output, also when it is split over two
// reads: keeps the end of the previous read.
class TextWatch {
 public:
  bool Seen(std::string_view bytes, std::string_view needle) {
    if (needle.empty()) {
      return false;
    }
    std::string joined = tail_;
    joined.append(bytes.substr(0, std::min(bytes.size(), needle.size())));
    bool found =
        joined.find(needle) != std::string::npos || bytes.find(needle) != std::string::npos;
    std::string end = tail_;
    end.append(bytes.substr(bytes.size() > needle.size() ? bytes.size() - needle.size() : 0));
    tail_ = end.substr(end.size() >= needle.size() ? end.size() - needle.size() + 1 : 0);
    return found;
  }

 private:
  std::string tail_;
};

}  // namespace toz::bench
