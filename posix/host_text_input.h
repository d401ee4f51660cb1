// TextInput on the host: the one file the pager reads, over a host file
// descriptor found through the run's DOS view.
#pragma once

#include <memory>
#include <string>

#include "files/dos_view.h"
#include "files/file_system.h"

namespace toz {

class HostTextInput : public TextInput {
 public:
  explicit HostTextInput(DosView& view);
  ~HostTextInput() override;
  HostTextInput(const HostTextInput&) = delete;
  HostTextInput& operator=(const HostTextInput&) = delete;

  void CloseAllFiles() override;
  void OpenForInput(std::string_view path) override;
  void OpenHostFile(std::string_view hostPath) override;
  bool AtEndOfFile() override;
  std::string ReadLine() override;
  void ReadLineInto(std::string& line) override;
  LineView ReadLineView(std::string& storage) override;
  std::string_view ReadPlainLines() override;

 private:
  struct OpenFile;
  // Opens the regular file `hostPath` as the open file.
  void Open(const std::string& hostPath);
  // The open file; raises 52 when none is open.
  OpenFile& File();

  DosView& view_;
  std::unique_ptr<OpenFile> file_;
};

}  // namespace toz
