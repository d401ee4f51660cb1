// Recording fakes of the services the program works through, one for each
// interface, for the tests of the prompts, the help topics and the shell.
// The screen writes one transcript of what it shows; calls that show nothing
// (a flush, a file opened or closed) go to a call log, which several fakes
// may share so that a test sees their order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error_code.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "files/file_system.h"
#include "topics/environment.h"
#include "topics/topic_menu.h"

namespace toz::fakes {

// Calls in order: "flush", "close", "open PATH".
using CallLog = std::vector<std::string>;

// The transcript: "{fg}" for each colour change ("{fg,bg}" when the
// background is not black), the text, "\n" for each line end, "|" for each
// ShowCursor. Flush goes to the call log. The output position's column
// follows the text.
class RecordingScreen : public Screen {
 public:
  RecordingScreen() = default;
  explicit RecordingScreen(CallLog& log) : log_(&log) {}

  void SetColor(std::int16_t foreground, std::int16_t background) override {
    Call("SetColor");
    transcript_ += '{' + std::to_string(foreground);
    if (background != 0) {
      transcript_ += ',' + std::to_string(background);
    }
    transcript_ += '}';
  }
  void Print(std::string_view text) override {
    Call("Print");
    transcript_ += text;
    column_ = static_cast<std::int16_t>(column_ + text.size());
  }
  void PrintLine(std::string_view text) override {
    Call("PrintLine");
    transcript_ += text;
    transcript_ += '\n';
    column_ = 1;
  }
  void PrintNumber(std::int16_t value) override {
    Call("PrintNumber");
    transcript_ += value < 0 ? "" : " ";
    transcript_ += std::to_string(value) + " \n";
    column_ = 1;
  }
  std::int16_t Column() const override { return column_; }
  void ShowCursor() override {
    Call("ShowCursor");
    transcript_ += '|';
    ++showCursorCalls_;
  }
  void Flush() override {
    if (log_ != nullptr) {
      log_->push_back("flush");
    }
  }

  const std::string& transcript() const { return transcript_; }
  int showCursorCalls() const { return showCursorCalls_; }
  // Runs before each call that shows something, with the call's name; it
  // may throw to fake a failing screen.
  std::function<void(std::string_view call)> beforeCall;

 private:
  void Call(std::string_view name) {
    if (beforeCall) {
      beforeCall(name);
    }
  }

  CallLog* log_ = nullptr;
  std::string transcript_;
  std::int16_t column_ = 1;
  int showCursorCalls_ = 0;
};

// Hands out the given key strings in order ("" for "no key waiting"), then
// throws InputEnded, as redirected input does at its end, or, when
// `inputEnds` is false, answers "" for ever, as a terminal does.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::vector<std::string> keys = {}, bool inputEnds = true)
      : keys_(std::move(keys)), inputEnds_(inputEnds) {}
  // One key per byte of `bytes`.
  static ScriptedKeyboard FromBytes(std::string_view bytes) {
    std::vector<std::string> keys;
    for (const char c : bytes) {
      keys.emplace_back(1, c);
    }
    return ScriptedKeyboard(std::move(keys));
  }
  std::string PollKey() override {
    ++polls_;
    if (beforePoll) {
      beforePoll();
    }
    if (next_ < keys_.size()) {
      return keys_[next_++];
    }
    if (inputEnds_) {
      throw InputEnded();
    }
    return "";
  }
  std::size_t keysLeft() const { return keys_.size() - next_; }
  int polls() const { return polls_; }
  // Runs before each poll; it may throw to fake a failing keyboard.
  std::function<void()> beforePoll;

 private:
  std::vector<std::string> keys_;
  bool inputEnds_;
  std::size_t next_ = 0;
  int polls_ = 0;
};

// A set of existing paths, compared as written. Records every candidate
// handed to FindFirstFile or looked for in a host directory, and every text
// handed to ShortenPath.
class FakeFileSystem : public FileSystem {
 public:
  std::string FindFirstFile(std::string_view path) override {
    tried_.emplace_back(path);
    if (const auto raised = raises_.find(std::string(path)); raised != raises_.end()) {
      Raise(raised->second);
    }
    if (!existing_.contains(std::string(path))) {
      return "";
    }
    // Only the emptiness of the answer may matter to the caller.
    return "IGNORED.DOC";
  }
  std::string ShortenPath(std::string_view candidate) override {
    shortened_.emplace_back(candidate);
    const auto mapped = shortNames_.find(std::string(candidate));
    return mapped == shortNames_.end() ? std::string(candidate) : mapped->second;
  }

  // A host directory's lookup is tried as the host path of its candidate,
  // and never raises.
  std::string FindInHostDirectory(std::string_view hostDirectory, std::string_view name) override {
    std::string path(hostDirectory);
    if (!path.ends_with('/')) {
      path += '/';
    }
    path += name;
    tried_.push_back(path);
    return existing_.contains(path) ? path : "";
  }

