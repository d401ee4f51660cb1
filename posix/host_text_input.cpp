#include "posix/host_text_input.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <new>

#include "base/error_code.h"
#include "files/host_errors.h"
#include "files/line_reader.h"
#include "posix/descriptor_source.h"
#include "posix/unique_fd.h"

namespace toz {
namespace {

// Only a regular file is read. A directory, FIFO, device or socket of that
// name is there but is no file: DOS refuses it as a path/file access error.
void RequireRegularFile(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) {
    Raise(ErrorCode::kPathFileAccessError);
  }
}

// Opens without blocking, so that a FIFO or a device can never hang the
// program, and never opens what is not a regular file to begin with. The
// descriptor stays non-blocking for the reads.
UniqueFd OpenRegularFile(const std::string& hostPath) {
  struct stat status {};
  if (stat(hostPath.c_str(), &status) != 0) {
    Raise(OpenErrorCode(errno, false));
  }
  RequireRegularFile(status);
  UniqueFd descriptor(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!descriptor) {
    Raise(OpenErrorCode(errno, false));
  }
  // What was opened may not be what was checked, if the name changed hands.
  if (fstat(descriptor.Get(), &status) != 0) {
    Raise(ErrorCode::kPathFileAccessError);
  }
  RequireRegularFile(status);
  return descriptor;
}

}  // namespace

struct HostTextInput::OpenFile {
  explicit OpenFile(UniqueFd opened)
      : descriptor(std::move(opened)), source(descriptor.Get()), reader(source) {}

  UniqueFd descriptor;
  DescriptorSource source;
  LineReader reader;
};

HostTextInput::HostTextInput(DosView& view) : view_(view) {}

// The end of the program closes the file through CloseAllFiles; a file still
// open here is closed without a word.
HostTextInput::~HostTextInput() = default;

void HostTextInput::CloseAllFiles() {
  if (!file_) {
    return;
  }
  // The record goes even when the close fails, and then the failure is
  // raised. EINTR leaves the descriptor closed.
  const std::unique_ptr<OpenFile> closing = std::move(file_);
  if (closing->descriptor.Close() != 0 && errno != EINTR) {
    Raise(ReadErrorCode(errno));
  }
}

void HostTextInput::OpenForInput(std::string_view path) {
  if (path.empty()) {
    Raise(ErrorCode::kBadFileNameOrNumber);
  }
  // One look at each directory of the path, for the expansion and the open.
  const DosView::Lookup scope(view_);
  const ExpandedPath expanded = ExpandPath(path, view_);
  if (expanded.wildcard) {
    Raise(ErrorCode::kBadFileName);
  }
  if (file_) {
    Raise(ErrorCode::kFileAlreadyOpen);
  }
  Open(view_.HostPathToOpen(expanded.path));
}

void HostTextInput::OpenHostFile(std::string_view hostPath) {
  if (file_) {
    Raise(ErrorCode::kFileAlreadyOpen);
  }
  Open(std::string(hostPath));
}

void HostTextInput::Open(const std::string& hostPath) {
  UniqueFd descriptor = OpenRegularFile(hostPath);
  // The open file's record with its block is not string space: no memory
  // for it is "Out of memory", and the descriptor closes with its owner.
  try {
    file_ = std::make_unique<OpenFile>(std::move(descriptor));
  } catch (const std::bad_alloc&) {
    Raise(ErrorCode::kOutOfMemory);
  }
}

HostTextInput::OpenFile& HostTextInput::File() {
  if (!file_) {
    Raise(ErrorCode::kBadFileNameOrNumber);
  }
  return *file_;
}

bool HostTextInput::AtEndOfFile() {
  return File().reader.AtEnd();
}

std::string HostTextInput::ReadLine() {
  std::string line;
  ReadLineInto(line);
  return line;
}

void HostTextInput::ReadLineInto(std::string& line) {
  File().reader.ReadLine(line);
}

TextInput::LineView HostTextInput::ReadLineView(std::string& storage) {
  LineReader& reader = File().reader;
  try {
    const LineReader::LineView line = reader.ReadLineView(storage);
    return {line.text, line.plain};
  } catch (const std::bad_alloc&) {
    Raise(ErrorCode::kOutOfStringSpace);
  }
}

std::string_view HostTextInput::ReadPlainLines() {
  return File().reader.TakePlainLines();
}

}  // namespace toz
