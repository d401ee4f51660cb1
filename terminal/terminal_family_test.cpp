/*
 * Holds both predicates to the same lists of TERM values, so a family accepted by only one of them
 * fails here.
 */
#include "terminal/terminal_family.h"

#include <gtest/gtest.h>

namespace toz {
namespace {

TEST(TerminalFamilyTest, KnownTerminals) {
  for (const char* term :
       {"xterm", "xterm-256color", "tmux-256color", "kitty", "foot", "mlterm", "st-256color"}) {
    EXPECT_TRUE(TakesCursorShape(term)) << term;
    EXPECT_TRUE(AnswersBackgroundQuestion(term)) << term;
  }
  // An unset TERM reads as empty.
  for (const char* term : {"linux", "vt100", "screen", "dumb", ""}) {
    // Only beginnings are compared: "screen" gives "sc" against "st", so it matches no family.
    EXPECT_FALSE(TakesCursorShape(term)) << term;
    EXPECT_FALSE(AnswersBackgroundQuestion(term)) << term;
  }
}

}  // namespace
}  // namespace toz
