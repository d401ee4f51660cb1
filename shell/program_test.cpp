#include "shell/program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/check.h"
#include "shell/environment_snapshot.h"
#include "shell/report_location.h"
#include "testing/fakes.h"

namespace toz {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using fakes::CallLog;
using fakes::RecordingScreen;
using fakes::ScriptedKeyboard;

class FakeReportWriter : public ReportWriter {
 public:
  explicit FakeReportWriter(CallLog& log) : log_(log) {}
  void Write(std::string_view bytes) override {
    log_.push_back("write " + std::string(bytes));
    written += bytes;
  }
  bool ConsoleIsTerminal() const override { return terminal; }
  void Pause() override { log_.push_back("pause"); }
  void DiscardWaitingKeys() override { log_.push_back("discard"); }
  bool terminal = false;
  std::string written;

 private:
  CallLog& log_;
};

std::string Location(const SourceLocation& where) {
  const LocationText text = FormatLocation(where);
  return {text.data(), text.size()};
}

// The display is given back before the report's first row, which so comes
// below the screen's output, and the keyboard after its last.
::testing::AssertionResult GivenBackBeforeTheReport(const CallLog& log) {
  const auto display = std::find(log.begin(), log.end(), "give back display");
  const auto write = std::find_if(
      log.begin(), log.end(), [](const std::string& call) { return call.starts_with("write "); });
  if (display == log.end() || write == log.end() || display > write) {
    return ::testing::AssertionFailure() << "display not given back before the report";
  }
  if (log.back() != "give back") {
    return ::testing::AssertionFailure() << "keyboard not given back after the report";
  }
  return ::testing::AssertionSuccess();
}

class ProgramTest : public ::testing::Test {
 protected:
  // Runs the program with `menu` as the topic menu; returns the exit status.
  int Run(TopicMenu menu = [](HelpServices&, HelpState&) {}) {
    program_.emplace(ProgramServices{screen_, keyboard_, fileSystem_, textInput_, environment_,
                                     report_, [this] { log_.push_back("give back display"); },
                                     [this] { log_.push_back("give back"); }},
                     std::move(menu));
    return program_->Run();
  }
  const Program& program() const { return *program_; }

