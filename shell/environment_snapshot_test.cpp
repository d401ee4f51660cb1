/*
 * Checks lookups in a copied environment: which entry answers a name, which names are refused, and
 * that the copy does not follow the live environment. The first two tests build the snapshot from
 * literal entries; the last one copies the real process environment and then changes it.
 */
#include "shell/environment_snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "testing/code_of.h"

namespace toz {
namespace {

struct LookupCase {
  std::vector<std::string> entries;
  std::string name;
  std::string value;
};

TEST(EnvironmentSnapshotTest, MatchesWholeNamesExactly) {
  const LookupCase cases[] = {
      {{"PATH=C:\\DOS;C:\\TOZ"}, "PATH", "C:\\DOS;C:\\TOZ"},
      {{"PATHS=X"}, "PATH", ""},
      {{"PATHS=X", "PATH=Y"}, "PATH", "Y"},
      {{"PATH=Y"}, "PATHS", ""},
      {{"PATH=Y"}, "PAT", ""},
      {{"PATH=C:\\DOS"}, "path", ""},
      {{"path=low", "PATH=up"}, "PATH", "up"},
      {{"TOZCONFIG="}, "TOZCONFIG", ""},
      {{}, "TOZCONFIG", ""},
      {{"A=1", "A=2"}, "A", "1"},
      {{"TOZPAGELENGTH= 40 "}, "TOZPAGELENGTH", " 40 "},
      {{"X=a=b"}, "X", "a=b"},
      {{"NOEQUALS", "NOEQUALS=v"}, "NOEQUALS", "v"},
      {{"X"}, "X", ""},
  };
  // An entry without "=" and an entry with an empty value both read as "", so a caller cannot tell
  // a missing variable from an empty one.
  for (const LookupCase& row : cases) {
    SCOPED_TRACE("GetEnv(\"" + row.name + "\")");
    EXPECT_EQ(EnvironmentSnapshot(row.entries).GetEnv(row.name), row.value);
  }
}

TEST(EnvironmentSnapshotTest, BadNamesRaiseIllegalFunctionCall) {
  // Two entries carry names with a blank, so a lookup that skipped the name check would find "
  // PATH" and return "Y" instead of raising.
  const EnvironmentSnapshot environment({"PATH=X", " PATH=Y", "PATH =Z"});
  for (const std::string name : {"", " PATH", "PATH ", "PA TH", "PATH=", "=", "A=B"}) {
    SCOPED_TRACE("GetEnv(\"" + name + "\")");
    EXPECT_EQ(testing::CodeOf([&] { environment.GetEnv(name); }), ErrorCode::kIllegalFunctionCall);
  }
}

// The snapshot keeps the environment of the start: later changes to the
// process environment are not seen.
TEST(EnvironmentSnapshotTest, CopiesTheBlockOnce) {
  ASSERT_EQ(setenv("TOZ_SNAPSHOT_TEST", "before", 1), 0);
  // environ is read only after setenv, which may move the block when it adds a variable.
  const EnvironmentSnapshot environment = EnvironmentSnapshot::FromBlock(::environ);
  ASSERT_EQ(setenv("TOZ_SNAPSHOT_TEST", "after", 1), 0);
  EXPECT_EQ(environment.GetEnv("TOZ_SNAPSHOT_TEST"), "before");
  unsetenv("TOZ_SNAPSHOT_TEST");
  EXPECT_EQ(EnvironmentSnapshot::FromBlock(nullptr).GetEnv("PATH"), "");
}

}  // namespace
}  // namespace toz
