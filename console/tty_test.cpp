/*
 * Checks the termios helpers on plain values, the output buffer on a temporary file and the host
 * locale through LC_ALL. No test needs a terminal. The locale test changes the process environment
 * and restores it at its end.
 */
#include "console/tty.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "console/host_locale.h"

namespace toz {
namespace {

TEST(RawModeTest, KeysArriveUnchangedAndOutputFlagsStay) {
  termios original{};
  original.c_lflag = ICANON | ECHO | ISIG | IEXTEN | ECHOE;
  original.c_iflag = IXON | ICRNL | INLCR | IGNCR | ISTRIP | IUTF8;
  original.c_oflag = OPOST | ONLCR;
  original.c_cflag = CS7 | CREAD;
  original.c_cc[VMIN] = 1;
  termios raw = RawMode(original);
  EXPECT_EQ(raw.c_lflag, static_cast<tcflag_t>(ECHOE));
  EXPECT_EQ(raw.c_iflag, static_cast<tcflag_t>(IUTF8));
  EXPECT_EQ(raw.c_oflag, original.c_oflag);
  EXPECT_EQ(raw.c_cflag, static_cast<tcflag_t>(CS8 | CREAD));
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
}

// ONLCR stays set although it has no effect without OPOST, so setting OPOST again brings back the
// old behaviour.
TEST(RawModeTest, OutputProcessingGoesOffAndNothingElse) {
  termios modes{};
  modes.c_oflag = OPOST | ONLCR;
  modes.c_lflag = ECHO;
  termios changed = WithoutOutputProcessing(modes);
  EXPECT_EQ(changed.c_oflag, static_cast<tcflag_t>(ONLCR));
  EXPECT_EQ(changed.c_lflag, modes.c_lflag);
}

// On a regular file every write but the last ends on a page of the file,
// counted from where the file stood; the bytes arrive whole and in order.
TEST(OutputBufferTest, WritesToAFileEndOnItsPages) {
  char name[] = "/tmp/toz-output-XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  // The open descriptor keeps the file alive without its name, so nothing is left in /tmp even
  // when an assertion ends the test early.
  unlink(name);
  ASSERT_EQ(write(fd, "head", 4), 4);
  std::string expected = "head";
  {
    OutputBuffer out(fd);
    // The first piece of 65536 bytes starts at offset 4 and would end at 65540, so 4 bytes wait
    // and the file stands at 65536. The second adds 66536 bytes, which would end at 132076; 1004
    // wait and the file stands at 131072.
    for (int piece = 0; piece < 5; ++piece) {
      const std::string bytes(OutputBuffer::kFlushSize + 1000 * piece,
                              static_cast<char>('a' + piece));
      out.Append(bytes);
      expected += bytes;
      out.FlushIfFull();
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR) % static_cast<off_t>(OutputBuffer::kFilePage), 0);
      EXPECT_LT(out.Pending().size(), OutputBuffer::kFilePage);
    }
    // Writes the remainder of less than a page, which FlushIfFull would leave pending.
    out.Flush();
  }
  std::string written(expected.size() + 1, '\0');
  EXPECT_EQ(pread(fd, written.data(), written.size(), 0), static_cast<ssize_t>(expected.size()));
  written.resize(expected.size());
  EXPECT_EQ(written, expected);
  close(fd);
}

// LC_ALL overrides LC_CTYPE and LANG, so setting it alone decides the result whatever the host's
// locale is.
TEST(HostLocaleTest, FollowsTheEnvironment) {
  const char* saved = getenv("LC_ALL");
  const std::string old = saved != nullptr ? saved : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_TRUE(ReadHostLocale().utf8);
  EXPECT_EQ(ReadHostLocale().Codeset(), InputCodeset::kUtf8);
  setenv("LC_ALL", "C", 1);
  EXPECT_FALSE(ReadHostLocale().utf8);
  EXPECT_EQ(ReadHostLocale().Codeset(), InputCodeset::kLatin1);
  if (saved != nullptr) {
    setenv("LC_ALL", old.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace toz
