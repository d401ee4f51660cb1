/*
 * Keeps three fixed arrays, filled from the front, with a count marking the used part of each. The
 * undos walk from the last entry to the first, so a change made on top of another comes off before
 * it. Undoing modes or writing the display undos leaves their entries in place for another pass,
 * while undoing the signals empties their list.
 */
#include "terminal/terminal_record.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/check.h"

namespace toz {

void TerminalRecord::PushModes(int fd, const termios& original, const termios& changed) {
  TOZ_CHECK(modeCount_ < kMaxModes);
  modes_[modeCount_++] = {fd, original, changed};
}

void TerminalRecord::ApplyModes() const {
  for (std::size_t i = 0; i < modeCount_; ++i) {
    tcsetattr(modes_[i].fd, TCSANOW, &modes_[i].changed);
  }
}

void TerminalRecord::UndoModes() const {
  // With two descriptors on one terminal, entries A to B and then B to C undo as B, then A; front
  // to back would end at B.
  for (std::size_t i = modeCount_; i > 0; --i) {
    tcsetattr(modes_[i - 1].fd, TCSANOW, &modes_[i - 1].original);
  }
}

void TerminalRecord::PushSignal(int signal, const struct sigaction& previous) {
  TOZ_CHECK(signal > 0 && signal < NSIG);
  // A later push could carry the program's own handler as `previous`.
  if (!SignalRecorded(signal)) {
    signals_[signalCount_++] = {signal, previous};
  }
}

bool TerminalRecord::SignalRecorded(int signal) const {
  return std::any_of(signals_, signals_ + signalCount_,
                     [signal](const SignalChange& change) { return change.signal == signal; });
}

void TerminalRecord::UndoSignals() {
  for (; signalCount_ > 0; --signalCount_) {
    const SignalChange& change = signals_[signalCount_ - 1];
    sigaction(change.signal, &change.previous, nullptr);
  }
}

void TerminalRecord::PushDisplay(DisplayMode mode, std::string_view undo) {
  TOZ_CHECK(mode < DisplayMode::kCount);
  DisplayChange* change =
      std::find_if(display_, display_ + displayCount_,
                   [mode](const DisplayChange& recorded) { return recorded.mode == mode; });
  // Not found means `change` is the first free slot; one exists, since each mode below kCount
  // takes at most one.
  if (change == display_ + displayCount_) {
    ++displayCount_;
  }
  change->mode = mode;
  change->undo.assign(undo);
}

bool TerminalRecord::DisplayRecorded(DisplayMode mode, std::string_view undo) const {
  return std::any_of(display_, display_ + displayCount_, [mode, undo](const DisplayChange& change) {
    return change.mode == mode && change.undo == undo;
  });
}

std::string TerminalRecord::DisplayUndo() const {
  std::string bytes;
  for (std::size_t i = displayCount_; i > 0; --i) {
    bytes += display_[i - 1].undo;
  }
  return bytes;
}

bool TerminalRecord::WriteDisplayUndo(int fd) const {
  for (std::size_t i = displayCount_; i > 0; --i) {
    const char* bytes = display_[i - 1].undo.data();
    std::size_t size = display_[i - 1].undo.size();
    while (size > 0) {
      const ssize_t written = write(fd, bytes, size);
      // A short write goes on from where it stopped: 100 of 300 bytes taken leaves 200.
      if (written > 0) {
        bytes += written;
        size -= static_cast<std::size_t>(written);
      } else if (written < 0 && errno == EINTR) {
        continue;
      } else {
        return false;  // full, or gone: the rest cannot go out without waiting
      }
    }
  }
  return true;
}

}  // namespace toz
