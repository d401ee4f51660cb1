// Hostile TOZCONFIG and PATH values: 100 KB long, full of control bytes,
// holding every character a DOS path may not hold. A candidate with such a
// character ends the program with code 64; PATH is split at ";" and ":", so
// those two never reach a candidate from it, while TOZCONFIG names one
// directory and is used as it stands. TOZPAGELENGTH of 100 KB as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::TempDir;

constexpr size_t k100Kb = 100 * 1024;

enum class Outcome { kFound, kNotFound, kCode64, kCode68 };

std::string Repeated(const std::string& piece, size_t size) {
  std::string text;
  while (text.size() + piece.size() <= size) {
    text += piece;
  }
  return text;
}

std::string Hex(char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned char>(byte));
  return text;
}

class HostileEnvironmentTest : public ::testing::Test {
 protected:
  // Runs topic 2 with `environment`; the help file is only in `help_`, or
  // also in the current directory when `inWork`.
  void Expect(const std::vector<std::string>& environment, Outcome outcome, bool inWork = false) {
    TempDir work;
    if (inWork) {
      work.Write("toz64.doc", "in the current directory\r\n");
    }
    const testing::RedirectedOptions options = Redirected(work.path(), "2ckq", environment);
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.termSignal;
    std::string shown;
    switch (outcome) {
      case Outcome::kFound:
        shown =
            (inWork ? "in the current directory\r\n" : "from the search path\r\n") + kPause + kQuit;
        break;
      case Outcome::kNotFound:
        shown = NotFoundDialogue("toz64.doc") + More("c") + kQuit;
        break;
      case Outcome::kCode64:
        shown = ErrorRow(64);
        break;
      case Outcome::kCode68:
        shown = ErrorRow(68);
        break;
    }
    EXPECT_EQ(result.output, kMenu + "2\r\n" + shown);
  }

  TempDir temp_;
  // The directory of the help file for the search path.
  const std::string help_ =
      temp_.Write("help/toz64.doc", "from the search path\r\n").substr(0, temp_.path().size() + 5);
};

TEST_F(HostileEnvironmentTest, HugeValues) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    Outcome outcome;
  } cases[] = {
      // One component of 100 KB is cut to eight and three characters.
      {"TOZCONFIG: one long name", {"TOZCONFIG=" + std::string(k100Kb, 'a')}, Outcome::kNotFound},
      {"TOZCONFIG: many directories", {"TOZCONFIG=" + Repeated("a/", k100Kb)}, Outcome::kCode64},
      {"TOZCONFIG: control bytes", {"TOZCONFIG=" + std::string(k100Kb, '\x01')}, Outcome::kCode64},
      {"TOZCONFIG: blanks", {"TOZCONFIG=" + std::string(k100Kb, ' ')}, Outcome::kNotFound},
      {"PATH: thousands of missing directories, then the file",
       {"PATH=" + Repeated("/nonexistent:", k100Kb) + help_},
       Outcome::kFound},
      {"PATH: separators only", {"PATH=" + Repeated(";:", k100Kb)}, Outcome::kNotFound},
      {"PATH: quotes in pairs only", {"PATH=" + Repeated("\"\";", k100Kb)}, Outcome::kNotFound},
      {"PATH: one entry of many directories",
       {"PATH=" + Repeated("a/", k100Kb) + ";" + help_},
       Outcome::kCode64},
      {"PATH: control bytes", {"PATH=" + std::string(k100Kb, '\x1b')}, Outcome::kCode64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Expect(c.environment, c.outcome);
  }
}

TEST_F(HostileEnvironmentTest, ForbiddenCharacters) {
  std::string forbidden = "\"+,<=>[]|";
  for (char control = 0x01; control < 0x20; ++control) {
    forbidden += control;
  }
  for (const char byte : forbidden) {
    SCOPED_TRACE("character " + Hex(byte));
    const std::string entry = "/nonexistent" + std::string(1, byte) + "x";
    Expect({"TOZCONFIG=" + entry, "PATH=" + help_}, Outcome::kCode64);
    Expect({"PATH=" + entry + ";" + help_}, Outcome::kCode64);
  }
}

