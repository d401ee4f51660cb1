// A help file name that is not an ordinary file: a FIFO without a writer, a
// device, a socket, a directory, symbolic links to them or to nothing. Only
// ordinary files match, so each is missing to the locator: the not-found
// dialogue, or the next candidate when there is one. Nothing is opened, so
// nothing hangs. Then ordinary files that fail to open or to read.
//
// A file removed between the lookup and the open cannot be timed from
// outside the program without hooking its calls; it is not tried here.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/redirected_run.h"
#include "testing/temp_dir.h"
#include "tests/hostile_support.h"

namespace toz::hostile {
namespace {

using testing::PtySession;
using testing::TempDir;

// Makes something at `path`; false when this machine does not allow it.
using Maker = std::function<bool(const std::string& path)>;

bool MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path) {
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const bool made = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return made;
}

Maker LinkTo(const std::string& target) {
  return [target](const std::string& path) { return symlink(target.c_str(), path.c_str()) == 0; };
}

struct Kind {
  const char* name;
  const char* fileName;  // as it stands in the current directory
  Maker make;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"a FIFO without a writer", "toz64.doc",
       [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"a character device", "toz64.doc",
       [](const std::string& path) {
         return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;  // as /dev/zero
       }},
      {"a link to /dev/zero", "toz64.doc", LinkTo("/dev/zero")},
      {"a link to /dev/null", "toz64.doc", LinkTo("/dev/null")},
      {"a link to /dev/tty", "toz64.doc", LinkTo("/dev/tty")},
      {"a socket", "toz64.doc", MakeSocket},
      {"a directory", "toz64.doc",
       [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
      {"a directory in upper case", "TOZ64.DOC",
       [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
      {"a dangling link", "toz64.doc", LinkTo("nowhere/toz64.doc")},
      {"a link to itself", "toz64.doc", LinkTo("toz64.doc")},
      {"a link to a FIFO", "toz64.doc",
       [](const std::string& path) {
         return mkfifo((path + ".fifo").c_str(), 0644) == 0 && LinkTo("toz64.doc.fifo")(path);
       }},
      {"a link to a directory", "toz64.doc", LinkTo("/")},
  };
  return kinds;
}

TEST(HostileFileKindTest, OnlyOrdinaryFilesMatch) {
  for (const Kind& kind : Kinds()) {
    for (const bool laterCandidate : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (laterCandidate ? ", a real file in TOZCONFIG" : ""));
      TempDir temp;
      const std::string work = temp.MakeDir("work");
      if (!kind.make(work + "/" + kind.fileName)) {
        GTEST_LOG_(INFO) << kind.name << ": cannot be made here (" << std::strerror(errno) << ")";
        continue;
      }
      std::vector<std::string> environment;
      std::string shown = NotFoundDialogue("toz64.doc") + More("c") + kQuit;
      if (laterCandidate) {
        temp.Write("config/toz64.doc", "the real file\r\n");
        environment.push_back("TOZCONFIG=" + temp.path() + "/config");
        shown = "the real file\r\n" + kPause + kQuit;
      }
      const testing::RedirectedOptions options = Redirected(work, "2ckq", environment);
      const testing::RedirectedResult result = testing::RunRedirected(options);
      EXPECT_EQ(result.exitStatus, 0) << "signal " << result.termSignal;
      EXPECT_EQ(result.output, kMenu + "2\r\n" + shown);
    }
  }
}

// Names that differ only in case from a FIFO or a device link: the file
// that holds the short name TOZ64.DOC (the first in byte order) is the one
// found and the one opened, never its neighbour.
TEST(HostileFileKindTest, CaseNeighboursOpenTheFileThatWasFound) {
  const struct {
    const char* name;
    const char* ordinary;  // holds "ordinary" CR LF
    const char* neighbour;
    Maker make;
  } cases[] = {
      {"a FIFO beside TOZ64.DOC", "TOZ64.DOC", "toz64.doc",
       [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"a FIFO beside Toz64.Doc", "Toz64.Doc", "toz64.doc",
       [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"a link to /dev/zero beside TOZ64.DOC", "TOZ64.DOC", "toz64.doc", LinkTo("/dev/zero")},
      {"two ordinary files", "TOZ64.DOC", "toz64.doc",
       [](const std::string& path) {
         std::ofstream file(path, std::ios::binary);
         file << "neighbour\r\n";
         return static_cast<bool>(file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    temp.Write(c.ordinary, "ordinary\r\n");
    ASSERT_TRUE(c.make(temp.path() + "/" + c.neighbour));
    const testing::RedirectedOptions options = Redirected(temp.path(), "2ckq");
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.termSignal;
    EXPECT_EQ(result.output, kMenu + "2\r\nordinary\r\n" + kPause + kQuit);
  }
}

// Ordinary files that cannot be read: the open or the first read fails,
// and the failure ends the program through the error trap.
TEST(HostileFileKindTest, FilesThatFailToOpenOrRead) {
  const struct {
    const char* name;
    const char* target;
    int code;
  } cases[] = {
      // Reading a process's memory at address 0 is an I/O error.
      {"a read error", "/proc/self/mem", 57},
      {"a file that cannot be opened for reading", "/proc/self/clear_refs", 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    ASSERT_TRUE(LinkTo(c.target)(temp.path() + "/toz64.doc"));
    const testing::RedirectedOptions options = Redirected(temp.path(), "2ckq");
    const testing::RedirectedResult result = testing::RunRedirected(options);
    EXPECT_EQ(result.exitStatus, 0) << "signal " << result.termSignal;
    EXPECT_EQ(result.output, kMenu + "2\r\n" + ErrorRow(c.code));
  }
}

TEST(HostileFileKindTest, TerminalShowsTheNotFoundDialogue) {
  const termios before = FreshModes();
  for (const size_t index : {0, 2}) {  // the FIFO and the link to /dev/zero
    const Kind& kind = Kinds()[index];
    SCOPED_TRACE(kind.name);
    TempDir temp;
    ASSERT_TRUE(kind.make(temp.path() + "/" + kind.fileName));
    PtySession session(InTerminal(temp.path()));
    ASSERT_TRUE(WaitForFirstPrompt(session)) << session.ScreenText();
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitForText("More(y/n/c)?")) << session.ScreenText();
    EXPECT_EQ(session.RowText(13), "Helpfile \"toz64.doc\" not found.");
    EXPECT_EQ(session.RowText(14), "Set environment path variable to point at TOZ files.");
    session.SendKeys("cq");
    ASSERT_TRUE(session.WaitForExit()) << session.ScreenText();
    EXPECT_EQ(session.ExitStatus(), 0);
    ExpectTerminalGivenBack(session, before);
  }
}

}  // namespace
}  // namespace toz::hostile
