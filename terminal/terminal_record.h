// The one record of what the program changed on the terminal and in the
// process: the modes of each descriptor, each signal disposition and each
// display mode, every change with its undo. The give-back runs the undos in
// reverse; the take-again applies the changes again. A signal handler reads
// it, so it is changed only with the signals that read it held off, and the
// handler's reads allocate nothing. Nothing the program records is dropped:
// each fixed capacity is checked when a change is recorded.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace toz {

// The display modes the program changes, each undone by bytes that leave the
// cursor where it is and need no size the program may not have learnt.
enum class DisplayMode : std::uint8_t {
  kAutowrap,          // off
  kRegion,            // the text window as the scrolling region
  kCursorShape,       // an underline
  kCursorVisibility,  // hidden or shown
  kColours,           // attributes other than the terminal's defaults
  kKeypadTransmit,    // on, where the terminal has the mode
  kCount,             // not a mode: how many there are
};

// Where the renderer records the display's changes, and reads their undos
// back for the give-back.
class DisplayLog {
 public:
  virtual ~DisplayLog() = default;
  // `mode` was changed and `undo` puts it back; a mode already recorded
  // keeps its place and takes the new undo.
  virtual void RecordDisplay(DisplayMode mode, std::string_view undo) = 0;
  // The undos of the display's changes, in reverse order.
  virtual std::string DisplayUndo() const = 0;
};

class TerminalRecord {
 public:
  // The console's input and output, and room to spare.
  static constexpr std::size_t kMaxModes = 4;

  // Records that `changed` was set on the terminal `fd`, whose modes were
  // `original`; more than kMaxModes is a fault of the program.
  void PushModes(int fd, const termios& original, const termios& changed);
  // The modes of every descriptor, as the program set them.
  void ApplyModes() const;
  // Every descriptor's modes as they were, in reverse order.
  void UndoModes() const;
  // The descriptor of the first modes set; -1 when there are none.
  int ModesFd() const { return modeCount_ > 0 ? modes_[0].fd : -1; }

  // `signal` had `previous` before the program changed it; one change per
  // signal is kept, the first.
  void PushSignal(int signal, const struct sigaction& previous);
  // Every disposition as it was, in reverse order; the record then holds
  // none.
  void UndoSignals();

  // `mode` was changed on the display and `undo` puts it back; a mode
  // already recorded keeps its place and takes the new undo, whatever its
  // length.
  void PushDisplay(DisplayMode mode, std::string_view undo);
  // True when `mode` is recorded with exactly `undo`.
  bool DisplayRecorded(DisplayMode mode, std::string_view undo) const;
  // The undos of the display's changes, in reverse order.
  std::string DisplayUndo() const;
  // The display was given back: the record holds none of its changes.
  void ForgetDisplay() { displayCount_ = 0; }
  // Writes DisplayUndo() to `fd` from a signal handler: no allocation, what
  // fits without waiting when `fd` does not wait; true when all of it went.
  bool WriteDisplayUndo(int fd) const;

 private:
  bool SignalRecorded(int signal) const;

  struct ModesChange {
    int fd = -1;
    termios original{};
    termios changed{};
  };
  struct SignalChange {
    int signal = 0;
    struct sigaction previous {};
  };
  // The undo's bytes are replaced only with the handlers held off, and a
  // handler only reads them.
  struct DisplayChange {
    DisplayMode mode{};
    std::string undo;
  };
  static constexpr std::size_t kModeKinds = static_cast<std::size_t>(DisplayMode::kCount);

  ModesChange modes_[kMaxModes];
  std::size_t modeCount_ = 0;
  // Signals are numbered 1 to NSIG - 1, each recorded once: room for all.
  SignalChange signals_[NSIG];
  std::size_t signalCount_ = 0;
  // Each mode recorded once: room for all.
  DisplayChange display_[kModeKinds];
  std::size_t displayCount_ = 0;
};

}  // namespace toz
