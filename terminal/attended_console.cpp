/*
 * Each call runs the door to its end before forwarding to the wrapped screen or keyboard, so a
 * door that throws leaves that operation undone.
 */
#include "terminal/attended_console.h"

namespace toz {

void AttendedScreen::SetColor(std::int16_t foreground, std::int16_t background) {
  door_();
  screen_->SetColor(foreground, background);
}

void AttendedScreen::Print(std::string_view text) {
  door_();
  screen_->Print(text);
}

void AttendedScreen::PrintLine(std::string_view text) {
  door_();
  screen_->PrintLine(text);
}

void AttendedScreen::PrintPlainLine(std::string_view text) {
  door_();
  screen_->PrintPlainLine(text);
}

void AttendedScreen::PrintPlainLines(std::string_view lines) {
  door_();
  screen_->PrintPlainLines(lines);
}

void AttendedScreen::PrintNumber(std::int16_t value) {
  door_();
  screen_->PrintNumber(value);
}

void AttendedScreen::ShowCursor() {
  door_();
  screen_->ShowCursor();
}

std::string AttendedKeyboard::PollKey() {
  door_();
  return keyboard_->PollKey();
}

std::string AttendedKeyboard::WaitKey() {
  door_();
  std::string key = keyboard_->WaitKey();
  // No loop here: after an empty wait the door runs a second time and "" still goes back, so the
  // caller decides whether to wait again.
  if (key.empty()) {
    door_();
  }
  return key;
}

}  // namespace toz
