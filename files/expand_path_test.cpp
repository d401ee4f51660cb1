#include "files/expand_path.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/error_code.h"
#include "testing/code_of.h"

namespace toz {
namespace {

// A drive table that answers from a map: drive letter -> current directory.
class FakeDrives : public DosDrives {
 public:
  FakeDrives(char current, std::map<char, std::string> directories)
      : current_(current), directories_(std::move(directories)) {}
  char CurrentDrive() const override { return current_; }
  bool DriveExists(int number) const override {
    return number >= 1 && number <= 26 && directories_.contains(static_cast<char>('@' + number));
  }
  std::optional<std::string> CurrentDirectory(char drive) override {
    const auto found = directories_.find(drive);
    if (found == directories_.end() || found->second == "<unreadable>") {
      return std::nullopt;
    }
    return found->second;
  }

 private:
  char current_;
  std::map<char, std::string> directories_;
};

FakeDrives StandardDrives() {
  return FakeDrives('C', {{'A', ""}, {'C', "TOZ\\DOCS"}, {'D', "<unreadable>"}});
}

ExpandedPath Expanded(std::string_view path) {
  FakeDrives drives = StandardDrives();
  return ExpandPath(path, drives);
}

// The code ExpandPath raises for `path`, or kNone.
ErrorCode ExpandCode(std::string_view path, FakeDrives drives = StandardDrives()) {
  return testing::CodeOf([&] { ExpandPath(path, drives); });
}

struct ExpandCase {
  std::string_view path;
  std::string_view expanded;
  bool wildcard = false;
};

TEST(ExpandPathTest, ExpandsValidPaths) {
  const ExpandCase cases[] = {
      // Drive and current directory.
      {"toz64.doc", "C:\\TOZ\\DOCS\\TOZ64.DOC"},
      {"", "C:\\TOZ\\DOCS\\"},
      {"C:", "C:\\TOZ\\DOCS\\"},
      {"c:toz64.doc", "C:\\TOZ\\DOCS\\TOZ64.DOC"},
      {"a:x", "A:\\X"},
      {"\\toz64.doc", "C:\\TOZ64.DOC"},
      {"C:/toz/x", "C:/TOZ/X"},
      {"a/b\\c", "C:\\TOZ\\DOCS\\A/B\\C"},
      // Network paths: no drive, no current directory.
      {"\\\\server\\share\\x", "\\\\SERVER\\SHARE\\X"},
      {"//server/x", "//SERVER/X"},
      {"\\\\server\\..\\x", "\\\\X"},
      // Trailing blanks and NULs go; blanks inside a component stay.
      {std::string_view("\\x  \0 \0", 7), "C:\\X"},
      {"\\my docs\\x", "C:\\MY DOCS\\X"},
      {"C: ", "C:\\TOZ\\DOCS\\"},
      // Only a to z are upper-cased; other allowed bytes pass unchanged.
      {"\\caf\xe9(1)!", "C:\\CAF\xe9(1)!"},
      // "." and "..".
      {"\\toz\\..\\toz64.doc", "C:\\TOZ64.DOC"},
      {"\\toz\\.\\x", "C:\\TOZ\\X"},
      {"..\\x", "C:\\TOZ\\X"},
      {"..\\..\\x", "C:\\X"},
      {"\\toz\\..", "C:\\"},
      {"\\toz\\.", "C:\\TOZ\\"},
      {"..", "C:\\TOZ\\"},
      {".", "C:\\TOZ\\DOCS\\"},
      {"\\a\\b\\..\\..\\c", "C:\\C"},
      // The 8.3 rules.
      {"\\ABCDEFGHIJ\\TOZ64.DOC", "C:\\ABCDEFGH.IJ\\TOZ64.DOC"},
      {"\\NAME.TEXT", "C:\\NAME.TEX"},
      {"\\abcdefghijklmnop", "C:\\ABCDEFGH.IJK"},
      {"\\NAME.", "C:\\NAME."},
      // Wildcards: only the last component counts.
      {"\\*.*", "C:\\*.*", true},
      {"\\toz?\\x", "C:\\TOZ?\\X", false},
      {"\\x\\TOZ??.DOC", "C:\\X\\TOZ??.DOC", true},
  };
  for (const ExpandCase& row : cases) {
    SCOPED_TRACE(std::string(row.path));
    const ExpandedPath result = Expanded(row.path);
    EXPECT_EQ(result.path, row.expanded);
    EXPECT_EQ(result.wildcard, row.wildcard);
  }
}

TEST(ExpandPathTest, CurrentDirectoryAtTheRootWritesOneBackslash) {
  FakeDrives root('C', {{'C', ""}});
  EXPECT_EQ(ExpandPath("x", root).path, "C:\\X");
  FakeDrives endsWithBackslash('C', {{'C', "TOZ\\"}});
  EXPECT_EQ(ExpandPath("x", endsWithBackslash).path, "C:\\TOZ\\X");
}

struct FailureCase {
  std::string_view path;
  ErrorCode code;
};

TEST(ExpandPathTest, RejectsBadPathsAndDrives) {
  const FailureCase cases[] = {
      {"\\ABCDEFGHIJ.K\\TOZ64.DOC", ErrorCode::kBadFileName},
      {"\\A.B.C\\TOZ64.DOC", ErrorCode::kBadFileName},
      {"\\..\\TOZ64.DOC", ErrorCode::kBadFileName},
      {"C:\\..\\TOZ64.DOC", ErrorCode::kBadFileName},
      {"\\..", ErrorCode::kBadFileName},
      {"..\\..\\..\\x", ErrorCode::kBadFileName},
      {"\\...", ErrorCode::kBadFileName},
      {"\\\\..", ErrorCode::kBadFileName},  // a network path keeps its two separators
      {"//server/../..", ErrorCode::kBadFileName},
      {"\\.x", ErrorCode::kBadFileName},
      {"\\.local\\bin", ErrorCode::kBadFileName},
      {"\\..x", ErrorCode::kBadFileName},
      {"\\ x", ErrorCode::kBadFileName},
      {"\\toz\\ x", ErrorCode::kBadFileName},
      {"\\x\ty", ErrorCode::kBadFileName},
      {std::string_view("\\x\0y", 4), ErrorCode::kBadFileName},
      {"\\x\x1f", ErrorCode::kBadFileName},
      // Drives: a letter with no drive, a drive whose directory cannot be
      // given, and characters that are no letter at all.
      {"Q:\\x", ErrorCode::kDeviceUnavailable},
      {"q:x", ErrorCode::kDeviceUnavailable},
      {"D:x", ErrorCode::kDeviceUnavailable},
      {"1:x", ErrorCode::kDeviceUnavailable},
      {"[:x", ErrorCode::kDeviceUnavailable},
      {"@:x", ErrorCode::kDeviceUnavailable},
      {"\xc3:x", ErrorCode::kDeviceUnavailable},
  };
  for (const FailureCase& row : cases) {
    SCOPED_TRACE(std::string(row.path));
    EXPECT_EQ(ExpandCode(row.path), row.code);
  }
}

TEST(ExpandPathTest, DriveWithUnreadableDirectoryIsFineFromItsRoot) {
  EXPECT_EQ(Expanded("D:\\x").path, "D:\\X");
}

TEST(ExpandPathTest, RejectsEachForbiddenCharacter) {
  for (char c : std::string_view("\"+,:;<=>[]|")) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_EQ(ExpandCode(std::string("\\toz\\a") + c + "b.doc"), ErrorCode::kBadFileName);
  }
  for (int c = 1; c < 32; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ExpandCode(std::string("\\a") + static_cast<char>(c)), ErrorCode::kBadFileName);
  }
}

