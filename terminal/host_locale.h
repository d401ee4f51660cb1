// What the user's locale and environment say about the terminal's
// characters and colours, learnt once at start-up.
#pragma once

#include "console/key_decoder.h"
#include "terminal/terminal_environment.h"

namespace toz {

struct HostLocale {
  bool utf8 = false;         // the locale's codeset is UTF-8
  bool directColor = false;  // COLORTERM says the terminal takes 24-bit colour
  // How the keyboard's bytes 80h..FFh are read.
  InputCodeset Codeset() const { return utf8 ? InputCodeset::kUtf8 : InputCodeset::kLatin1; }
};

// Reads LC_CTYPE's codeset (without changing the program's own C locale),
// and takes COLORTERM from `environment`.
HostLocale ReadHostLocale(const TerminalEnvironment& environment);

}  // namespace toz
