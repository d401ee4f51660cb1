// Checks that need an ordinary user, for a suite that may run as root (CI
// does): permissions do not stop the superuser.
#pragma once

#include <functional>
#include <string>

namespace toz::testing {

// Runs `check` as an ordinary user. Run by anyone else, it is called
// directly. Run by root, it is called in a child process that first gives
// the directory tree `ownTree` (when not empty) to the user nobody and then
// drops to nobody: supplementary groups, group and user. GoogleTest failures
// inside `check` are reported in the calling test, and so is an exception
// or an unexpected end of the child. The child never returns into the
// test: it ends once `check` has run.
void AsOrdinaryUser(const std::string& ownTree, const std::function<void()>& check);

}  // namespace toz::testing
