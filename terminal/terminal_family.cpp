#include "terminal/terminal_family.h"

namespace toz {
namespace {

// The beginnings of TERM of the terminal families that answer the
// program's questions and take the cursor shape, though their entries
// often lack Ss. The README and the manual page list the same families.
constexpr std::string_view kQueryAnsweringFamilies[] = {
    "xterm", "tmux",  "kitty",   "foot",   "alacritty", "wezterm",
    "vte",   "gnome", "konsole", "mintty", "mlterm",    "st",
};

bool OfQueryAnsweringFamily(std::string_view term) {
  for (std::string_view family : kQueryAnsweringFamilies) {
    if (term.substr(0, family.size()) == family) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool TakesCursorShape(std::string_view term) {
  return OfQueryAnsweringFamily(term);
}

bool AnswersBackgroundQuestion(std::string_view term) {
  return OfQueryAnsweringFamily(term);
}

}  // namespace toz
