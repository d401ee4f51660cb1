// A terminal that the program asks questions, as two pipes: the program
// writes its questions to `toTerminal`, the terminal's bytes (answers and
// keys) arrive in `fromTerminal`.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace toz::testing {

struct AskedTerminal {
  AskedTerminal() {
    EXPECT_EQ(pipe(toTerminal), 0);
    EXPECT_EQ(pipe(fromTerminal), 0);
  }
  ~AskedTerminal() {
    for (int fd : {toTerminal[0], toTerminal[1], fromTerminal[0], fromTerminal[1]}) {
      close(fd);
    }
  }
  AskedTerminal(const AskedTerminal&) = delete;
  AskedTerminal& operator=(const AskedTerminal&) = delete;

  // The terminal sends `bytes`.
  void Type(const std::string& bytes) const {
    ASSERT_EQ(write(fromTerminal[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // What the program has asked so far.
  std::string Asked() const {
    char asked[64] = {};
    const ssize_t got = read(toTerminal[0], asked, sizeof asked);
    return std::string(asked, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
  }

  int toTerminal[2] = {-1, -1};
  int fromTerminal[2] = {-1, -1};
};

}  // namespace toz::testing
