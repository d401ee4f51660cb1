// TextInput on the host: numbered channels over host file descriptors.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "files/file_system.h"
#include "files/host_drives.h"

namespace toz {

class HostTextInput : public TextInput {
 public:
  static constexpr int kChannelCount = 255;

  HostTextInput();
  ~HostTextInput() override;
  HostTextInput(const HostTextInput&) = delete;
  HostTextInput& operator=(const HostTextInput&) = delete;

  void CloseAllFiles() override;
  void OpenForInput(std::string_view path) override;
  bool AtEndOfFile() override;
  std::string ReadLine() override;
  void ReadLineInto(std::string& line) override;
  LineView ReadLineView(std::string& storage) override;
  std::string_view ReadPlainLines() override;

 private:
  struct Channel;
  Channel& OpenChannel(int number);

  HostDrives drives_;
  // Index 0 is not used: channels are numbered 1 to 255.
  std::array<std::unique_ptr<Channel>, kChannelCount + 1> channels_;
};

}  // namespace toz
