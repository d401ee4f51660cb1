// The console's screen and keyboard with the terminal's door passed before
// each of their operations and after a wait for a key that it cut short: a
// stop, a continue or a resize is handled between two operations, where the
// screen's state is whole, or while the program waits for a key, never
// inside a write.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"

namespace toz {

// Handles what arrived from outside since it was last passed (a stop, a
// continue, a resize); cheap when nothing did.
using Door = std::function<void()>;

class AttendedScreen final : public Screen {
 public:
  AttendedScreen(std::shared_ptr<Screen> screen, Door door)
      : screen_(std::move(screen)), door_(std::move(door)) {}

  void SetColor(std::int16_t foreground, std::int16_t background) override;
  void Print(std::string_view text) override;
  void PrintLine(std::string_view text) override;
  void PrintPlainLine(std::string_view text) override;
  void PrintPlainLines(std::string_view lines) override;
  void PrintNumber(std::int16_t value) override;
  std::int16_t Column() const override { return screen_->Column(); }
  void ShowCursor() override;
  int Height() const override { return screen_->Height(); }
  void Flush() override { screen_->Flush(); }
  void BeforeKeyWait() override { screen_->BeforeKeyWait(); }

 private:
  std::shared_ptr<Screen> screen_;
  Door door_;
};

// The keyboard's wait for a key ends early ("") when the door has something
// to handle; the door is passed then, before the prompt shows itself again.
class AttendedKeyboard final : public Keyboard {
 public:
  AttendedKeyboard(std::unique_ptr<Keyboard> keyboard, Door door)
      : keyboard_(std::move(keyboard)), door_(std::move(door)) {}

  std::string PollKey() override;
  std::string WaitKey() override;

 private:
  std::unique_ptr<Keyboard> keyboard_;
  Door door_;
};

}  // namespace toz
