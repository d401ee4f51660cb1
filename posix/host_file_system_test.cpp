/*
 * Checks looking up files by DOS name and shortening host paths, against real files in a temporary
 * tree. A test first creates its entries, then turns the tree's path into DOS text with
 * ShortenPath and passes that to FindFirstFile. The answer is the short name in capitals, an empty
 * string when nothing matches, or a raised code when the path itself is refused. The tests of
 * relative paths also move the process into the tree.
 */
#include "files/host_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/error_code.h"
#include "files/dos_view.h"
#include "posix/posix_directories.h"
#include "testing/code_of.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

class HostFileSystemTest : public ::testing::Test {
 protected:
  // The DOS text of a directory of the tree, with a backslash to follow.
  std::string DosDirectory(std::string_view relativePath = "") {
    // The tree's own path goes through ShortenPath because a host name outside the 8.3 rules would
    // make the lookup raise instead of search.
    return fileSystem_.ShortenPath(tree_.path() + "/" + std::string(relativePath)) + "\\";
  }
  std::string Find(std::string_view name, std::string_view relativeDirectory = "") {
    return fileSystem_.FindFirstFile(DosDirectory(relativeDirectory) + std::string(name));
  }
  // The code FindFirstFile raises for `path`, or kNone.
  ErrorCode FindCode(std::string_view path) {
    return testing::CodeOf([&] { fileSystem_.FindFirstFile(path); });
  }

  // Members are initialised from top to bottom, so host_ must stand before view_, and view_ before
  // fileSystem_.
  testing::TempDir tree_;
  PosixDirectories host_;
  DosView view_{host_};
  HostFileSystem fileSystem_{view_};
};

TEST_F(HostFileSystemTest, FindsFileByDosNameInAnyCase) {
  tree_.Write("Toz64.Doc", "x");
  EXPECT_EQ(Find("toz64.doc"), "TOZ64.DOC");
  EXPECT_EQ(Find("TOZ64.DOC"), "TOZ64.DOC");
  EXPECT_EQ(Find("toz65.doc"), "");
}

TEST_F(HostFileSystemTest, LongNamesAreFoundByTheirAliases) {
  tree_.Write("documentation.txt", "x");
  // Two names that differ only in case need a host file system that tells them apart. "README.TXT"
  // sorts first in byte order and keeps the plain name, so "readme.txt" becomes README~1.TXT. The
  // same order makes "*.TXT" give README.TXT, ahead of the lower-case names.
  tree_.Write("README.TXT", "x");
  tree_.Write("readme.txt", "x");
  EXPECT_EQ(Find("docume~1.txt"), "DOCUME~1.TXT");
  // The long name breaks the 8.3 rules: a full stop after the inserted one.
  EXPECT_EQ(FindCode(DosDirectory() + "documentation.txt"), ErrorCode::kBadFileName);
  EXPECT_EQ(Find("README~1.TXT"), "README~1.TXT");
  EXPECT_EQ(Find("*.TXT"), "README.TXT");
}

TEST_F(HostFileSystemTest, AliasesFollowSiblingsThatComeAndGo) {
  // The short name each host name of the tree's root has now.
  auto shortNames = [&] {
    // Lists the directory anew at each call, so successive calls show how the aliases change.
    std::map<std::string, std::string> names;
    for (const HostEntry& entry : view_.ListDirectory(tree_.path()).entries) {
      names[entry.hostName] = entry.shortName;
    }
    return names;
  };
  tree_.Write("documentation2.txt", "x");
  EXPECT_EQ(shortNames()["documentation2.txt"], "DOCUME~1.TXT");
  // A sibling of the same stem that sorts first takes the first tail, and
  // its removal gives it back: the aliases are those of the directory now.
  const std::string earlier = tree_.Write("documentation1.txt", "x");
  EXPECT_EQ(shortNames(),
            (std::map<std::string, std::string>{{"documentation1.txt", "DOCUME~1.TXT"},
                                                {"documentation2.txt", "DOCUME~2.TXT"}}));
  // The lookup must agree with the listing: the tail that belonged to no file before the sibling
  // came now finds documentation2.txt.
  EXPECT_EQ(Find("docume~2.txt"), "DOCUME~2.TXT");
  std::filesystem::remove(earlier);
  EXPECT_EQ(shortNames(),
            (std::map<std::string, std::string>{{"documentation2.txt", "DOCUME~1.TXT"}}));
}

