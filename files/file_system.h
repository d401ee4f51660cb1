// The DOS view of the host file system, as the help topics use it.
#pragma once

#include <string>
#include <string_view>

namespace toz {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The 8.3 name of the first ordinary file that matches `path`, or "" when
  // there is none. Raises the codes of ExpandPath (64, 68).
  virtual std::string FindFirstFile(std::string_view path) = 0;
  // A locator candidate built from a host directory text: its longest prefix
  // that exists on the host turned into DOS short names; the rest unchanged.
  virtual std::string ShortenPath(std::string_view candidate) = 0;
  // The host path of the ordinary file `name` in `hostDirectory`, matched as
  // FindFirstFile matches a name; "" when there is none. The directory is a
  // path of the host, the program's own place, taken as it is: no DOS path
  // rule applies to it, and a directory that cannot be looked at has no
  // file, never a failure.
  virtual std::string FindInHostDirectory(std::string_view hostDirectory,
                                          std::string_view name) = 0;
};

// Sequential text input of one file at a time, as the pager reads it.
class TextInput {
 public:
  virtual ~TextInput() = default;
  // Closes the open file, if any.
  virtual void CloseAllFiles() = 0;
  // Opens `path` for reading; raises 55 while a file is open.
  virtual void OpenForInput(std::string_view path) = 0;
  // Opens the host file `hostPath` (as FindInHostDirectory gives it) for
  // reading, with no DOS path rule; raises what opening meets (53, 75) and
  // 55 while a file is open.
  virtual void OpenHostFile(std::string_view hostPath) = 0;
  // True when no further line of the open file can be read.
  virtual bool AtEndOfFile() = 0;
  // The next line of the open file, without its line end.
  virtual std::string ReadLine() = 0;
  // The same line, into `line`, whose storage is used again: a long file
  // then costs no allocation per line.
  virtual void ReadLineInto(std::string& line) { line = ReadLine(); }

  // A line as the reader found it: `text` lies in the reader's buffer when
  // it can, else in `storage`, and stays valid until the next call on the
  // file; `plain` when no byte of it is below 20h.
  struct LineView {
    std::string_view text;
    bool plain = false;
  };
  // The next line of the open file, as ReadLine gives it.
  virtual LineView ReadLineView(std::string& storage) {
    ReadLineInto(storage);
    return {storage, false};
  }
  // The complete lines of the open file that are at hand, each ended by CR LF
  // and holding no other byte below 20h, with their ends; what ReadLine would
  // give for each of them. Empty when the next line is not such a line.
  // Valid until the next call on the file.
  virtual std::string_view ReadPlainLines() { return {}; }
};

}  // namespace toz
