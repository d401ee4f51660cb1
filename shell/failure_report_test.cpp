/*
 * Checks the parts of the failure report: the message of a code, the number that stands for a
 * source file, and the finished row that joins message and location. The last test walks the
 * source tree and applies the numbering to the real file names, so adding or renaming a source
 * file can make it fail without any change to the code.
 */
#include "shell/failure_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "base/error_code.h"
#include "shell/error_messages.h"
#include "shell/report_location.h"

namespace toz {
namespace {

TEST(ErrorMessageTest, TableTextsAndUnprintable) {
  const struct {
    ErrorCode code;
    std::string message;
  } cases[] = {
      {ErrorCode::kIllegalFunctionCall, "Illegal function call"},
      {ErrorCode::kOverflow, "Overflow"},
      {ErrorCode::kTypeMismatch, "Type mismatch"},
      {ErrorCode::kOutOfStringSpace, "Out of string space"},
      {ErrorCode::kDeviceIoError, "Device I/O error"},
      {ErrorCode::kDiskMediaError, "Disk-media error"},
      {ErrorCode::kPathFileAccessError, "Path/File access error"},
      {ErrorCode::kPathNotFound, "Path not found"},
      {ErrorCode::kUnprintableError, "Unprintable error"},
      // Codes without a text of their own.
      {static_cast<ErrorCode>(1), "Unprintable error"},
      {static_cast<ErrorCode>(54), "Unprintable error"},
      {static_cast<ErrorCode>(200), "Unprintable error"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(static_cast<int>(row.code));
    EXPECT_EQ(ErrorMessage(row.code), row.message);
  }
}

TEST(SourceFileNumberTest, HashesTheBaseNameOnly) {
  // FNV-1a of "" is 811C9DC5h; of "a" E40C292Ch: halves XORed.
  EXPECT_EQ(SourceFileNumber(""), 0x811C ^ 0x9DC5);
  // The 32-bit hash is folded to 16 bits: E40Ch XOR 292Ch is CD20h.
  EXPECT_EQ(SourceFileNumber("a"), 0xE40C ^ 0x292C);
  // Directories do not count, so a report names the same number wherever the tree was built.
  EXPECT_EQ(SourceFileNumber("/work/main/topics/pager.cpp"), SourceFileNumber("pager.cpp"));
  EXPECT_EQ(SourceFileNumber("../build/x/pager.cpp"), SourceFileNumber("pager.cpp"));
  EXPECT_NE(SourceFileNumber("pager.cpp"), SourceFileNumber("pager.h"));
}

TEST(FailureReportRowTest, OneRowBetweenTwoLineEnds) {
  // The place is taken once and used for both the row and the expected text; a second current() on
  // another line would give another line number.
  const SourceLocation where = SourceLocation::current();
  // text() is a view into the row's own buffer, and the row is a temporary that ends with this
  // statement, so the text is copied into a string here.
  const std::string row(FailureReportRow("Device fault", where).text());
  const LocationText location = FormatLocation(where);
  EXPECT_EQ(row, "\r\nDevice fault in module RAZIZIZ  at address " +
                     std::string(location.data(), location.size()) + "\r\n");
  // The location: the file's number, then the line in hexadecimal.
  char expected[10];
  // Four digits, a colon, four digits and the closing null fill the ten bytes exactly.
  std::snprintf(expected, sizeof expected, "%04X:%04X",
                static_cast<unsigned>(SourceFileNumber("failure_report_test.cpp")),
                static_cast<unsigned>(where.line()));
  EXPECT_EQ(std::string(location.data(), location.size()), expected);
  // A place that is not known.
  const LocationText none = FormatLocation(SourceLocation{});
  // An empty file name would hash to 1CD9h, so 0000 is a mark of its own and not a hash.
  EXPECT_EQ(std::string(none.data(), none.size()), "0000:0000");
}

}  // namespace
}  // namespace toz

namespace toz {
namespace {

// A report names its source file by number: two of the project's files with
// one number would make a report ambiguous.
TEST(SourceFileNumberTest, NoTwoProjectFilesShareANumber) {
  namespace fs = std::filesystem;
  std::map<std::uint16_t, std::string> owners;
  std::set<std::string> seenNames;
  for (auto it = fs::recursive_directory_iterator(TOZ_SOURCE_DIR);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with("build") || name.starts_with("."))) {
      // Without this the iterator would descend into the directory on its next step, and copied or
      // generated sources there would be counted.
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    // The insert comes last, so only regular .cpp and .h files enter the set. A base name met
    // again in another directory is passed over, as its number is the same by definition.
    if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h") ||
        !seenNames.insert(name).second) {
      continue;
    }
    // On a clash emplace keeps the earlier entry, so owner names the file that already has the
    // number.
    const auto [owner, added] = owners.emplace(SourceFileNumber(name), name);
    EXPECT_TRUE(added) << name << " and " << owner->second << " share a number";
    // Zero is what a report shows for an unknown place, so no real file may hash to it.
    EXPECT_NE(SourceFileNumber(name), 0) << name << " has the number of no known place";
  }
  // A wrong or empty source directory would let the loop pass without checking a single file.
  EXPECT_GT(owners.size(), 10u);
}

}  // namespace
}  // namespace toz
