#include "shell/process_host.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace toz {

namespace {

// Long enough to read "Press any key to return to system", short enough not
// to feel like a hang; nobody has to press a key.
constexpr long kPauseMilliseconds = 1500;

class HostProcess : public ProcessHost {
 public:
  HostProcess(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

  void WriteStandardOutput(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write(outputFd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        return;  // nothing more can be shown; the end goes on
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  bool ConsoleIsTerminal() const override {
    return isatty(inputFd_) == 1 && isatty(outputFd_) == 1;
  }

  void Pause() override {
    timespec remaining{kPauseMilliseconds / 1000, (kPauseMilliseconds % 1000) * 1000000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
  }

  void DiscardWaitingKeys() override { tcflush(inputFd_, TCIFLUSH); }

 private:
  int inputFd_;
  int outputFd_;
};

}  // namespace

std::unique_ptr<ProcessHost> MakeHostProcess(int inputFd, int outputFd) {
  return std::make_unique<HostProcess>(inputFd, outputFd);
}

}  // namespace toz
