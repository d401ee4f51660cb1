// ExpandPath over a fake drive table. The input: one byte of flags (bit 0:
// the current directory cannot be given, bit 1: the current drive is D:,
// which does not exist), the current directory of C: up to a line feed, and
// the path. Only drive C: exists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_code.h"
#include "files/expand_path.h"
#include "fuzz/check.h"

namespace {

constexpr std::size_t kMaxExpandedLength = 129;
// DOS keeps a current directory in 64 bytes.
constexpr std::size_t kMaxCurrentDirectory = 63;

class FakeDrives : public toz::DosDrives {
 public:
  FakeDrives(char currentDrive, std::optional<std::string> directory)
      : currentDrive_(currentDrive), directory_(std::move(directory)) {}
  char CurrentDrive() const override { return currentDrive_; }
  bool DriveExists(int number) const override { return number == 'C' - 64; }
  std::optional<std::string> CurrentDirectory(char drive) override {
    TOZ_FUZZ_CHECK(drive == 'C');
    return directory_;
  }

 private:
  char currentDrive_;
  std::optional<std::string> directory_;
};

// A current directory as DOS would give it, made from arbitrary bytes:
// letters and digits in components of at most eight, joined by backslashes.
std::string CurrentDirectoryFrom(std::string_view bytes) {
  std::string directory;
  std::size_t componentLength = 0;
  for (const char c : bytes) {
    if (c == '\\' || c == '/') {
      if (componentLength > 0) {
        directory += '\\';
      }
      componentLength = 0;
    } else if (((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) && componentLength < 8) {
      directory += c;
      ++componentLength;
    } else if (c >= 'a' && c <= 'z' && componentLength < 8) {
      directory += static_cast<char>(c - 'a' + 'A');
      ++componentLength;
    }
  }
  if (directory.size() > kMaxCurrentDirectory) {
    directory.resize(kMaxCurrentDirectory);
  }
  while (!directory.empty() && directory.back() == '\\') {
    directory.pop_back();
  }
  return directory;
}

bool IsNetwork(std::string_view path) {
  return path.starts_with("\\\\") || path.starts_with("//");
}

bool IsForbidden(char c) {
  return static_cast<unsigned char>(c) < 32 ||
         std::string_view("\"+,;<=>[]|").find(c) != std::string_view::npos;
}

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || toz::IsPathSeparator(path[i])) {
      components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

// Every component is a DOS 8.3 name: no "." or "..", one full stop at most,
// eight characters and three of extension, no blank in front.
void CheckComponent(std::string_view component) {
  if (component.empty()) {
    return;
  }
  TOZ_FUZZ_CHECK(component.front() != '.');
  TOZ_FUZZ_CHECK(component.front() != ' ');
  const std::size_t stop = component.find('.');
  TOZ_FUZZ_CHECK(stop == std::string_view::npos ||
                 component.find('.', stop + 1) == std::string_view::npos);
  const std::size_t nameLength = stop == std::string_view::npos ? component.size() : stop;
  TOZ_FUZZ_CHECK(nameLength <= 8);
  if (stop != std::string_view::npos) {
    TOZ_FUZZ_CHECK(component.size() - stop - 1 <= 3);
  }
}

void CheckExpanded(const toz::ExpandedPath& expanded, std::string_view given, bool network) {
  const std::string& path = expanded.path;
  TOZ_FUZZ_CHECK(path.size() <= kMaxExpandedLength);
  std::string_view rest = path;
  if (network) {
    TOZ_FUZZ_CHECK(path.size() >= 2 && toz::IsPathSeparator(path[0]) &&
                   toz::IsPathSeparator(path[1]));
    rest.remove_prefix(2);
  } else {
    TOZ_FUZZ_CHECK(path.size() >= 3 && path[0] == 'C' && path[1] == ':' &&
                   toz::IsPathSeparator(path[2]));
    rest.remove_prefix(3);
  }
  for (const char c : rest) {
    TOZ_FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
    TOZ_FUZZ_CHECK(!IsForbidden(c) && c != ':');
  }
  const std::vector<std::string_view> components = Components(rest);
  for (const std::string_view component : components) {
    CheckComponent(component);
  }
  // A wildcard in the last component sets the flag. One that the 8.3 rule
  // dropped (NAME.EXT?) sets it too: the flag then comes from the path given.
  if (components.back().find_first_of("*?") != std::string_view::npos) {
    TOZ_FUZZ_CHECK(expanded.wildcard);
  }
  if (expanded.wildcard) {
    const std::size_t separator = given.find_last_of("\\/");
    const std::string_view lastGiven =
        separator == std::string_view::npos ? given : given.substr(separator + 1);
    TOZ_FUZZ_CHECK(lastGiven.find_first_of("*?") != std::string_view::npos);
  }
}

// What an expansion that succeeded was given: no character is dropped
// unchecked, so the path held no forbidden character, and every component
// beginning with a full stop was "." or "..".
void CheckAccepted(std::string_view rest) {
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\0')) {
    rest.remove_suffix(1);
  }
  for (const char c : rest) {
    TOZ_FUZZ_CHECK(!IsForbidden(c) && c != ':');
  }
  for (const std::string_view component : Components(rest)) {
    if (component.starts_with('.')) {
      TOZ_FUZZ_CHECK(component == "." || component == "..");
    }
    TOZ_FUZZ_CHECK(!component.starts_with(' '));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) {
    return 0;
  }
  const std::uint8_t flags = data[0];
  input.remove_prefix(1);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  std::optional<std::string> directory = CurrentDirectoryFrom(input.substr(0, lineEnd));
  if ((flags & 1) != 0) {
    directory.reset();
  }
  const std::string_view path = input.substr(std::min(lineEnd + 1, input.size()));
  const char currentDrive = (flags & 2) != 0 ? 'D' : 'C';
  FakeDrives drives(currentDrive, directory);

  const bool network = IsNetwork(path);
  const bool hasDrive = !network && path.size() >= 2 && path[1] == ':';
  char drive = hasDrive ? path[0] : currentDrive;
  drive = (drive >= 'a' && drive <= 'z') ? static_cast<char>(drive - 'a' + 'A') : drive;
  const std::string_view rest = hasDrive ? path.substr(2) : path;
  const bool rooted = !rest.empty() && toz::IsPathSeparator(rest.front());
  // The drive is tested before any character of the path.
  const bool driveFails = !network && (drive != 'C' || (!rooted && !directory));

  toz::ExpandedPath expanded;
  try {
    expanded = toz::ExpandPath(path, drives);
  } catch (const toz::Failure& failure) {
    if (driveFails) {
      TOZ_FUZZ_CHECK(failure.code() == toz::ErrorCode::kDeviceUnavailable);
    } else {
      TOZ_FUZZ_CHECK(failure.code() == toz::ErrorCode::kBadFileName);
    }
    return 0;
  }
  TOZ_FUZZ_CHECK(!driveFails);
  CheckExpanded(expanded, path, network);
  CheckAccepted(rest);
  // An expanded path is a full path already: expanding it again gives it
  // back, unless it ends in a blank, which the expansion strips.
  if (!expanded.path.ends_with(' ')) {
    const toz::ExpandedPath again = toz::ExpandPath(expanded.path, drives);
    TOZ_FUZZ_CHECK(again.path == expanded.path);
    CheckExpanded(again, expanded.path, network);
  }
  return 0;
}
