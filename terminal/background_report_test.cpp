#include "terminal/background_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "testing/asked_terminal.h"

namespace toz {
namespace {

using testing::AskedTerminal;

using namespace std::chrono_literals;

TEST(BackgroundReportTest, ParsesTheColour) {
  const struct {
    const char* text;
    std::optional<unsigned> rgb;
  } cases[] = {
      {"rgb:ffff/ffff/ffff", 0xFFFFFF},
      {"rgb:fdfd/f6f6/e3e3", 0xFDF6E3},
      {"rgb:1e1e/1e1e/1e1e", 0x1E1E1E},
      {"rgb:0000/0000/0000", 0x000000},
      {"rgb:FDFD/F6F6/E3E3", 0xFDF6E3},
      {"rgb:f/0/8", 0xFF0088},
      {"rgb:ff/00/80", 0xFF0080},
      {"rgb:fff/000/800", 0xFF0080},
      {"rgb:8000/0/1", 0x800011},
      {"rgb:ffff/ffff", std::nullopt},
      {"rgb:ffff/ffff/ffff/ffff", std::nullopt},
      {"rgb:fffff/0/0", std::nullopt},
      {"rgb:gg/00/00", std::nullopt},
      {"rgb://", std::nullopt},
      {"rgba:ffff/ffff/ffff/ffff", std::nullopt},
      {"?", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBackgroundColor(c.text), c.rgb);
  }
}

TEST(BackgroundReportTest, TakesTheAnswerOutOfTheKeysWhole) {
  const struct {
    const char* name;
    std::string bytes;
    bool found;
    std::optional<unsigned> rgb;
    std::string left;
  } cases[] = {
      {"ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\", true, 0xFFFFFF, ""},
      {"ended by BEL", "\x1b]11;rgb:1e1e/1e1e/1e1e\a", true, 0x1E1E1E, ""},
      {"among keys", "a\x1b[A\x1b]11;rgb:0/0/0\x1b\\b", true, 0, "a\x1b[Ab"},
      {"malformed", "1\x1b]11;rgb:1;2;3\x1b\\2", true, std::nullopt, "12"},
      {"cut short by a key", "\x1b]11;rgb:ff\x1b[Bq", true, std::nullopt, "\x1b[Bq"},
      {"cut short by the report", "q\x1b]11;rgb:ffff/ff", true, std::nullopt, "q"},
      {"its ST cut short by the report", "\x1b]11;rgb:ffff/ffff/ffff\x1b", true, 0xFFFFFF, ""},
      {"none", "q\x1b]10;rgb:0/0/0\a", false, std::nullopt, "q\x1b]10;rgb:0/0/0\a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    const BackgroundAnswer answer = TakeBackgroundAnswer(bytes);
    EXPECT_EQ(answer.found, c.found);
    EXPECT_EQ(answer.color, c.rgb);
    EXPECT_EQ(bytes, c.left);
  }
}

// The start-up question to `terminal`, which is to answer within 5 s.
StartUpAnswers Ask(const AskedTerminal& terminal, bool askBackground, std::string& typedAhead) {
  return AskCursorAndBackground(terminal.fromTerminal[0], terminal.toTerminal[1], askBackground, 5s,
                                typedAhead);
}

TEST(BackgroundReportTest, AskedWithTheCursorPosition) {
  AskedTerminal terminal;
  terminal.Type("x\x1b]11;rgb:fdfd/f6f6/e3e3\x1b\\y\x1b[4;5Rz");
  std::string typedAhead;
  const StartUpAnswers answers = Ask(terminal, true, typedAhead);
  EXPECT_EQ(terminal.Asked(), "\x1b]11;?\x1b\\\x1b[6n");
  ASSERT_TRUE(answers.cursor);
  EXPECT_EQ(answers.cursor->row, 4);
  EXPECT_EQ(answers.cursor->column, 5);
  EXPECT_EQ(answers.background, 0xFDF6E3u);
  EXPECT_EQ(typedAhead, "xyz");
}

// A terminal that does not take the question answers only the report; an
// answer after the report is no answer, and stays for the key decoder,
// which drops it.
TEST(BackgroundReportTest, OnlyAnAnswerBeforeTheReportCounts) {
  const struct {
    const char* name;
    bool ask;
    std::string answer;
    const char* asked;
    std::optional<unsigned> background;
    std::string typedAhead;
  } cases[] = {
      {"not asked", false, "\x1b[1;1R", "\x1b[6n", std::nullopt, ""},
      {"not answered", true, "q\x1b[1;1R", "\x1b]11;?\x1b\\\x1b[6n", std::nullopt, "q"},
      {"answered late", true, "\x1b[1;1R\x1b]11;rgb:0/0/0\a", "\x1b]11;?\x1b\\\x1b[6n",
       std::nullopt, "\x1b]11;rgb:0/0/0\a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AskedTerminal terminal;
    terminal.Type(c.answer);
    std::string typedAhead;
    const StartUpAnswers answers = Ask(terminal, c.ask, typedAhead);
    EXPECT_EQ(terminal.Asked(), c.asked);
    EXPECT_TRUE(answers.cursor);
    EXPECT_EQ(answers.background, c.background);
    EXPECT_EQ(typedAhead, c.typedAhead);
  }
}

// The keys `bytes` give when they arrive in two reads split at `at`, with
// no pause between them.
std::vector<std::string> KeysSplitAt(const std::string& bytes, std::size_t at) {
  KeyDecoder decoder(InputCodeset::kUtf8);
  std::vector<std::string> keys;
  for (const std::string& piece : {bytes.substr(0, at), bytes.substr(at)}) {
    decoder.Feed(piece);
    while (auto key = decoder.Next()) {
      keys.push_back(*key);
    }
  }
  return keys;
}

// The keys `bytes` give when each byte arrives in a read of its own.
std::vector<std::string> KeysByteByByte(const std::string& bytes) {
  KeyDecoder decoder(InputCodeset::kUtf8);
  std::vector<std::string> keys;
  for (const char byte : bytes) {
    decoder.Feed(std::string(1, byte));
    while (auto key = decoder.Next()) {
      keys.push_back(*key);
    }
  }
  return keys;
}

// An answer that comes after the report reaches the keyboard: however it is
// split, and malformed too, none of its bytes is a key, and the key after it
// still is.
TEST(BackgroundReportTest, ALateAnswerIsNoKeyAtAnySplit) {
  const std::string answers[] = {
      "\x1b]11;rgb:ffff/ffff/ffff\x1b\\",
      "\x1b]11;rgb:fdfd/f6f6/e3e3\a",
      "\x1b]11;rgb:1;2;3?q/y\x1b\\",
  };
  for (const std::string& answer : answers) {
    const std::string bytes = answer + "q";
    EXPECT_EQ(KeysByteByByte(bytes), std::vector<std::string>{"q"}) << answer.substr(1);
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
      SCOPED_TRACE(answer.substr(1) + " split at " + std::to_string(at));
      EXPECT_EQ(KeysSplitAt(bytes, at), std::vector<std::string>{"q"});
    }
  }
}

}  // namespace
}  // namespace toz