// "\AAAAAAA\AAAAAAA\...": an absolute path whose expansion on C: has `length`
// characters and ends inside a component.
std::string AbsolutePathExpandingTo(std::size_t length) {
  std::string path;
  while (path.size() + 2 < length) {
    path += (path.size() % 8 == 0) ? '\\' : 'A';
  }
  return path;
}

TEST(ExpandPathTest, RelativePathUnderLongCurrentDirectoryPassesTheLimit) {
  FakeDrives twentyCharacters('C', {{'C', "ABCDEFGH\\ABCDEFGH\\AB"}});
  std::string relative;
  while (relative.size() < 120) {
    relative += "ABCDEFGH\\";
  }
  relative.resize(120);
  EXPECT_EQ(ExpandCode(relative, twentyCharacters), ErrorCode::kBadFileName);
  EXPECT_EQ(ExpandCode(relative.substr(0, 100), twentyCharacters), ErrorCode::kNone);
}

// The limit is tested as each character is written, before "." and ".." or
// a dropped extension character shorten the path again.
TEST(ExpandPathTest, LengthLimitCountsEveryWrittenCharacter) {
  const std::string longest = AbsolutePathExpandingTo(129);
  EXPECT_EQ(Expanded(longest).path.size(), 129u);
  EXPECT_EQ(ExpandCode(longest + "A"), ErrorCode::kBadFileName);
  EXPECT_EQ(ExpandCode(longest + "\\"), ErrorCode::kBadFileName);

  EXPECT_EQ(ExpandCode(AbsolutePathExpandingTo(127) + "\\.."), ErrorCode::kBadFileName);
  EXPECT_EQ(ExpandCode(AbsolutePathExpandingTo(126) + "\\.."), ErrorCode::kNone);

  const std::string reachesLimit = AbsolutePathExpandingTo(120) + "\\NAME.TEX";  // 129
  EXPECT_EQ(ExpandCode(reachesLimit), ErrorCode::kNone);
  EXPECT_EQ(ExpandCode(reachesLimit + "T"), ErrorCode::kBadFileName);
  const std::string belowLimit = AbsolutePathExpandingTo(119) + "\\NAME.TEX";  // 128
  EXPECT_EQ(Expanded(belowLimit + "T").path, "C:" + belowLimit);
}

// Every byte is a character a short name may hold, which the expansion keeps
// (upper-cased), or one the expansion refuses, or one of the few with a role
// of their own; so every short name given out can be asked for again.
TEST(ExpandPathTest, ShortNameCharactersPassAndForbiddenOnesFail) {
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    SCOPED_TRACE(byte);
    const std::string name = std::string("\\A") + c + "B";
    if (IsShortNameCharacter(c)) {
      EXPECT_FALSE(IsForbiddenInName(c));
      EXPECT_EQ(Expanded(name).path, std::string("C:\\A") + DosUpper(c) + "B");
    } else if (IsForbiddenInName(c)) {
      EXPECT_EQ(ExpandCode(name), ErrorCode::kBadFileName);
    } else {
      EXPECT_NE(std::string_view(" .*?\\/").find(c), std::string_view::npos);
    }
  }
}

}  // namespace
}  // namespace toz
