// Holding a set of signals off for a scope, so that a handler that reads or
// sets the same state cannot run between two steps of it.
#pragma once

#include <signal.h>

namespace toz {

// Blocks `signals` for its lifetime, then puts the mask back as it was.
class SignalsHeldOff {
 public:
  explicit SignalsHeldOff(const sigset_t& signals) { sigprocmask(SIG_BLOCK, &signals, &previous_); }
  ~SignalsHeldOff() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeldOff(const SignalsHeldOff&) = delete;
  SignalsHeldOff& operator=(const SignalsHeldOff&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace toz
