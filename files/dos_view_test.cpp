#include "files/dos_view.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "testing/code_of.h"

namespace toz {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// A host tree in memory: directories, regular files, a directory that can be
// searched but not read; counts the listings of each directory.
class FakeDirectories : public HostDirectories {
 public:
  FakeDirectories() { nodes_["/"] = Node{true, {}, false, 0}; }

  // Each makes what is missing of `path`, its parent directories included.
  void AddDirectory(const std::string& path) { Add(path, true); }
  void AddFile(const std::string& path) { Add(path, false); }
  void MakeUnreadable(const std::string& path) { nodes_.at(path).unreadable = true; }
  void SetCurrentDirectory(std::string path) { current_ = std::move(path); }
  void Remove(const std::string& path) {
    nodes_.erase(path);
    Node& parent = nodes_.at(Parent(path));
    std::erase(parent.names, Name(path));
    parent.changedNs = nowNs_;
  }
  void Wait(std::int64_t ns) { nowNs_ += ns; }
  int Listings(const std::string& path) const {
    const auto found = listings_.find(path);
    return found == listings_.end() ? 0 : found->second;
  }
  const std::map<std::string, int>& AllListings() const { return listings_; }

  std::optional<std::string> CurrentDirectory() override { return current_; }
  StampResult Stamp(const std::string& directory) override {
    const auto found = nodes_.find(directory);
    if (found == nodes_.end()) {
      return {{}, ENOENT};
    }
    if (!found->second.directory) {
      return {{}, ENOTDIR};
    }
    const Node& node = found->second;
    return {{1, std::hash<std::string>{}(directory), node.changedNs, node.changedNs}, 0};
  }
  NameList ListNames(const std::string& directory) override {
    ++listings_[directory];
    const Node& node = nodes_.at(directory);
    if (node.unreadable) {
      return {{}, EACCES};
    }
    return {node.names, 0};
  }
  bool Exists(const std::string& path) override { return nodes_.contains(path); }
  bool IsRegularFile(const std::string& path) override {
    const auto found = nodes_.find(path);
    return found != nodes_.end() && !found->second.directory;
  }
  std::int64_t NowNs() override { return nowNs_; }

 private:
  struct Node {
    bool directory = false;
    std::vector<std::string> names;
    bool unreadable = false;
    std::int64_t changedNs = 0;
  };
  static std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  void Add(const std::string& path, bool directory) {
    if (nodes_.contains(path)) {
      return;
    }
    const std::string parent = Parent(path);
    Add(parent, true);
    nodes_[parent].names.push_back(Name(path));
    nodes_[parent].changedNs = nowNs_;
    nodes_[path] = Node{directory, {}, false, nowNs_};
  }

  std::map<std::string, Node> nodes_;
  std::map<std::string, int> listings_;
  std::optional<std::string> current_ = "/";
  std::int64_t nowNs_ = 0;
};

class DosViewTest : public ::testing::Test {
 protected:
  // A help file search's candidate in a host directory, as the locator makes
  // and tests it: shortened, then looked up.
  std::string FindIn(const std::string& hostDirectory, std::string_view name) {
    return view_.FindFirstFile(view_.ShortenPath(hostDirectory + "\\" + std::string(name)));
  }
  ErrorCode OpenCode(std::string_view expanded) {
    return testing::CodeOf([&] { view_.HostPathToOpen(expanded); });
  }

