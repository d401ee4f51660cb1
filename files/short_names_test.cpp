#include "files/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace toz {
namespace {

struct DirectoryCase {
  std::vector<std::string> hostNames;  // in byte order
  std::vector<std::string> shortNames;
};

TEST(ShortNamesTest, NaturalNamesAndAliases) {
  const DirectoryCase cases[] = {
      {{"TOZ64.DOC", "readme", "tozform.doc"}, {"TOZ64.DOC", "README", "TOZFORM.DOC"}},
      {{"Documents and Settings"}, {"DOCUME~1"}},
      {{".local"}, {"LOCAL~1"}},
      {{"my docs"}, {"MYDOCS~1"}},
      {{"archive.tar.gz", "documentation.txt"}, {"ARCHIV~1.GZ", "DOCUME~1.TXT"}},
      {{"...", "a+b", "name.", "x.html"}, {"_~1", "A_B~1", "NAME~1", "X~1.HTM"}},
      // Numbered in byte order; a natural name keeps its name, even one that
      // looks like an alias.
      {{".local", "LOCAL~1", "local", "localhost"}, {"LOCAL~2", "LOCAL~1", "LOCAL", "LOCALH~1"}},
      {{"documentation1", "documentation2", "documentation3"},
       {"DOCUME~1", "DOCUME~2", "DOCUME~3"}},
      // Two host names that differ only in case: the first keeps the name.
      {{"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
  };
  for (const DirectoryCase& row : cases) {
    SCOPED_TRACE(row.hostNames.front());
    ASSERT_TRUE(std::is_sorted(row.hostNames.begin(), row.hostNames.end()));
    EXPECT_EQ(AssignShortNames(row.hostNames), row.shortNames);
  }
}

TEST(ShortNamesTest, NamesGivenBeforeStay) {
  const std::map<std::string, std::string> kept = {
      {"documentation2", "DOCUME~1"}, {"gone long name", "GONELO~1"}, {"readme", "README"}};
  // documentation1 came after documentation2 had its alias: it takes the next
  // free tail instead of renumbering it; the gone entry frees nothing here.
  EXPECT_EQ(AssignShortNames({"documentation1", "documentation2", "readme"}, kept),
            (std::vector<std::string>{"DOCUME~2", "DOCUME~1", "README"}));
  // A natural name that an alias kept by another entry has taken gets an
  // alias of its own.
  EXPECT_EQ(AssignShortNames({"DOCUME~1", "documentation2"}, kept),
            (std::vector<std::string>{"DOCUME~2", "DOCUME~1"}));
}

TEST(ShortNamesTest, TailsBeyondNineShortenTheName) {
  std::vector<std::string> names;
  for (int i = 10; i < 22; ++i) {
    names.push_back("documentation" + std::to_string(i));
  }
  const std::vector<std::string> shortNames = AssignShortNames(names);
  EXPECT_EQ(shortNames[8], "DOCUME~9");
  EXPECT_EQ(shortNames[9], "DOCUM~10");
  EXPECT_EQ(shortNames[11], "DOCUM~12");
}

TEST(ShortNamesTest, NaturalNameRules) {
  EXPECT_TRUE(IsNaturalShortName("toz64.doc"));
  EXPECT_TRUE(IsNaturalShortName("ABCDEFGH.IJK"));
  EXPECT_TRUE(IsNaturalShortName("a_b-c(1)"));
  EXPECT_FALSE(IsNaturalShortName("ABCDEFGHI"));
  EXPECT_FALSE(IsNaturalShortName("A.BCDE"));
  EXPECT_FALSE(IsNaturalShortName("A.B.C"));
  EXPECT_FALSE(IsNaturalShortName(".profile"));
  EXPECT_FALSE(IsNaturalShortName("my doc"));
  EXPECT_FALSE(IsNaturalShortName("a+b"));
  EXPECT_FALSE(IsNaturalShortName("name."));
  EXPECT_FALSE(IsNaturalShortName(""));
}

struct PatternCase {
  std::string_view pattern;
  std::string_view name;
  bool matches;
};

TEST(ShortNamesTest, DosPatternsMatchFieldByField) {
  const PatternCase cases[] = {
      {"TOZ64.DOC", "TOZ64.DOC", true},
      {"TOZ64.DOC", "TOZ64.DO", false},
      {"*.*", "TOZ64.DOC", true},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*", "TOZ64.DOC", false},
      {"*.DOC", "TOZ64.DOC", true},
      {"T*.D*", "TOZ64.DOC", true},
      {"TOZ*X.DOC", "TOZ64.DOC", true},  // after '*' the field is done
      {"TOZ??.DOC", "TOZ64.DOC", true},
      {"TOZ??.DOC", "TOZ6.DOC", true},  // '?' also matches the blank padding
      {"TOZ?.DOC", "TOZ64.DOC", false},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"????????.???", "A.B", true},
  };
  for (const PatternCase& row : cases) {
    SCOPED_TRACE(std::string(row.pattern) + " " + std::string(row.name));
    EXPECT_EQ(MatchesDosPattern(row.pattern, row.name), row.matches);
  }
}

}  // namespace
}  // namespace toz