// What the locator must never take for the help file.
TEST_F(HostFileSystemTest, OnlyOrdinaryFilesMatch) {
  struct Case {
    std::string_view what;
    std::string_view name;
    void (*make)(const testing::TempDir&);
  };
  // The hidden file is asked for by the alias its name would get, and then by a wildcard, so
  // neither way may reveal it.
  const Case cases[] = {
      {"directory", "tozform.doc", [](const testing::TempDir& t) { t.MakeDir("tozform.doc"); }},
      {"fifo", "tozform.doc", [](const testing::TempDir& t) { t.MakeFifo("tozform.doc"); }},
      {"dangling symbolic link", "tozform.doc",
       [](const testing::TempDir& t) { t.MakeSymlink("tozform.doc", "nowhere"); }},
      {"symbolic link to a directory", "tozform.doc",
       [](const testing::TempDir& t) { t.MakeSymlink("tozform.doc", t.MakeDir("d")); }},
      {"hidden file", "TOZFOR~1.DOC",
       [](const testing::TempDir& t) { t.Write(".tozform.doc", "x"); }},
      {"hidden file, any name", "*.*",
       [](const testing::TempDir& t) { t.Write(".tozform.doc", "x"); }},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.what));
    // A fresh tree for each row keeps the entry of one case from answering the next. The fixture's
    // fileSystem_ can search it because the path given is absolute.
    testing::TempDir tree;
    row.make(tree);
    EXPECT_EQ(fileSystem_.FindFirstFile(fileSystem_.ShortenPath(tree.path()) + "\\" +
                                        std::string(row.name)),
              "");
  }
}

TEST_F(HostFileSystemTest, SymbolicLinkToFileAndReadOnlyFileAreFound) {
  // The answer comes from the name of the link, not from that of its target.
  tree_.MakeSymlink("tozform.doc", tree_.Write("target.txt", "x"));
  EXPECT_EQ(Find("tozform.doc"), "TOZFORM.DOC");
  chmod(tree_.Write("toz64.doc", "x").c_str(), 0444);
  EXPECT_EQ(Find("toz64.doc"), "TOZ64.DOC");
}

TEST_F(HostFileSystemTest, MissingDirectoryGivesNothing) {
  tree_.Write("toz64.doc", "x");
  EXPECT_EQ(Find("nosuch\\toz64.doc"), "");
  EXPECT_EQ(Find("toz64.doc\\toz64.doc"), "");  // through a file
  EXPECT_EQ(Find("t*\\toz64.doc"), "");         // a wildcard in a directory part
  EXPECT_EQ(fileSystem_.FindFirstFile("\\\\server\\share\\toz64.doc"), "");
}

// A directory given with its final separator: the first ordinary file in
// the byte order of the host names.
TEST_F(HostFileSystemTest, DirectoryGivesItsFirstOrdinaryFile) {
  // In byte order the names are .hidden, Aardvark, Abc, Zeta, alpha. The first three are hidden, a
  // directory and a fifo, so Zeta is the first that counts; "a*" passes over Aardvark and Abc in
  // the same way and reaches alpha.
  tree_.MakeDir("Aardvark");
  tree_.MakeFifo("Abc");
  tree_.Write(".hidden", "x");
  tree_.Write("alpha", "x");
  tree_.Write("Zeta", "x");
  EXPECT_EQ(Find(""), "ZETA");
  EXPECT_EQ(Find("."), "ZETA");
  EXPECT_EQ(Find("aardvark\\.."), "ZETA");
  EXPECT_EQ(Find("a*"), "ALPHA");
}

TEST_F(HostFileSystemTest, HiddenAndBlankNamedDirectoriesThroughShortenPath) {
  tree_.Write(".local/bin/tozform.doc", "x");
  tree_.Write("my docs/tozform.doc", "x");
  // Only the end of the result is compared, since the place of the temporary tree varies. The
  // leading full stop and the blank are dropped and a tail marks the change, while "bin" fits and
  // is only capitalised. Each separator stays as it was written.
  const std::string local = fileSystem_.ShortenPath(tree_.path() + "/.local/bin\\tozform.doc");
  EXPECT_TRUE(local.ends_with("/LOCAL~1/BIN\\TOZFORM.DOC")) << local;
  EXPECT_EQ(fileSystem_.FindFirstFile(local), "TOZFORM.DOC");
  const std::string docs = fileSystem_.ShortenPath(tree_.path() + "/my docs\\tozform.doc");
  EXPECT_TRUE(docs.ends_with("/MYDOCS~1\\TOZFORM.DOC")) << docs;
  EXPECT_EQ(fileSystem_.FindFirstFile(docs), "TOZFORM.DOC");
  // Without the short names the DOS rules refuse the hidden directory.
  EXPECT_EQ(FindCode(tree_.path() + "/.local/bin/tozform.doc"), ErrorCode::kBadFileName);
}

