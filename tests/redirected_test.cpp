// The whole program with standard input and output redirected: its answers
// from a pipe, its text compared byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/program_texts.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"
#include "tests/launcher.h"

namespace toz {
namespace {

using testing::RedirectedResult;
using testing::RunRedirected;
using testing::TempDir;

using testing::kCommandSummary;
using testing::kMenu;
using testing::kPause;
using testing::kQuit;
using testing::More;

// Lines "line N" for N in first..last, each followed by `end`.
std::string Lines(int first, int last, const std::string& end = "\r\n") {
  // A range with `last` below `first` gives no text: Lines(1, 0) is the empty help file.
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += "line " + std::to_string(i) + end;
  }
  return text;
}

class RedirectedTest : public ::testing::Test {
 protected:
  // Runs the program in `work_` as the current directory, with no search
  // path but what `environment` sets.
  RedirectedResult Run(const std::string& input, std::vector<std::string> environment = {}) {
    RedirectedResult result = RunRedirected(tests::Redirected(work_, input, environment));
    // Checked for every run: one that ends with an error row must return status 0 too. A mismatch
    // does not stop the test, so the output is still compared.
    EXPECT_EQ(result.exitStatus, 0);
    return result;
  }

  // Must stay above `work_`, whose initializer already calls MakeDir on it.
  TempDir temp_;
  std::string work_ = temp_.MakeDir("work");
};

TEST_F(RedirectedTest, MenuAndQuit) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  // The length 7 keeps the NUL that ends the dropped keys. kQuit takes in the menu it answers, so
  // kMenu stands only for earlier rounds: in "1xq", 1 answers the first menu, x the pause and q
  // the second menu.
  const Case cases[] = {
      {"empty input ends at the first prompt", "", kMenu},
      {"q", "q", kQuit},
      {"Q answers as q; the line end is drained", "Q\r\n", kQuit},
      {"dropped keys before the answer", std::string("b0\r\n\x1bZ\0", 7) + "q", kQuit},
      {"keys after q are drained", "q123", kQuit},
      {"topic 1 with its pause, then the menu again", "1xq",
       kMenu + "1\r\n" + kCommandSummary + kPause + kQuit},
      {"input ending at the pause", "1",
       kMenu + "1\r\n" + kCommandSummary + "Press any key to continue:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.input).output, c.output);
  }
}

TEST_F(RedirectedTest, PagesAHelpFileInTheCurrentDirectory) {
  struct Case {
    const char* name;
    int lines;
    const char* pageLength;  // TOZPAGELENGTH, or nullptr
    std::string input;
    std::string shown;  // between the menu's echo and the menu again
  };
  const Case cases[] = {
      {"y", 30, nullptr, "2ykq", Lines(1, 23) + More("y") + Lines(24, 30) + kPause},
      {"c", 60, nullptr, "2ckq", Lines(1, 23) + More("c") + Lines(24, 60) + kPause},
      {"n", 30, nullptr, "2nkq", Lines(1, 23) + More("n") + kPause},
      {"dropped keys at More", 30, nullptr, "2x\r\nYkq",
       Lines(1, 23) + More("y") + Lines(24, 30) + kPause},
      {"exactly 23 lines", 23, nullptr, "2ckq", Lines(1, 23) + More("c") + kPause},
      {"TOZPAGELENGTH=1", 3, "1", "2yyykq",
       Lines(1, 1) + More("y") + Lines(2, 2) + More("y") + Lines(3, 3) + More("y") + kPause},
      {"an empty file", 0, nullptr, "2kq", kPause},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    temp_.Write("work/toz64.doc", Lines(1, c.lines));
    std::vector<std::string> environment;
    if (c.pageLength != nullptr) {
      environment.push_back(std::string("TOZPAGELENGTH=") + c.pageLength);
    }
    EXPECT_EQ(Run(c.input, environment).output, kMenu + "2\r\n" + c.shown + kQuit);
  }
}

TEST_F(RedirectedTest, LfOnlyFileIsOneLineWithoutPrompts) {
  // The 30 LFs would fill more than one page of 23 if each ended a line, yet no prompt may come:
  // only CR LF ends a line here.
  temp_.Write("work/toz64.doc", Lines(1, 30, "\n"));
  // One line holding every LF; each LF goes out as CR LF, then the line end.
  EXPECT_EQ(Run("2kq").output, kMenu + "2\r\n" + Lines(1, 30) + "\r\n" + kPause + kQuit);
}

TEST_F(RedirectedTest, OverlongLineEndsTheProgramWithCode5) {
  // The line before the overlong one is still shown. After the error row neither "last" nor a menu
  // comes, so k and q answer nothing.
  temp_.Write("work/toz64.doc", "first\r\n" + std::string(40000, 'x') + "\r\nlast\r\n");
  EXPECT_EQ(Run("2kq").output, kMenu + "2\r\nfirst\r\nHelp utility error 5 \r\n");
}

TEST_F(RedirectedTest, MissingFileDialogue) {
  // The x is no answer at More and leaves no echo; c leads straight back to the menu, with no
  // pause between.
  EXPECT_EQ(Run("3xcq").output, kMenu +
                                    "3\r\nHelpfile \"tozform.doc\" not found.\r\n"
                                    "Set environment path variable to point at TOZ files.\r\n" +
                                    More("c") + kQuit);
}

TEST_F(RedirectedTest, SameTopicTwice) {
  temp_.Write("work/error.doc", "one\r\ntwo\r\n");
  // The second view must begin at "one" again, not where the first ended.
  const std::string view = "5\r\none\r\ntwo\r\n" + kPause;
  EXPECT_EQ(Run("5k5kq").output, kMenu + view + kMenu + view + kQuit);
}

TEST_F(RedirectedTest, TopicAViewsDisclam2) {
  // Present so that taking the wrong one of the two similar names would show in the output.
  temp_.Write("work/disclaim.doc", "wrong file\r\n");
  temp_.Write("work/disclam2.doc", "shareware\r\n");
  EXPECT_EQ(Run("Akq").output, kMenu + "a\r\nshareware\r\n" + kPause + kQuit);
}

TEST_F(RedirectedTest, FindsTheFileThroughTozconfigAndPath) {
  const std::string config = temp_.MakeDir("config dir");
  temp_.Write("config dir/TOZFORM.DOC", "from config\r\n");
  const std::string local = temp_.MakeDir("home/.local/share/toz");
  temp_.Write("home/.local/share/toz/toz64.doc", "from path\r\n");
  const std::string path = "/nonexistent/bin:" + temp_.path() + "/home/bin:" + local;
  // The blanks around the TOZCONFIG value are dropped while the one inside "config dir" counts,
  // and tozform.doc is found under its upper-case name. That directory has no toz64.doc, so the
  // search goes on to PATH.
  const RedirectedResult result = Run("3k2kq", {"TOZCONFIG=  " + config + "  ", "PATH=" + path});
  EXPECT_EQ(result.output, kMenu + "3\r\nfrom config\r\n" + kPause + kMenu + "2\r\nfrom path\r\n" +
                               kPause + kQuit);
}

TEST_F(RedirectedTest, BadSearchEntriesEndTheProgramBeforeALaterFind) {
  temp_.Write("help/toz64.doc", "never shown\r\n");
  const std::string help = temp_.path() + "/help";
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* code;
  };
  // Each list also names `help`, which holds the file, so passing over the bad entry would show
  // its text. In the last case the semicolon does not divide TOZCONFIG; if it did, the second half
  // would find the file.
  const Case cases[] = {
      {"quotes with blanks outside them", {"PATH=/nonexistent: \"" + help + "\" ;" + help}, "64"},
      {"an entry of one quote", {"PATH=\";" + help}, "64"},
      {"a drive that is not there", {"PATH=D:\\TOZ;" + help}, "68"},
      {"TOZCONFIG with a semicolon", {"TOZCONFIG=/nonexistent;" + help, "PATH=" + help}, "64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run("2kq", c.environment).output,
              kMenu + "2\r\nHelp utility error " + c.code + " \r\n");
  }
}

