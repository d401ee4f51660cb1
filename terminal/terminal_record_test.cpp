#include "terminal/terminal_record.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/check.h"

namespace toz {
namespace {

// The undos come back in the reverse order of the changes; a mode changed
// again keeps its place and takes the new undo, whatever its length; a
// signal keeps the disposition it had before its first change.
TEST(TerminalRecordTest, UndosInReverseOrderEachModeInItsPlace) {
  TerminalRecord record;
  record.PushDisplay(DisplayMode::kAutowrap, "A");
  record.PushDisplay(DisplayMode::kRegion, "R");
  record.PushDisplay(DisplayMode::kCursorVisibility, "V");
  EXPECT_EQ(record.DisplayUndo(), "VRA");
  const std::string longUndo(300, 'r');
  record.PushDisplay(DisplayMode::kRegion, longUndo);
  EXPECT_EQ(record.DisplayUndo(), "V" + longUndo + "A");
  EXPECT_TRUE(record.DisplayRecorded(DisplayMode::kRegion, longUndo));
  EXPECT_FALSE(record.DisplayRecorded(DisplayMode::kRegion, "R"));
  EXPECT_FALSE(record.DisplayRecorded(DisplayMode::kColours, ""));

  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
  EXPECT_TRUE(record.WriteDisplayUndo(pipeFds[1]));
  std::string written(400, '\0');
  written.resize(static_cast<std::size_t>(read(pipeFds[0], written.data(), written.size())));
  EXPECT_EQ(written, record.DisplayUndo());
  const std::string filler(4096, 'f');
  while (write(pipeFds[1], filler.data(), filler.size()) > 0) {
  }
  EXPECT_FALSE(record.WriteDisplayUndo(pipeFds[1])) << "a full pipe takes nothing, never waits";
  close(pipeFds[0]);
  close(pipeFds[1]);

  record.ForgetDisplay();
  EXPECT_EQ(record.DisplayUndo(), "");
}

// Every display mode has its place, and the signals their own.
TEST(TerminalRecordTest, EveryModeAndSignalFits) {
  TerminalRecord record;
  for (int mode = 0; mode < static_cast<int>(DisplayMode::kCount); ++mode) {
    record.PushDisplay(static_cast<DisplayMode>(mode),
                       std::string(1, static_cast<char>('a' + mode)));
  }
  std::string expected;
  for (int mode = static_cast<int>(DisplayMode::kCount) - 1; mode >= 0; --mode) {
    expected += static_cast<char>('a' + mode);
  }
  EXPECT_EQ(record.DisplayUndo(), expected);
  EXPECT_THROW(record.PushDisplay(DisplayMode::kCount, "x"), InternalFault);

  struct sigaction previous {};
  for (int signal = 1; signal < NSIG; ++signal) {
    record.PushSignal(signal, previous);
    record.PushSignal(signal, previous);
  }
  EXPECT_THROW(record.PushSignal(0, previous), InternalFault);
  EXPECT_THROW(record.PushSignal(NSIG, previous), InternalFault);
}

// More modes than the record holds is a fault of the program, not a change
// silently left out of the give-back.
TEST(TerminalRecordTest, ModesBeyondTheCapacityAreAFault) {
  TerminalRecord record;
  const termios modes{};
  for (std::size_t i = 0; i < TerminalRecord::kMaxModes; ++i) {
    record.PushModes(-1, modes, modes);
  }
  EXPECT_THROW(record.PushModes(-1, modes, modes), InternalFault);
}

}  // namespace
}  // namespace toz
