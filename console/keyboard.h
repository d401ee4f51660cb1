// The keyboard service: one key at a time, polled or waited for.
#pragma once

#include <string>
#include <string_view>

namespace toz {

// Thrown by PollKey and WaitKey when redirected standard input has ended (or failed to
// read), and when the terminal hangs up or fails to read: no key can come any
// more. The shell turns it into EndProgram; nothing else catches it.
class InputEnded {};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key string, without waiting: "" when no key has arrived, one
  // byte for a character key, 00h and the PC scan code for an extended key.
  // On redirected input, one byte per call, "" while the input is open with
  // nothing in it, and InputEnded at the end of the input.
  virtual std::string PollKey() = 0;
  // The next key, sleeping until one comes where the keyboard can (a
  // terminal, redirected input); "" when the wait was cut short because the terminal changed
  // (a resize, a continue after a stop), so that a prompt can show itself
  // again. Without a way to sleep it is PollKey, and the caller's loop spins.
  virtual std::string WaitKey() { return PollKey(); }
};

// The lower-case form of a key string or text, byte by byte.
std::string LowerCase(std::string_view text);

}  // namespace toz
