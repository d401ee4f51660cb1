#include "terminal/report_writer.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace toz {

namespace {

// Long enough to read "Press any key to return to system", short enough not
// to feel like a hang; nobody has to press a key.
constexpr long kPauseMilliseconds = 1500;

class ConsoleReportWriter : public ReportWriter {
 public:
  ConsoleReportWriter(int inputFd, int outputFd, std::shared_ptr<OutputBuffer> output)
      : inputFd_(inputFd), outputFd_(outputFd), output_(std::move(output)) {}

  void Write(std::string_view bytes) override { output_->Write(bytes); }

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
  std::shared_ptr<OutputBuffer> output_;
};

}  // namespace

std::unique_ptr<ReportWriter> MakeReportWriter(int inputFd,
                                               int outputFd,
                                               std::shared_ptr<OutputBuffer> output) {
  return std::make_unique<ConsoleReportWriter>(inputFd, outputFd, std::move(output));
}

}  // namespace toz
