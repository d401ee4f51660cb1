/*
 * Runs the search for a help file, and the text helpers it is built on, against recording fakes
 * instead of a real disk and environment. Tables of PATH and TOZCONFIG texts first go straight
 * through the helpers; the fixture then feeds such texts to FindHelpFile and compares the recorded
 * lookups, in order, with the expected ones. The fakes compare paths as written, so an expected
 * candidate must match to the byte, mixed separators included. They also gather state from call to
 * call, which is why the looping search tests replace both before each case.
 */
#include "topics/help_locator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/code_of.h"
#include "testing/fakes.h"

namespace toz {
namespace {

using Strings = std::vector<std::string>;

// A colon's meaning depends on the entry gathered so far. In "/bin:C:\DOS:d:" the first colon
// follows "/bin" and splits, the second follows the lone "C" and stays, the third follows "C:\DOS"
// and splits, and the last stays with "d". So no empty entry ends that list, whereas "::" gives
// three empty ones.
TEST(SplitPathListTest, SplitsAtSemicolonsAndHostColonsButNotAtDrives) {
  struct Case {
    const char* pathValue;
    Strings entries;
  };
  const Case cases[] = {
      {"", {}},
      {"C:\\DOS", {"C:\\DOS"}},
      {"C:\\DOS;C:\\TOZ", {"C:\\DOS", "C:\\TOZ"}},
      {"/usr/local/bin:/usr/bin", {"/usr/local/bin", "/usr/bin"}},
      {"C:\\DOS;;\"C:\\HELP\";C:\\", {"C:\\DOS", "", "\"C:\\HELP\"", "C:\\"}},
      {";C:\\A;", {"", "C:\\A", ""}},
      {"::", {"", "", ""}},
      {"c:/x:/y", {"c:/x", "/y"}},
      {"/bin:C:\\DOS:d:", {"/bin", "C:\\DOS", "d:"}},
      // Only a lone letter is a drive.
      {"ab:/x", {"ab", "/x"}},
      {"1:/x", {"1", "/x"}},
      // A drive behind the entry's blanks or its opening quote.
      {" \"C:\\HELP\" :D:\\X", {" \"C:\\HELP\" ", "D:\\X"}},
      {"  e:\\y", {"  e:\\y"}},
      // Semicolons split always, inside quotes too.
      {"\"C:\\A;B\"", {"\"C:\\A", "B\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pathValue);
    EXPECT_EQ(SplitPathList(c.pathValue), c.entries);
  }
}

// A pair needs two characters, so a lone quote is not taken for both its own opening and closing
// one. Only one pair goes: four quotes in a row leave two.
TEST(CleanPathEntryTest, RemovesOneEnclosingPairOfQuotesThenBlanks) {
  struct Case {
    const char* entry;
    const char* cleaned;
  };
  const Case cases[] = {
      {"\"C:\\HELP\"", "C:\\HELP"},
      {"  C:\\A  ", "C:\\A"},
      {"\" C:\\A \"", "C:\\A"},
      // Quotes go first, so blanks outside them keep them.
      {" \"C:\\HELP\" ", "\"C:\\HELP\""},
      {"\"\"", ""},
      {"\"", "\""},
      {"\"a\"b\"", "a\"b"},
      {"a\"b", "a\"b"},
      {"\"\"\"\"", "\"\""},
      // Tabs are not blanks.
      {"\tC:\\A ", "\tC:\\A"},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(CleanPathEntry(c.entry), c.cleaned);
  }
}

// The empty text becomes the root. The search relies on this for a TOZCONFIG of blanks alone,
// while a PATH entry that cleans to nothing is skipped before it gets here.
TEST(WithSeparatorTest, AppendsABackslashUnlessEitherSeparatorEndsTheText) {
  EXPECT_EQ(WithSeparator("C:\\TOZ"), "C:\\TOZ\\");
  EXPECT_EQ(WithSeparator("C:\\TOZ\\"), "C:\\TOZ\\");
  EXPECT_EQ(WithSeparator("/opt/toz/"), "/opt/toz/");
  EXPECT_EQ(WithSeparator(""), "\\");
}

// One search: the files that exist, and the candidates expected to be looked up, in order. `tried`
// must not be empty, as its last element is also the expected path; the bare file name, tried
// first in every search, sees to that.
struct SearchCase {
  const char* name;
  const char* config;  // nullptr: TOZCONFIG unset
  const char* path;    // nullptr: PATH unset
  Strings files;
  Strings tried;
  bool found;
};

class FindHelpFileTest : public ::testing::Test {
 protected:
  // A null pointer leaves the variable unset and "" stores an empty value. The search sees "" from
  // the fake either way.
  void SetUpEnvironment(const char* config, const char* path) {
    if (config != nullptr) {
      environment_.Set("TOZCONFIG", config);
    }
    if (path != nullptr) {
      environment_.Set("PATH", path);
    }
  }
  // Keeps the result in members, so that a call made inside a lambda can still be checked
  // afterwards. With the default argument the search ends after PATH.
  void Find(std::string_view installed = "") {
    const HelpFileSearch search = FindHelpFile(fileSystem_, environment_, installed, "tozform.doc");
    path_ = search.path;
    found_ = search.found;
    onHost_ = search.onHost;
  }

  fakes::FakeFileSystem fileSystem_;
  fakes::FakeEnvironment environment_;
  // The path and the found flag start unlike those of a fresh HelpFileSearch, so before the first
  // Find an expected "not found" cannot hold by accident.
  std::string path_ = "stale";
  bool found_ = true;
  bool onHost_ = false;
};

TEST_F(FindHelpFileTest, TriesCurrentDirectoryThenTozconfigThenEachPathEntry) {
  // The added separator is a backslash even after a host directory, hence "/usr/bin\tozform.doc".
  // In the last case the closing colon follows "C:\B", not a lone letter, so it splits off an
  // empty entry; of five entries only two become candidates.
  const SearchCase cases[] = {
      {"current directory wins", "C:\\TOZ", "C:\\DOS", {"tozform.doc"}, {"tozform.doc"}, true},
      {"nothing set: only the current directory", nullptr, nullptr, {}, {"tozform.doc"}, false},
      {"empty values count as unset", "", "", {}, {"tozform.doc"}, false},
      {"TOZCONFIG trimmed of blanks",
       "  C:\\TOZ  ",
       nullptr,
       {"C:\\TOZ\\tozform.doc"},
       {"tozform.doc", "C:\\TOZ\\tozform.doc"},
       true},
      {"TOZCONFIG ending in a backslash",
       "C:\\TOZ\\",
       nullptr,
       {},
       {"tozform.doc", "C:\\TOZ\\tozform.doc"},
       false},
      {"TOZCONFIG ending in a slash",
       "/opt/toz/",
       nullptr,
       {},
       {"tozform.doc", "/opt/toz/tozform.doc"},
       false},
      {"TOZCONFIG of blanks alone is the root",
       "   ",
       nullptr,
       {},
       {"tozform.doc", "\\tozform.doc"},
       false},
      {"TOZCONFIG keeps its tab",
       "\tC:\\T",
       nullptr,
       {},
       {"tozform.doc", "\tC:\\T\\tozform.doc"},
       false},
      {"TOZCONFIG neither unquoted nor split",
       "\"C:\\A\";C:\\B",
       nullptr,
       {},
       {"tozform.doc", "\"C:\\A\";C:\\B\\tozform.doc"},
       false},
      {"TOZCONFIG before PATH",
       "C:\\CFG",
       "C:\\P",
       {"C:\\P\\tozform.doc"},
       {"tozform.doc", "C:\\CFG\\tozform.doc", "C:\\P\\tozform.doc"},
       true},
      {"PATH the DOS way",
       nullptr,
       "C:\\DOS;;\"C:\\HELP\";C:\\",
       {},
       {"tozform.doc", "C:\\DOS\\tozform.doc", "C:\\HELP\\tozform.doc", "C:\\tozform.doc"},
       false},
      {"PATH the Linux way",
       nullptr,
       "/usr/local/bin:/usr/bin",
       {},
       {"tozform.doc", "/usr/local/bin\\tozform.doc", "/usr/bin\\tozform.doc"},
       false},
      {"PATH stops at the first find",
       nullptr,
       "C:\\DOS;C:\\TOZ;C:\\X",
       {"C:\\TOZ\\tozform.doc"},
       {"tozform.doc", "C:\\DOS\\tozform.doc", "C:\\TOZ\\tozform.doc"},
       true},
      {"PATH entries trimmed, blank and empty ones passed over",
       nullptr,
       " C:\\A ;  ;\"\"; C:\\B:",
       {},
       {"tozform.doc", "C:\\A\\tozform.doc", "C:\\B\\tozform.doc"},
       false},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    fileSystem_ = fakes::FakeFileSystem();
    // SetUpEnvironment cannot unset a variable, so without a new fake a null in this case would
    // keep the value of an earlier one.
    environment_ = fakes::FakeEnvironment();
    for (const std::string& file : c.files) {
      fileSystem_.AddFile(file);
    }
    SetUpEnvironment(c.config, c.path);
    Find();
    // Comparing the whole list also proves that the search stops: a lookup made after a find would
    // lengthen it.
    EXPECT_EQ(fileSystem_.tried(), c.tried);
    EXPECT_EQ(found_, c.found);
    // Found or not, the path is the last candidate tried.
    EXPECT_EQ(path_, c.tried.back());
  }
}

TEST_F(FindHelpFileTest, InstalledDirectoryComesAfterEveryOtherPlace) {
  const char* const kInstalled = "/usr/share/tozhelp/help";
  const std::string kInstalledCandidate = "/usr/share/tozhelp/help/tozform.doc";
  const struct {
    const char* name;
    const char* installed;
    Strings files;
    Strings tried;
    bool found;
  } cases[] = {
      {"found there after everything else",
       kInstalled,
       {kInstalledCandidate},
       {"tozform.doc", "C:\\CFG\\tozform.doc", "/bin\\tozform.doc", kInstalledCandidate},
       true},
      {"looked at last when found nowhere",
       kInstalled,
       {},
       {"tozform.doc", "C:\\CFG\\tozform.doc", "/bin\\tozform.doc", kInstalledCandidate},
       false},
      {"a find on PATH wins",
       kInstalled,
       {"/bin\\tozform.doc", kInstalledCandidate},
       {"tozform.doc", "C:\\CFG\\tozform.doc", "/bin\\tozform.doc"},
       true},
      {"a find in the current directory wins",
       kInstalled,
       {"tozform.doc", kInstalledCandidate},
       {"tozform.doc"},
       true},
      {"none installed: not looked for",
       "",
       {kInstalledCandidate},
       {"tozform.doc", "C:\\CFG\\tozform.doc", "/bin\\tozform.doc"},
       false},
      {"no separator doubled",
       "/opt/help/",
       {"/opt/help/tozform.doc"},
       {"tozform.doc", "C:\\CFG\\tozform.doc", "/bin\\tozform.doc", "/opt/help/tozform.doc"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fileSystem_ = fakes::FakeFileSystem();
    environment_ = fakes::FakeEnvironment();
    for (const std::string& file : c.files) {
      fileSystem_.AddFile(file);
    }
    // The same two settings in every case, so the candidates before the installed one stay fixed.
    SetUpEnvironment("C:\\CFG", "/bin");
    Find(c.installed);
    EXPECT_EQ(fileSystem_.tried(), c.tried);
    EXPECT_EQ(found_, c.found);
    EXPECT_EQ(path_, c.tried.back());
  }
}

// The installed directory is a host path taken as it is: not shortened, not
// held to any DOS rule, however long it is and whatever it holds.
TEST_F(FindHelpFileTest, InstalledCandidateIsTheHostPathAsItIs) {
  // 170 characters with quotes and a semicolon, which as a PATH value would be split in two.
  const std::string directory = "/opt/" + std::string(150, 'd') + "/\"toz\";1.0/help";
  fileSystem_.AddFile(directory + "/tozform.doc");
  Find(directory);
  EXPECT_TRUE(fileSystem_.shortened().empty());
  EXPECT_TRUE(found_);
  EXPECT_TRUE(onHost_);
  EXPECT_EQ(path_, directory + "/tozform.doc");
}

TEST_F(FindHelpFileTest, CurrentDirectoryNeverConsultsTheEnvironment) {
  fileSystem_.AddFile("tozform.doc");
  environment_.Set("TOZCONFIG", "C:\\TOZ");
  Find();
  EXPECT_TRUE(found_);
  EXPECT_EQ(path_, "tozform.doc");
  EXPECT_TRUE(environment_.lookups().empty());
  EXPECT_TRUE(fileSystem_.shortened().empty());
}

TEST_F(FindHelpFileTest, BuiltCandidatesAreShortenedBeforeTheLookup) {
  environment_.Set("TOZCONFIG", "/home/me/my docs");
  environment_.Set("PATH", "/usr/bin:/home/me/.local/bin");
  const std::string shortName = "/HOME/ME/LOCAL~1/BIN\\tozform.doc";
  // Paths without a mapping come back unchanged from the fake, so only the last candidate differs
  // between the shortened list and the tried one.
  fileSystem_.MapShortName("/home/me/.local/bin\\tozform.doc", shortName);
  fileSystem_.AddFile(shortName);
  Find();
  EXPECT_EQ(fileSystem_.shortened(),
            (Strings{"/home/me/my docs\\tozform.doc", "/usr/bin\\tozform.doc",
                     "/home/me/.local/bin\\tozform.doc"}));
  EXPECT_EQ(fileSystem_.tried(), (Strings{"tozform.doc", "/home/me/my docs\\tozform.doc",
                                          "/usr/bin\\tozform.doc", shortName}));
  EXPECT_TRUE(found_);
  // The caller gets the shortened path that was looked up, not the longer one it was built from.
  EXPECT_EQ(path_, shortName);
}

TEST_F(FindHelpFileTest, LookupFailuresEndTheSearchEvenBeforeAFind) {
  struct Case {
    const char* name;
    const char* config;
    const char* path;
    const char* failing;
    ErrorCode code;
  };
  // In each case the failing candidate comes before C:\TOZ, where the file does exist: a search
  // that passed over the failure would find it. A PATH of one quote, a semicolon and C:\TOZ splits
  // first, and the lone quote then stays as a directory of its own.
  const Case cases[] = {
      {"quotes with blanks outside stay", nullptr, "C:\\DOS; \"C:\\HELP\" ;C:\\TOZ",
       "\"C:\\HELP\"\\tozform.doc", ErrorCode::kBadFileName},
      {"an entry of one quote", nullptr, "\";C:\\TOZ", "\"\\tozform.doc", ErrorCode::kBadFileName},
      {"TOZCONFIG with a quote", "\"C:\\X\"", "C:\\TOZ", "\"C:\\X\"\\tozform.doc",
       ErrorCode::kBadFileName},
      {"a drive that is not there", nullptr, "D:\\X;C:\\TOZ", "D:\\X\\tozform.doc",
       ErrorCode::kDeviceUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fileSystem_ = fakes::FakeFileSystem();
    environment_ = fakes::FakeEnvironment();
    SetUpEnvironment(c.config, c.path);
    fileSystem_.AddFile("C:\\TOZ\\tozform.doc");
    fileSystem_.RaiseFor(c.failing, c.code);
    EXPECT_EQ(testing::CodeOf([&] { Find(); }), c.code);
    // The fake records a candidate before it raises, so the failing one must be the last.
    EXPECT_EQ(fileSystem_.tried().back(), c.failing);
  }
}

}  // namespace
}  // namespace toz