  void AddFile(std::string path) { existing_.insert(std::move(path)); }
  void RaiseFor(std::string path, ErrorCode code) { raises_[std::move(path)] = code; }
  void MapShortName(std::string candidate, std::string shortName) {
    shortNames_[std::move(candidate)] = std::move(shortName);
  }
  const std::vector<std::string>& tried() const { return tried_; }
  const std::vector<std::string>& shortened() const { return shortened_; }

 private:
  std::set<std::string> existing_;
  std::map<std::string, ErrorCode> raises_;
  std::map<std::string, std::string> shortNames_;
  std::vector<std::string> tried_;
  std::vector<std::string> shortened_;
};

// Files of lines by path. Logs "close" and "open PATH" and keeps the rules
// of channel 1: open twice is 55, reading past the end 62. A file may fail
// in the middle (FailAfter), and closing may fail (closeFailure).
class FakeTextInput : public TextInput {
 public:
  FakeTextInput() = default;
  explicit FakeTextInput(CallLog& log) : sharedLog_(&log) {}

  void CloseAllFiles() override {
    Log("close");
    open_ = false;
    if (closeFailure) {
      throw *closeFailure;
    }
  }
  void OpenForInput(std::string_view path) override {
    Log("open " + std::string(path));
    if (open_) {
      Raise(ErrorCode::kFileAlreadyOpen);
    }
    if (!files_.contains(std::string(path))) {
      Raise(ErrorCode::kFileNotFound);
    }
    openPath_ = path;
    next_ = 0;
    open_ = true;
  }
  // The same files, logged as "open host PATH".
  void OpenHostFile(std::string_view hostPath) override {
    const std::string path(hostPath);
    Log("open host " + path);
    if (open_) {
      Raise(ErrorCode::kFileAlreadyOpen);
    }
    if (!files_.contains(path)) {
      Raise(ErrorCode::kFileNotFound);
    }
    openPath_ = path;
    next_ = 0;
    open_ = true;
  }
  bool AtEndOfFile() override { return next_ == OpenFile().lines.size(); }
  std::string ReadLine() override {
    const File& file = OpenFile();
    if (file.failure && next_ == file.failure->first) {
      Raise(file.failure->second);
    }
    if (next_ == file.lines.size()) {
      Raise(ErrorCode::kInputPastEndOfFile);
    }
    ++linesRead_;
    return file.lines[next_++];
  }

  void AddFile(std::string path, std::vector<std::string> lines) {
    files_[std::move(path)] = File{std::move(lines), std::nullopt};
  }
  // The file at `path` reads `lines` lines, then its next read fails with `code`.
  void FailAfter(const std::string& path, std::size_t lines, ErrorCode code) {
    files_.at(path).failure = {lines, code};
  }
  // The calls of this fake, when it has no shared log.
  const CallLog& calls() const { return ownLog_; }
  bool isOpen() const { return open_; }
  int linesRead() const { return linesRead_; }
  std::optional<Failure> closeFailure;

 private:
  struct File {
    std::vector<std::string> lines;
    std::optional<std::pair<std::size_t, ErrorCode>> failure;
  };
  const File& OpenFile() const {
    if (!open_) {
      Raise(ErrorCode::kBadFileNameOrNumber);
    }
    return files_.at(openPath_);
  }
  void Log(std::string call) { (sharedLog_ != nullptr ? *sharedLog_ : ownLog_).push_back(call); }

  std::map<std::string, File> files_;
  std::string openPath_;
  std::size_t next_ = 0;
  bool open_ = false;
  int linesRead_ = 0;
  CallLog ownLog_;
  CallLog* sharedLog_ = nullptr;
};

// Values by name. Records every name looked up.
class FakeEnvironment : public Environment {
 public:
  std::string GetEnv(std::string_view name) const override {
    lookups_.emplace_back(name);
    const auto value = values_.find(std::string(name));
    return value == values_.end() ? "" : value->second;
  }
  void Set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
  const std::vector<std::string>& lookups() const { return lookups_; }

 private:
  std::map<std::string, std::string> values_;
  mutable std::vector<std::string> lookups_;
};

// The services of the help topics, every one a fake: a base of the fixtures
// of the menu and pager tests.
class FakeHelpServices {
 protected:
  RecordingScreen screen_;
  ScriptedKeyboard keyboard_;
  FakeFileSystem fileSystem_;
  FakeTextInput textInput_;
  FakeEnvironment environment_;
  HelpServices services_{screen_, keyboard_, fileSystem_, textInput_, environment_};
};

// `count` lines "line 1", "line 2", ...
inline std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  return lines;
}

}  // namespace toz::fakes