TEST_F(HostFileSystemTest, ShortenPathKeepsWhatDoesNotExist) {
  tree_.MakeDir("Long Directory");
  const std::string base = fileSystem_.ShortenPath(tree_.path());
  // Parts are shortened up to the first one that does not exist; from there on the text stays as
  // given, even "Help File.doc", which breaks the 8.3 rules.
  EXPECT_EQ(fileSystem_.ShortenPath(tree_.path() + "/Long Directory/no such/Help File.doc"),
            base + "/LONGDI~1/no such/Help File.doc");
  EXPECT_EQ(fileSystem_.ShortenPath(tree_.path() + "/long directory"),
            base + "/long directory");  // the host name is not "long directory"
  // An alias is not a host name, so it and all that follows it are kept, the ".." included.
  EXPECT_EQ(fileSystem_.ShortenPath(tree_.path() + "/LONGDI~1/../x"), base + "/LONGDI~1/../x");
  for (std::string_view kept :
       {"D:\\toz\\tozform.doc", "\\\\server\\x", "C:\\no such dir\\x", "\"/usr\"\\tozform.doc"}) {
    SCOPED_TRACE(std::string(kept));
    EXPECT_EQ(fileSystem_.ShortenPath(kept), kept);
  }
  EXPECT_EQ(fileSystem_.ShortenPath("C:/"), "C:/");
}

TEST_F(HostFileSystemTest, ShortenPathTakesDriveCAndTheRoot) {
  tree_.Write("My File.txt", "x");
  const std::string base = fileSystem_.ShortenPath(tree_.path());
  ASSERT_TRUE(base.starts_with("/"));
  // The drive is put before an absolute path and must come through unchanged, with the rest
  // shortened as it is without a drive.
  const std::string withDrive = fileSystem_.ShortenPath("C:" + tree_.path() + "/My File.txt");
  EXPECT_EQ(withDrive, "C:" + base + "/MYFILE~1.TXT");
  EXPECT_EQ(fileSystem_.FindFirstFile(withDrive), "MYFILE~1.TXT");
}

// These paths raise, unlike a missing directory, which gives an empty string: another drive,
// quotation marks, and a ".." that climbs above the root.
TEST_F(HostFileSystemTest, RejectedPathsRaise) {
  EXPECT_EQ(FindCode("Q:\\toz64.doc"), ErrorCode::kDeviceUnavailable);
  EXPECT_EQ(FindCode("\"C:\\toz\"\\toz64.doc"), ErrorCode::kBadFileName);
  EXPECT_EQ(FindCode("C:\\..\\toz64.doc"), ErrorCode::kBadFileName);
}

// Relative paths go through the host's current directory in short names.
class CurrentDirectoryTest : public HostFileSystemTest {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(tree_.path());
  }
  // The current directory belongs to the whole process, so it is put back for later tests. This
  // runs before the members are destroyed, so the process has left the tree by the time tree_
  // goes.
  void TearDown() override { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

TEST_F(CurrentDirectoryTest, FindsInTheCurrentDirectory) {
  tree_.Write("toz64.doc", "x");
  tree_.Write(".local/bin/tozform.doc", "x");
  EXPECT_EQ(fileSystem_.FindFirstFile("toz64.doc"), "TOZ64.DOC");
  // An empty path and a bare "C:" both stand for the current directory and give its first ordinary
  // file.
  EXPECT_EQ(fileSystem_.FindFirstFile(""), "TOZ64.DOC");
  EXPECT_EQ(fileSystem_.FindFirstFile("C:"), "TOZ64.DOC");
  const std::string relative = fileSystem_.ShortenPath(".local/bin\\tozform.doc");
  EXPECT_EQ(relative, "LOCAL~1/BIN\\TOZFORM.DOC");
  EXPECT_EQ(fileSystem_.FindFirstFile(relative), "TOZFORM.DOC");
  // The current directory now lies below a hidden one, which a typed path could not name as it is;
  // both the plain name and the climb by ".." must still work.
  std::filesystem::current_path(tree_.path() + "/.local/bin");
  EXPECT_EQ(fileSystem_.FindFirstFile("tozform.doc"), "TOZFORM.DOC");
  EXPECT_EQ(fileSystem_.FindFirstFile("..\\..\\toz64.doc"), "TOZ64.DOC");
}

}  // namespace
}  // namespace toz