  FakeDirectories host_;
  DosView view_{host_};
};

TEST_F(DosViewTest, SearchListsEachDirectoryOncePerRun) {
  const std::vector<std::string> path = {"/usr/local/bin", "/usr/bin", "/home/me/.local/bin",
                                         "/opt/long package name/bin", "/usr/bin"};
  for (const std::string& directory : path) {
    host_.AddFile(directory + "/program with a long name");
  }
  host_.AddDirectory("/home/me/work");
  host_.SetCurrentDirectory("/home/me/work");
  host_.Wait(10 * kSecond);
  for (int search = 0; search < 3; ++search) {
    EXPECT_EQ(view_.FindFirstFile("toz64.doc"), "");
    for (const std::string& directory : path) {
      SCOPED_TRACE(directory);
      EXPECT_EQ(FindIn(directory, "toz64.doc"), "");
    }
  }
  for (const auto& [directory, listings] : host_.AllListings()) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(listings, 1);
  }
  EXPECT_EQ(host_.Listings("/usr/bin"), 1);
}

// A help file that appears between two searches is found by the second, and
// the names given before stay with their entries.
TEST_F(DosViewTest, ChangedDirectoryIsListedAgain) {
  host_.AddFile("/help/documentation2.txt");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(FindIn("/help", "docume~1.txt"), "DOCUME~1.TXT");
  EXPECT_EQ(FindIn("/help", "toz64.doc"), "");
  host_.AddFile("/help/documentation1.txt");
  host_.AddFile("/help/toz64.doc");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(FindIn("/help", "toz64.doc"), "TOZ64.DOC");
  EXPECT_EQ(view_.ShortenPath("/help/documentation1.txt"), "/HELP/DOCUME~2.TXT");
  EXPECT_EQ(view_.ShortenPath("/help/documentation2.txt"), "/HELP/DOCUME~1.TXT");
  EXPECT_EQ(host_.Listings("/help"), 2);
  host_.Remove("/help/toz64.doc");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(FindIn("/help", "toz64.doc"), "");
  EXPECT_EQ(host_.Listings("/help"), 3);
}

// A directory that changed a moment ago may change again without a new
// stamp: it is listed again at every lookup, but once within one.
TEST_F(DosViewTest, RecentlyChangedDirectoryIsListedAtEveryLookup) {
  host_.AddFile("/help/readme");
  host_.Wait(kSecond);
  EXPECT_EQ(FindIn("/help", "readme"), "README");  // ShortenPath, then FindFirstFile
  EXPECT_EQ(host_.Listings("/help"), 2);
  host_.SetCurrentDirectory("/help");
  // The current directory is walked to its short names and back: one look.
  EXPECT_EQ(view_.FindFirstFile("readme"), "README");
  EXPECT_EQ(host_.Listings("/help"), 3);
  EXPECT_EQ(view_.HostPathToOpen("C:\\HELP\\README"), "/help/readme");
  EXPECT_EQ(host_.Listings("/help"), 4);
}

// Searched but not read: only a name that is already 8.3, as written or in
// lower case, can be found; a pattern finds nothing.
TEST_F(DosViewTest, UnreadableDirectoryFindsOnlyNaturalNames) {
  for (const char* name : {"x.doc", "Mixed.doc", "UPPER.DOC", "long name.doc"}) {
    host_.AddFile(std::string("/closed/") + name);
  }
  host_.AddDirectory("/closed/sub");
  host_.AddFile("/closed/sub/y.doc");
  host_.MakeUnreadable("/closed");
  struct Case {
    std::string_view path;
    std::string_view found;
  };
  const Case cases[] = {
      {"C:\\CLOSED\\X.DOC", "X.DOC"},
      {"C:\\closed\\x.doc", "X.DOC"},
      {"C:\\CLOSED\\UPPER.DOC", "UPPER.DOC"},
      {"C:\\CLOSED\\MIXED.DOC", ""},
      {"C:\\CLOSED\\LONGNA~1.DOC", ""},
      {"C:\\CLOSED\\*.DOC", ""},
      {"C:\\CLOSED\\", ""},
      {"C:\\CLOSED\\SUB\\Y.DOC", "Y.DOC"},
      {"C:\\CLOSED\\SUB", ""},
      {"C:\\CLOSED\\NONE.DOC", ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.path));
    EXPECT_EQ(view_.FindFirstFile(row.path), row.found);
  }
  EXPECT_EQ(view_.HostPathToOpen("C:\\CLOSED\\X.DOC"), "/closed/x.doc");
  EXPECT_EQ(view_.HostPathToOpen("C:\\CLOSED\\SUB\\Y.DOC"), "/closed/sub/y.doc");
  EXPECT_EQ(OpenCode("C:\\CLOSED\\NONE.DOC"), ErrorCode::kPathFileAccessError);
  EXPECT_EQ(OpenCode("C:\\CLOSED\\NONE\\X.DOC"), ErrorCode::kPathFileAccessError);
  // A host name that exists keeps its first alias on the way through.
  EXPECT_EQ(view_.ShortenPath("/closed/long name.doc"), "/CLOSED/LONGNA~1.DOC");
  EXPECT_EQ(view_.ShortenPath("/closed/sub/y.doc"), "/CLOSED/SUB/Y.DOC");
  EXPECT_EQ(view_.ShortenPath("/closed/none/y.doc"), "/CLOSED/none/y.doc");
}

