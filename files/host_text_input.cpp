#include "files/host_text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "base/error_code.h"
#include "files/host_directory.h"
#include "files/host_errors.h"
#include "files/line_reader.h"

namespace toz {
namespace {

constexpr int kPagerChannel = 1;

enum class ChannelMode { kInput, kOutput, kAppend };

class FileSource : public ByteSource {
 public:
  explicit FileSource(int descriptor) : descriptor_(descriptor) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t count = read(descriptor_, buffer, size);
      if (count >= 0) {
        return static_cast<std::size_t>(count);
      }
      if (errno != EINTR) {
        Raise(ReadErrorCode(errno));
      }
    }
  }

 private:
  int descriptor_;
};

// The host path of an expanded DOS path; raises the code of what is missing.
std::string HostPathToOpen(std::string_view expanded) {
  const std::optional<std::vector<std::string_view>> components = SplitExpandedPath(expanded);
  // There is no network here: a network path names a path that is not found.
  if (!components || components->empty()) {
    Raise(ErrorCode::kPathNotFound);
  }
  const ResolvedDirectory directory =
      ResolveDosDirectory(std::span(components->data(), components->size() - 1));
  if (directory.error != 0) {
    Raise(OpenErrorCode(directory.error, true));
  }
  const EntryLookup lookup = FindByShortName(directory.hostPath, components->back());
  if (lookup.error != 0) {
    Raise(OpenErrorCode(lookup.error, lookup.error != ENOENT));
  }
  return JoinHostPath(directory.hostPath, lookup.entry.hostName);
}

// Only a regular file is read. A directory, FIFO, device or socket of that
// name is there but is no file: DOS refuses it as a path/file access error.
void RequireRegularFile(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) {
    Raise(ErrorCode::kPathFileAccessError);
  }
}

// Opens without blocking, so that a FIFO or a device can never hang the
// program, and never opens what is not a regular file to begin with.
int OpenRegularFile(const std::string& hostPath) {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) != 0) {
    Raise(OpenErrorCode(errno, false));
  }
  RequireRegularFile(status);
  const int descriptor = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    Raise(OpenErrorCode(errno, false));
  }
  const int flags = fcntl(descriptor, F_GETFL);
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(descriptor);
    Raise(ErrorCode::kPathFileAccessError);
  }
  return descriptor;
}

}  // namespace

struct HostTextInput::Channel {
  Channel(int number, int descriptor, std::string expandedPath)
      : number(number),
        descriptor(descriptor),
        expandedPath(std::move(expandedPath)),
        source(descriptor),
        reader(source) {}

  int number;
  ChannelMode mode = ChannelMode::kInput;
  int descriptor;
  std::string expandedPath;  // to tell a file that is open in a conflicting way
  FileSource source;
  LineReader reader;
};

HostTextInput::HostTextInput() = default;

// The end of the program closes the file through CloseAllFiles; whatever is
// left open here goes without a word.
HostTextInput::~HostTextInput() {
  for (std::unique_ptr<Channel>& channel : channels_) {
    if (channel) {
      close(channel->descriptor);
    }
  }
}

void HostTextInput::CloseAllFiles() {
  ErrorCode failure = ErrorCode::kNone;
  for (std::unique_ptr<Channel>& channel : channels_) {
    if (!channel) {
      continue;
    }
    // The record is freed even when the close fails; the failure is raised
    // once every channel is closed. EINTR leaves the descriptor closed.
    const int descriptor = channel->descriptor;
    channel.reset();
    if (close(descriptor) != 0 && errno != EINTR && failure == ErrorCode::kNone) {
      failure = ReadErrorCode(errno);
    }
  }
  if (failure != ErrorCode::kNone) {
    Raise(failure);
  }
}

void HostTextInput::OpenForInput(std::string_view path) {
  if (path.empty()) {
    Raise(ErrorCode::kBadFileNameOrNumber);
  }
  ExpandedPath expanded = ExpandPath(path, drives_);
  if (expanded.wildcard) {
    Raise(ErrorCode::kBadFileName);
  }
  if (channels_[kPagerChannel]) {
    Raise(ErrorCode::kFileAlreadyOpen);
  }
  // Readers of the same file do not conflict; a writer would.
  for (const std::unique_ptr<Channel>& channel : channels_) {
    if (channel && channel->mode != ChannelMode::kInput && channel->expandedPath == expanded.path) {
      Raise(ErrorCode::kFileAlreadyOpen);
    }
  }
  const int descriptor = OpenRegularFile(HostPathToOpen(expanded.path));
  try {
    channels_[kPagerChannel] =
        std::make_unique<Channel>(kPagerChannel, descriptor, std::move(expanded.path));
  } catch (const std::bad_alloc&) {
    close(descriptor);
    throw;  // the trap gives running out of memory its code
  }
}

HostTextInput::Channel& HostTextInput::OpenChannel(int number) {
  if (!channels_[number]) {
    Raise(ErrorCode::kBadFileNameOrNumber);
  }
  return *channels_[number];
}

bool HostTextInput::AtEndOfFile() {
  return OpenChannel(kPagerChannel).reader.AtEnd();
}

std::string HostTextInput::ReadLine() {
  std::string line;
  ReadLineInto(line);
  return line;
}

void HostTextInput::ReadLineInto(std::string& line) {
  OpenChannel(kPagerChannel).reader.ReadLine(line);
}

TextInput::LineView HostTextInput::ReadLineView(std::string& storage) {
  LineReader& reader = OpenChannel(kPagerChannel).reader;
  try {
    const LineReader::LineView line = reader.ReadLineView(storage);
    return {line.text, line.plain};
  } catch (const std::bad_alloc&) {
    Raise(ErrorCode::kOutOfStringSpace);
  }
}

std::string_view HostTextInput::ReadPlainLines() {
  return OpenChannel(kPagerChannel).reader.TakePlainLines();
}

}  // namespace toz
