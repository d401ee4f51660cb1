// What the user's locale says about the terminal's characters, learnt once
// at start-up.
#pragma once

#include "console/key_decoder.h"

namespace toz {

struct HostLocale {
  bool utf8 = false;  // the locale's codeset is UTF-8
  // How the keyboard's bytes 80h..FFh are read.
  InputCodeset Codeset() const { return utf8 ? InputCodeset::kUtf8 : InputCodeset::kLatin1; }
};

// Reads LC_CTYPE's codeset without changing the program's own C locale.
HostLocale ReadHostLocale();

}  // namespace toz
