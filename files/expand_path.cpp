#include "files/expand_path.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "base/error_code.h"

namespace toz {
namespace {

// DOS keeps an expanded path in 129 characters and a NUL.
constexpr std::size_t kMaxExpandedLength = 129;
constexpr int kMaxNameLength = static_cast<int>(kDosNameLength);
constexpr int kMaxExtensionLength = static_cast<int>(kDosExtensionLength);

bool IsNetworkPath(std::string_view path) {
  return path.starts_with("\\\\") || path.starts_with("//");
}

// Appends the rest of a path to the expanded path one character at a time,
// applying the DOS rules to each component (the text between separators).
class PathBuilder {
 public:
  PathBuilder(std::string start, std::size_t floor) : path_(std::move(start)), floor_(floor) {
    StartComponent();
  }

  void Add(char c);
  // A path that ends in "." or ".." ends as if a separator followed.
  ExpandedPath Finish() {
    if (dotComponent_) {
      DropDotComponent();
    }
    return {std::move(path_), wildcard_};
  }

 private:
  void StartComponent() {
    componentStart_ = path_.size();
    nameLength_ = 0;
    extensionLength_ = 0;
    hasFullStop_ = false;
    dotComponent_ = false;
    wildcard_ = false;
  }
  std::size_t ComponentLength() const { return path_.size() - componentStart_; }
  void AddSeparator(char c);
  void AddToDotComponent(char c);
  void AddToName(char c);
  void Write(char c) {
    path_ += c;
    CheckLength(path_.size());
  }
  // The length is tested before "." and ".." or the 8.3 rules shorten the
  // path again, so a path that passes 129 characters on the way fails.
  static void CheckLength(std::size_t length) {
    if (length > kMaxExpandedLength) {
      Raise(ErrorCode::kBadFileName);
    }
  }
  void DropDotComponent();

  std::string path_;
  std::size_t floor_;
  std::size_t componentStart_ = 0;
  int nameLength_ = 0;
  int extensionLength_ = 0;
  bool hasFullStop_ = false;
  bool dotComponent_ = false;  // the component began with a full stop
  bool wildcard_ = false;
};

void PathBuilder::Add(char c) {
  c = DosUpper(c);
  if (IsPathSeparator(c)) {
    AddSeparator(c);
  } else if (dotComponent_ || (c == '.' && ComponentLength() == 0)) {
    AddToDotComponent(c);
  } else {
    AddToName(c);
  }
}

void PathBuilder::AddSeparator(char c) {
  Write(c);
  if (dotComponent_) {
    DropDotComponent();
  }
  StartComponent();
}

// A component that begins with a full stop can only be "." or "..".
void PathBuilder::AddToDotComponent(char c) {
  if (c != '.' || ComponentLength() >= 2) {
    Raise(ErrorCode::kBadFileName);
  }
  dotComponent_ = true;
  Write(c);
}

void PathBuilder::AddToName(char c) {
  if (IsForbiddenInName(c) || (c == ' ' && ComponentLength() == 0)) {
    Raise(ErrorCode::kBadFileName);
  }
  if (IsWildcard(c)) {
    wildcard_ = true;
  }
  if (c == '.') {
    if (hasFullStop_) {
      Raise(ErrorCode::kBadFileName);
    }
    hasFullStop_ = true;
    Write(c);
  } else if (!hasFullStop_ && nameLength_ == kMaxNameLength) {
    // A ninth character of the name begins the extension: DOS puts in the
    // full stop that the name left out (ABCDEFGHIJ is ABCDEFGH.IJ).
    hasFullStop_ = true;
    path_ += '.';
    extensionLength_ = 1;
    Write(c);
  } else if (!hasFullStop_) {
    ++nameLength_;
    Write(c);
  } else if (extensionLength_ < kMaxExtensionLength) {
    ++extensionLength_;
    Write(c);
  } else {
    // Dropped (NAME.TEXT is NAME.TEX), but it counted towards the length.
    CheckLength(path_.size() + 1);
  }
}

// Removes "." with its separator, or ".." with the component before it.
void PathBuilder::DropDotComponent() {
  const bool parent = (path_.size() > componentStart_ + 1 && path_[componentStart_ + 1] == '.');
  path_.resize(componentStart_);
  if (!parent) {
    return;
  }
  // path_ ends with the separator before ".."; the component before that
  // one must lie after the floor (the root of the drive).
  const std::size_t separator = path_.size() - 1;
  std::size_t previous = separator;
  while (previous > floor_) {
    --previous;
    if (IsPathSeparator(path_[previous])) {
      path_.resize(previous + 1);
      return;
    }
  }
  Raise(ErrorCode::kBadFileName);
}

}  // namespace

ExpandedPath ExpandPath(std::string_view path, DosDrives& drives) {
  std::string start;
  std::string_view rest = path;
  if (!IsNetworkPath(path)) {
    char drive = drives.CurrentDrive();
    if (path.size() >= 2 && path[1] == ':') {
      drive = DosUpper(path[0]);
      rest = path.substr(2);
    }
    // The drive number is the letter's code minus 64 (A is 1), so every
    // character that is not a letter names no drive.
    if (!drives.DriveExists(static_cast<unsigned char>(drive) - 64)) {
      Raise(ErrorCode::kDeviceUnavailable);
    }
    start = {drive, ':'};
    if (rest.empty() || !IsPathSeparator(rest.front())) {
      const std::optional<std::string> current = drives.CurrentDirectory(drive);
      if (!current) {
        Raise(ErrorCode::kDeviceUnavailable);
      }
      start += '\\';
      start += *current;
      if (start.back() != '\\') {
        start += '\\';
      }
    }
  }
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\0')) {
    rest.remove_suffix(1);
  }
  // The floor is the position after the drive's colon: ".." cannot climb
  // above the root of the drive. A network path keeps its two leading
  // separators, or it would no longer be one.
  const std::size_t floor = start.empty() ? 1 : 2;
  PathBuilder builder(std::move(start), floor);
  for (char c : rest) {
    builder.Add(c);
  }
  return builder.Finish();
}

}  // namespace toz