TEST_F(HostileEnvironmentTest, SeparatorsAndAllowedOddCharacters) {
  const struct {
    const char* name;
    std::vector<std::string> environment;
    Outcome outcome;
  } cases[] = {
      {"TOZCONFIG with a semicolon", {"TOZCONFIG=/nonexistent;" + help_}, Outcome::kCode64},
      {"TOZCONFIG with a colon", {"TOZCONFIG=/nonexistent:" + help_}, Outcome::kCode64},
      {"PATH split at a semicolon", {"PATH=/nonexistent;xy;" + help_}, Outcome::kFound},
      {"PATH split at a colon", {"PATH=/nonexistent:xy:" + help_}, Outcome::kFound},
      // A single letter and a colon at the start of an entry name a drive.
      {"a colon after one letter", {"PATH=/nonexistent:x:" + help_}, Outcome::kCode68},
      {"a component that begins with a blank", {"TOZCONFIG=/tmp/ x"}, Outcome::kCode64},
      {"a wildcard in a directory", {"TOZCONFIG=/tm?", "PATH=*:" + help_}, Outcome::kFound},
      {"DEL and bytes above 7Fh", {"TOZCONFIG=/no\x7f\xff\x80", "PATH=" + help_}, Outcome::kFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Expect(c.environment, c.outcome);
  }
}

// A directory that exists on the host is reached through its short name,
// whatever characters its host name holds: the forbidden ones only fail in
// a name that exists nowhere. Only the blanks at the ends of TOZCONFIG are
// removed first; PATH entries are split at ";" and ":" before anything else.
TEST_F(HostileEnvironmentTest, ExistingDirectoriesWithOddNames) {
  const struct {
    const char* name;
    std::string directory;
    bool viaPath;  // also usable as a PATH entry
    Outcome outcome;
  } cases[] = {
      {"a blank inside", "my docs", true, Outcome::kFound},
      {"forbidden characters", "a+b,c=d[e]f|g<h>", true, Outcome::kFound},
      {"a double quote", "q\"uote", true, Outcome::kFound},
      {"a semicolon", "a;b", false, Outcome::kFound},
      {"a colon", "a:b", false, Outcome::kFound},
      {"control bytes and an escape sequence", "\x01\x1b[2J", true, Outcome::kFound},
      {"bytes above 7Fh and UTF-8", "\xff\xfe \u65e5\u672c", true, Outcome::kFound},
      {"a hidden directory", ".hidden", true, Outcome::kFound},
      {"more full stops", "x.y.z", true, Outcome::kFound},
      {"a leading blank", " lead", false, Outcome::kFound},
      {"a trailing blank, removed from TOZCONFIG", "trail ", false, Outcome::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_.Write("odd/" + c.directory + "/toz64.doc", "from the search path\r\n");
    const std::string directory = temp_.path() + "/odd/" + c.directory;
    Expect({"TOZCONFIG=" + directory}, c.outcome);
    if (c.viaPath) {
      Expect({"PATH=/nonexistent:" + directory}, c.outcome);
    }
  }
}

TEST_F(HostileEnvironmentTest, FileInTheCurrentDirectoryNeverLooksAtThem) {
  Expect({"TOZCONFIG=" + std::string(k100Kb, '\x01'), "PATH=\"|<>"}, Outcome::kFound, true);
}

// TOZPAGELENGTH of 100 KB: only 128 bytes are read, counted from the first
// that is not blank, and a number that overflows is code 6 before the menu.
TEST(HostilePageLengthTest, HugeValues) {
  TempDir work;
  work.Write("toz64.doc", "l1\r\nl2\r\nl3\r\n");
  const std::string pageOf1 = "l1\r\n" + More("c") + "l2\r\nl3\r\n" + kPause + kQuit;
  const std::string pageOf23 = "l1\r\nl2\r\nl3\r\n" + kPause + kQuit;
  const struct {
    const char* name;
    std::string value;
    std::string output;  // the whole output
  } cases[] = {
      {"blanks, then 1", std::string(k100Kb, ' ') + "1", kMenu + "2\r\n" + pageOf1},
      {"nines", std::string(k100Kb, '9'), kMenu + "2\r\n" + pageOf23},
      {"negative nines", '-' + std::string(k100Kb, '9'), kMenu + "2\r\n" + pageOf23},
      {"control bytes", std::string(k100Kb, '\x01'), kMenu + "2\r\n" + pageOf23},
      {"a huge exponent", "1e" + std::string(k100Kb, '9'), ErrorRow(6)},
      {"a huge hexadecimal number", "&H" + std::string(k100Kb, 'F'), ErrorRow(6)},
      {"a huge octal number", "&O" + std::string(k100Kb, '7'), ErrorRow(6)},
      {"a 1 after the first 128 bytes",
       std::string(127, ' ') + "&H" + std::string(k100Kb, '0') + "1", kMenu + "2\r\n" + pageOf23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::RedirectedOptions options =
        Redirected(work.path(), "2ccq", {"TOZPAGELENGTH=" + c.value});
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.termSignal;
    EXPECT_EQ(result.output, c.output);
  }
}

}  // namespace
}  // namespace toz::hostile