  CallLog log_;
  RecordingScreen screen_{log_};
  // A terminal: no key waiting once the keys are taken.
  ScriptedKeyboard keyboard_{{}, false};
  fakes::FakeFileSystem fileSystem_;
  fakes::FakeTextInput textInput_{log_};
  EnvironmentSnapshot environment_{{}};
  FakeReportWriter report_{log_};
  std::optional<Program> program_;
};

TEST_F(ProgramTest, QuitDrainsTheKeysAndSaysGoodbyeInWhite) {
  keyboard_ = ScriptedKeyboard({"x", std::string("\0H", 2), "y"}, false);
  EXPECT_EQ(Run([](HelpServices& services, HelpState&) { services.screen.SetColor(15, 0); }), 0);
  EXPECT_EQ(screen_.transcript(), "{15}{7}Exiting to system..\n");
  EXPECT_EQ(keyboard_.polls(), 4);
  EXPECT_THAT(log_, ElementsAre("close", "flush", "give back"));
  EXPECT_EQ(report_.written, "");
}

// The end of redirected input ends the program at once, in the exit drain or
// at a prompt: no farewell row, status 0, files closed, console given back.
TEST_F(ProgramTest, EndOfRedirectedInputInTheDrain) {
  keyboard_ = ScriptedKeyboard({"a", "b"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screen_.transcript(), "{7}");
  EXPECT_THAT(log_, ElementsAre("close", "flush", "give back"));
}

TEST_F(ProgramTest, EndOfRedirectedInputAtAPrompt) {
  keyboard_ = ScriptedKeyboard();
  bool returned = false;
  EXPECT_EQ(Run([&](HelpServices& services, HelpState&) {
              services.screen.Print("Choice? ");
              services.keyboard.PollKey();
              returned = true;
            }),
            0);
  EXPECT_FALSE(returned);
  EXPECT_EQ(screen_.transcript(), "Choice? ");
  EXPECT_THAT(log_, ElementsAre("close", "flush", "give back"));
}

TEST(ProgramStartUpTest, PageLengthFromTheEnvironment) {
  const struct {
    std::vector<std::string> environment;
    int pageLength;
  } cases[] = {
      {{}, 23},
      {{"TOZPAGELENGTH="}, 23},
      {{"TOZPAGELENGTH=40"}, 40},
      {{"TOZPAGELENGTH=50.9"}, 50},
      {{"TOZPAGELENGTH=abc"}, 23},
      {{"TOZPAGELENGTHS=40"}, 23},
      {{"tozpagelength=40"}, 23},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.environment.empty() ? "unset" : row.environment[0]);
    CallLog log;
    RecordingScreen screen(log);
    ScriptedKeyboard keyboard({}, false);
    fakes::FakeFileSystem fileSystem;
    fakes::FakeTextInput textInput(log);
    const EnvironmentSnapshot environment(row.environment);
    FakeReportWriter report(log);
    int seen = -1;
    Program program(ProgramServices{screen, keyboard, fileSystem, textInput, environment, report,
                                    nullptr, nullptr},
                    [&](HelpServices&, HelpState& state) { seen = state.pageLength; });
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(seen, row.pageLength);
  }
}

// A page-length text that cannot be read goes to the trap before the menu.
TEST_F(ProgramTest, StartUpFailureNeverShowsTheMenu) {
  for (const auto& [text, row] : {std::pair{"1e309", "Help utility error 6 \n"},
                                  std::pair{"40.5%", "Help utility error 13 \n"}}) {
    SCOPED_TRACE(text);
    environment_ = EnvironmentSnapshot({std::string("TOZPAGELENGTH=") + text});
    screen_ = RecordingScreen(log_);
    bool menuShown = false;
    EXPECT_EQ(Run([&](HelpServices&, HelpState&) { menuShown = true; }), 0);
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(screen_.transcript(), std::string("{15}") + row + "{7}Exiting to system..\n");
    EXPECT_EQ(program().helpState().pageLength, 23);
  }
}

// The error row starts a row of its own: one line end first when the output
// position is past column 1, none at column 1.
TEST_F(ProgramTest, ErrorRowStartsAtColumnOne) {
  for (const std::string printed : {"", "half a line"}) {
    SCOPED_TRACE("printed \"" + printed + "\"");
    screen_ = RecordingScreen(log_);
    EXPECT_EQ(Run([&](HelpServices& services, HelpState&) {
                services.screen.PrintLine("row");
                services.screen.Print(printed);
                Raise(ErrorCode::kFileNotFound);
              }),
              0);
    const std::string lineEnd = printed.empty() ? "" : "\n";
    EXPECT_EQ(screen_.transcript(),
              "row\n" + printed + lineEnd + "{15}Help utility error 53 \n{7}Exiting to system..\n");
  }
}

// The trap is armed before the first failure, handling while it prints the
// error row, and armed again after the resume: a second failure (code 25,
// in the named screen call, once) after the menu's (code 76) is reported
// when it breaks the error row, and trapped again in the closing steps.
TEST_F(ProgramTest, TrapStatesDecideWhereASecondFailureGoes) {
  const std::string menuRow = "{15}Help utility error 76 \n";
  const std::string farewell = "{7}Exiting to system..\n";
  const std::string report = "\r\nDevice fault in module RAZIZIZ  at address ";
  const struct {
    std::string failingCall;
    int status;
    std::string transcript;
    std::string written;
  } cases[] = {
      {"none", 0, menuRow + farewell, ""},
      {"Print", 255, "{15}", report},
      {"PrintNumber", 255, "{15}Help utility error", report},
      {"PrintLine", 0, menuRow + "{7}{15}Help utility error 25 \n" + farewell, ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.failingCall);
    screen_ = RecordingScreen(log_);
    report_.written.clear();
    bool failed = false;
    screen_.beforeCall = [&](std::string_view call) {
      if (call == row.failingCall && !failed) {
        failed = true;
        Raise(ErrorCode::kDeviceFault);
      }
    };
    EXPECT_EQ(Run([](HelpServices&, HelpState&) { Raise(ErrorCode::kPathNotFound); }), row.status);
    EXPECT_EQ(screen_.transcript(), row.transcript);
    EXPECT_EQ(report_.written.substr(0, row.written.size()), row.written);
  }
}

// After a resume the trap is armed again: a failure in the closing steps
// prints a new error row and the closing steps start over.
TEST_F(ProgramTest, FailureInTheClosingStepsStartsThemOver) {
  keyboard_ = ScriptedKeyboard({"k"}, false);
  keyboard_.beforePoll = [&] {
    if (keyboard_.polls() == 1) {
      Raise(ErrorCode::kDeviceIoError);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screen_.transcript(), "{7}{15}Help utility error 57 \n{7}Exiting to system..\n");
  EXPECT_EQ(keyboard_.polls(), 3);
}

// A help file that fails in the middle: the rows already printed stay, the
// error row follows them, and the file is closed by the end of the program,
// not before.
TEST_F(ProgramTest, HelpFileFailingMidwayKeepsItsRowsAboveTheErrorRow) {
  keyboard_ = ScriptedKeyboard({"2"}, false);
  fileSystem_.AddFile("toz64.doc");
  textInput_.AddFile("toz64.doc", fakes::NumberedLines(10));
  textInput_.FailAfter("toz64.doc", 3, ErrorCode::kDeviceIoError);
  EXPECT_EQ(Run(ShowTopicMenu), 0);
  const std::string& shown = screen_.transcript();
  const std::string end =
      "|2\n{14}line 1\n{14}line 2\n{14}line 3\n{14}"
      "{15}Help utility error 57 \n{7}Exiting to system..\n";
  ASSERT_GE(shown.size(), end.size());
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
  EXPECT_THAT(log_, ElementsAre("close", "open toz64.doc", "close", "flush", "give back"));
}

// Running out of memory is a failure like any other, code 14.
TEST_F(ProgramTest, OutOfMemoryGoesToTheTrap) {
  EXPECT_EQ(Run([](HelpServices&, HelpState&) { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(screen_.transcript(), "{15}Help utility error 14 \n{7}Exiting to system..\n");
}

// A failure while the trap handles one: the failure report, straight to
// standard output after the screen's buffer, then the end with status 255.
TEST_F(ProgramTest, FailureWhileHandlingEndsWithTheReport) {
  SourceLocation where;
  screen_.beforeCall = [&](std::string_view call) {
    if (call == "Print") {
      where = SourceLocation::current();
      throw Failure(ErrorCode::kDeviceFault, where);
    }
  };
  EXPECT_EQ(Run([](HelpServices&, HelpState&) { Raise(ErrorCode::kFileNotFound); }), 255);
  const std::string row =
      "\r\nDevice fault in module RAZIZIZ  at address " + Location(where) + "\r\n";
  EXPECT_EQ(report_.written, row);
  EXPECT_THAT(screen_.transcript(), Not(HasSubstr("Exiting to system..")));
  EXPECT_THAT(log_, ElementsAre("flush", "give back display", "write " + row, "close", "flush",
                                "give back"));
}

// A file that fails to close at the end is reported, not trapped; at the
// terminal the report asks for a key, pauses and throws the keys away.
TEST_F(ProgramTest, CloseFailureAtTheEndIsReported) {
  const SourceLocation where = SourceLocation::current();
  textInput_.closeFailure.emplace(ErrorCode::kDeviceIoError, where);
  report_.terminal = true;
  EXPECT_EQ(Run(), 255);
  const std::string row =
      "\r\nDevice I/O error in module RAZIZIZ  at address " + Location(where) + "\r\n";
  EXPECT_EQ(report_.written, row + "\r\nPress any key to return to system\r\n");
  EXPECT_EQ(screen_.transcript(), "{7}Exiting to system..\n");
  EXPECT_THAT(log_, ElementsAre("close", "flush", "give back display", "write " + row, "close",
                                "write \r\nPress any key to return to system", "pause", "discard",
                                "write \r\n", "flush", "give back"));
}

TEST_F(ProgramTest, OutOfMemoryWhileHandlingIsReported) {
  screen_.beforeCall = [](std::string_view call) {
    if (call == "PrintNumber") {
      throw std::bad_alloc();
    }
  };
  EXPECT_EQ(Run([](HelpServices&, HelpState&) { Raise(ErrorCode::kFileNotFound); }), 255);
  EXPECT_THAT(report_.written, HasSubstr("\r\nOut of string space in module RAZIZIZ  at address "));
  // Where the memory ran out is not known: the report names no place, not
  // the place that caught it.
  EXPECT_EQ(report_.written, "\r\nOut of string space in module RAZIZIZ  at address 0000:0000\r\n");
  EXPECT_TRUE(GivenBackBeforeTheReport(log_));
}

// Anything that is not a failure of the program's own is an internal fault:
// reported without a code, and the console is still given back.
TEST_F(ProgramTest, InternalFaultIsReported) {
  EXPECT_EQ(Run([](HelpServices&, HelpState&) { throw std::logic_error("bug"); }), 255);
  EXPECT_THAT(report_.written, HasSubstr("\r\nUnprintable error in module RAZIZIZ  at address "));
  EXPECT_EQ(report_.written, "\r\nUnprintable error in module RAZIZIZ  at address 0000:0000\r\n");
  EXPECT_EQ(screen_.transcript(), "");
  EXPECT_TRUE(GivenBackBeforeTheReport(log_));
}

// A broken check is not given to the trap, wherever it breaks: the report
// names the check's own file and line, and the console is given back.
TEST_F(ProgramTest, BrokenCheckReportsItsPlace) {
  const bool never = false;
  int checkLine = 0;
  for (const std::string where : {"menu", "drain"}) {
    SCOPED_TRACE(where);
    log_.clear();
    report_.written.clear();
    screen_ = RecordingScreen(log_);
    keyboard_.beforePoll = [&] {
      if (where == "drain") {
        checkLine = __LINE__ + 1;
        TOZ_CHECK(never);
      }
    };
    // Outside the EXPECT_EQ: a place inside a macro's arguments is the
    // macro's first line.
    auto menu = [&](HelpServices&, HelpState&) {
      if (where == "menu") {
        checkLine = __LINE__ + 1;
        TOZ_CHECK(never);
      }
    };
    EXPECT_EQ(Run(menu), 255);
    char place[10];
    std::snprintf(place, sizeof place, "%04X:%04X",
                  static_cast<unsigned>(SourceFileNumber("program_test.cpp")),
                  static_cast<unsigned>(checkLine));
    EXPECT_EQ(report_.written,
              std::string("\r\nUnprintable error in module RAZIZIZ  at address ") + place + "\r\n");
    EXPECT_THAT(screen_.transcript(), Not(HasSubstr("Help utility error")));
    EXPECT_TRUE(GivenBackBeforeTheReport(log_));
  }
}

// A failure before any program runs (the console's take-over) is written as
// the failure report row of what was thrown, with status 255.
TEST(ReportFailureBeforeRunTest, WritesTheRowOfWhatWasThrown) {
  const SourceLocation where = SourceLocation::current();
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string row;
  } cases[] = {
      {"no memory", [] { throw std::bad_alloc(); },
       "\r\nOut of string space in module RAZIZIZ  at address 0000:0000\r\n"},
      {"a failure", [&] { throw Failure(ErrorCode::kDeviceFault, where); },
       "\r\nDevice fault in module RAZIZIZ  at address " + Location(where) + "\r\n"},
      {"anything else", [] { throw std::logic_error("bug"); },
       "\r\nUnprintable error in module RAZIZIZ  at address 0000:0000\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    int status = 0;
    try {
      c.fail();
    } catch (...) {
      status = ReportFailureBeforeRun(fileno(file));
    }
    EXPECT_EQ(status, 255);
    std::rewind(file);
    std::string written(256, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written, c.row);
  }
}

}  // namespace
}  // namespace toz
