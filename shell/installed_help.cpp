/*
 * Finds the help directory by going from the running program's own path to a place relative to it,
 * and falls back to a configured one. Paths are worked out as text first; the file system is asked
 * only whether the result is a directory. An empty string means "none" at each step, so a failure
 * early on leads to the configured directory without special handling.
 */
#include "shell/installed_help.h"

#include <sys/stat.h>
#include <unistd.h>

namespace toz {

std::string RunningProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    // readlink adds no closing null; the length it returns is the only mark of where the name
    // ends.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      return "";
    }
    // readlink cuts a long name short without saying so: a name that fills
    // the buffer may be longer.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

namespace {

// `directory` without its last component ("/" stays "/").
void DropLastComponent(std::string& directory) {
  // The text must hold a slash. BesideProgram sees to that by refusing relative paths, and keeping
  // the first slash here preserves it for the next "..".
  const std::size_t slash = directory.rfind('/');
  directory.resize(slash == 0 ? 1 : slash);
}

void AppendComponent(std::string& directory, std::string_view component) {
  if (directory.back() != '/') {
    directory += '/';
  }
  directory += component;
}

}  // namespace

std::string BesideProgram(std::string_view program, std::string_view relative) {
  if (program.empty() || program.front() != '/') {
    return "";
  }
  std::string directory(program);
  DropLastComponent(directory);
  while (!relative.empty()) {
    const std::size_t slash = relative.find('/');
    const std::string_view component = relative.substr(0, slash);
    // The slash goes with its component, so "x//y/" yields "x", an empty component and "y"; the
    // last slash leaves nothing behind.
    relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
    if (component == "..") {
      DropLastComponent(directory);
    } else if (!component.empty() && component != ".") {
      AppendComponent(directory, component);
    }
  }
  return directory;
}

std::string InstalledHelpDirectory(std::string_view program,
                                   std::string_view relative,
                                   std::string configured) {
  std::string beside = ExistingHelpDirectory(BesideProgram(program, relative));
  // The configured directory is returned as given, without a check that it exists.
  return beside.empty() ? configured : beside;
}

std::string ExistingHelpDirectory(std::string directory) {
  struct stat status {};
  if (directory.empty() || stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return "";
  }
  return directory;
}

}  // namespace toz