// A pair of quotes with nothing between them counts as an empty entry, unlike the single quote
// that ends the program with code 64.
TEST_F(RedirectedTest, TozconfigOfBlanksAloneLooksInTheRoot) {
  // The root holds no toz64.doc, so the file is not found; the empty PATH
  // entries around it are passed over.
  EXPECT_EQ(Run("2nq", {"TOZCONFIG=   ", "PATH=;\"\";:"}).output,
            kMenu +
                "2\r\nHelpfile \"toz64.doc\" not found.\r\n"
                "Set environment path variable to point at TOZ files.\r\n" +
                More("n") + kQuit);
}

// Input that stays open after the q, as from `(echo q; cat) | tozhelp`:
// the drain takes the keys that have arrived and does not wait for more, so
// the farewell row is written and the program ends.
TEST_F(RedirectedTest, QuitWithInputThatStaysOpenEndsAtOnce) {
  for (const std::string keys : {"q", "q\r\n123"}) {
    SCOPED_TRACE(keys);
    hostile::Pipe input;
    hostile::Pipe output;
    hostile::Child child(input.read, output.write, work_, tests::CleanEnvironment());
    input.CloseRead();
    output.CloseWrite();
    ASSERT_EQ(write(input.write, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::string received;
    EXPECT_TRUE(hostile::ReadToEnd(output.read, received, std::chrono::seconds(1)));
    ASSERT_TRUE(child.Wait(std::chrono::seconds(1)));
    EXPECT_EQ(child.ExitStatus(), 0);
    EXPECT_EQ(received, kQuit + "Exiting to system..\r\n");
  }
}

}  // namespace
}  // namespace toz