// A short name given out in a directory that cannot be read leads back to its
// entry: the current directory below such a directory, a search directory
// below it, and a name that was listed before the directory closed.
TEST_F(DosViewTest, NamesGivenInAnUnreadableDirectoryLeadBack) {
  host_.AddFile("/shut/listed before/toz64.doc");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(view_.ShortenPath("/shut/listed before"), "/SHUT/LISTED~1");
  host_.AddFile("/shut/alexander/work/toz64.doc");
  host_.AddFile("/shut/Mixed/bin/toz64.doc");
  host_.AddFile("/shut/alexandra/toz64.doc");
  host_.MakeUnreadable("/shut");
  host_.Wait(10 * kSecond);
  host_.SetCurrentDirectory("/shut/alexander/work");
  EXPECT_EQ(view_.CurrentDirectory('C'), "SHUT\\ALEXAN~1\\WORK");
  EXPECT_EQ(view_.FindFirstFile("toz64.doc"), "TOZ64.DOC");
  EXPECT_EQ(view_.HostPathToOpen("C:\\SHUT\\ALEXAN~1\\WORK\\TOZ64.DOC"),
            "/shut/alexander/work/toz64.doc");
  struct Case {
    std::string hostDirectory;
    std::string_view shortened;
  };
  const Case cases[] = {
      {"/shut/Mixed/bin", "/SHUT/MIXED/BIN\\TOZ64.DOC"},
      {"/shut/alexandra", "/SHUT/ALEXAN~2\\TOZ64.DOC"},
      {"/shut/alexander/work", "/SHUT/ALEXAN~1/WORK\\TOZ64.DOC"},
      {"/shut/listed before", "/SHUT/LISTED~1\\TOZ64.DOC"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.hostDirectory);
    EXPECT_EQ(view_.ShortenPath(row.hostDirectory + "\\toz64.doc"), row.shortened);
    EXPECT_EQ(FindIn(row.hostDirectory, "toz64.doc"), "TOZ64.DOC");
  }
}

TEST_F(DosViewTest, OpenRaisesWhatIsMissing) {
  host_.AddFile("/help/toz64.doc");
  struct Case {
    std::string_view expanded;
    ErrorCode code;
  };
  const Case cases[] = {
      {"C:\\HELP\\TOZ64.DOC", ErrorCode::kNone},
      {"C:\\HELP\\TOZ65.DOC", ErrorCode::kFileNotFound},
      {"C:\\NONE\\TOZ64.DOC", ErrorCode::kPathNotFound},
      {"C:\\HELP\\TOZ64.DOC\\X", ErrorCode::kPathNotFound},
      {"\\\\SERVER\\SHARE\\TOZ64.DOC", ErrorCode::kPathNotFound},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.expanded));
    EXPECT_EQ(OpenCode(row.expanded), row.code);
  }
}

}  // namespace
}  // namespace toz
