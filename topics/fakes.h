// Recording fakes of the services the help topics work through.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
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

// Records a transcript: "{fg}" for each colour change ("{fg,bg}" when the
// background is not black), the text, "\n" for each line end.
class FakeScreen : public Screen {
 public:
  void SetColor(std::int16_t foreground, std::int16_t background) override {
    transcript_ += '{' + std::to_string(foreground);
    if (background != 0) {
      transcript_ += ',' + std::to_string(background);
    }
    transcript_ += "}";
  }
  void Print(std::string_view text) override { transcript_ += text; }
  void PrintLine(std::string_view text) override {
    transcript_ += text;
    transcript_ += '\n';
  }
  void PrintNumber(std::int16_t value) override {
    PrintLine(std::string(value < 0 ? 0 : 1, ' ') + std::to_string(value) + ' ');
  }
  std::int16_t Column() const override { return 1; }
  void ShowCursor() override { ++showCursorCalls_; }
  void Flush() override {}

  const std::string& transcript() const { return transcript_; }
  int showCursorCalls() const { return showCursorCalls_; }

 private:
  std::string transcript_;
  int showCursorCalls_ = 0;
};

// Hands out the given key strings in order ("" for "no key waiting"), then
// throws InputEnded, as redirected input does at its end.
class FakeKeyboard : public Keyboard {
 public:
  explicit FakeKeyboard(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  // One key per byte of `bytes`.
  static FakeKeyboard FromBytes(std::string_view bytes) {
    std::vector<std::string> keys;
    for (const char c : bytes) {
      keys.emplace_back(1, c);
    }
    return FakeKeyboard(std::move(keys));
  }
  std::string PollKey() override {
    ++polls_;
    if (next_ == keys_.size()) {
      throw InputEnded();
    }
    return keys_[next_++];
  }
  std::size_t keysLeft() const { return keys_.size() - next_; }
  int polls() const { return polls_; }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  int polls_ = 0;
};

// A set of existing paths, compared as written. Records every candidate
// handed to FindFirstFile and every text handed to ShortenPath.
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

// Files of lines by path. Records its calls ("close", "open PATH") and keeps
// the rules of channel 1: open twice is 55, reading past the end 62.
class FakeTextInput : public TextInput {
 public:
  void CloseAllFiles() override {
    calls_.push_back("close");
    open_ = false;
  }
  void OpenForInput(std::string_view path) override {
    calls_.push_back("open " + std::string(path));
    if (open_) {
      Raise(ErrorCode::kFileAlreadyOpen);
    }
    const auto file = files_.find(std::string(path));
    if (file == files_.end()) {
      Raise(ErrorCode::kFileNotFound);
    }
    lines_ = file->second;
    next_ = 0;
    open_ = true;
  }
  bool AtEndOfFile() override {
    if (!open_) {
      Raise(ErrorCode::kBadFileNameOrNumber);
    }
    return next_ == lines_.size();
  }
  std::string ReadLine() override {
    if (!open_) {
      Raise(ErrorCode::kBadFileNameOrNumber);
    }
    if (next_ == lines_.size()) {
      Raise(ErrorCode::kInputPastEndOfFile);
    }
    ++linesRead_;
    return lines_[next_++];
  }

  void AddFile(std::string path, std::vector<std::string> lines) {
    files_[std::move(path)] = std::move(lines);
  }
  const std::vector<std::string>& calls() const { return calls_; }
  bool isOpen() const { return open_; }
  int linesRead() const { return linesRead_; }

 private:
  std::map<std::string, std::vector<std::string>> files_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool open_ = false;
  int linesRead_ = 0;
  std::vector<std::string> calls_;
};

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

// `count` lines "line 1", "line 2", ...
inline std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back("line " + std::to_string(i));
  }
  return lines;
}

}  // namespace toz::fakes
