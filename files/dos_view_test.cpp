#include "files/dos_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "files/expand_path.h"
#include "posix/posix_directories.h"
#include "testing/code_of.h"
#include "testing/temp_dir.h"

namespace toz {
namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// A host tree in memory: directories, regular files, a directory that can be
// searched but not read; counts the listings of each directory.
class FakeDirectories : public HostDirectories {
 public:
  FakeDirectories() { nodes_["/"] = Node{true, {}, false, 0, NextInode()}; }

  // Each makes what is missing of `path`, its parent directories included.
  void AddDirectory(const std::string& path) { Add(path, true); }
  void AddFile(const std::string& path) { Add(path, false); }
  void MakeUnreadable(const std::string& path) { SetReadable(path, false); }
  void MakeReadable(const std::string& path) { SetReadable(path, true); }
  void SetCurrentDirectory(std::string path) { current_ = std::move(path); }
  // Removes `path` with everything below it.
  void Remove(const std::string& path) {
    std::erase_if(nodes_, [&](const auto& node) { return IsAtOrBelow(node.first, path); });
    Node& parent = nodes_.at(Parent(path));
    std::erase(parent.names, Name(path));
    parent.changedNs = nowNs_;
  }
  // Moves `from` with everything below it to `to`, whose parent exists.
  void Rename(const std::string& from, const std::string& to) {
    std::map<std::string, Node> moved;
    for (auto node = nodes_.begin(); node != nodes_.end();) {
      if (IsAtOrBelow(node->first, from)) {
        moved[to + node->first.substr(from.size())] = std::move(node->second);
        node = nodes_.erase(node);
      } else {
        ++node;
      }
    }
    nodes_.merge(moved);
    for (const std::string& path : {from, to}) {
      nodes_.at(Parent(path)).changedNs = nowNs_;
    }
    std::erase(nodes_.at(Parent(from)).names, Name(from));
    nodes_.at(Parent(to)).names.push_back(Name(to));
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
    return {{1, node.inode, node.changedNs, node.changedNs}, 0};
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
    std::uint64_t inode = 0;
  };
  static std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  static bool IsAtOrBelow(const std::string& path, const std::string& top) {
    return path == top || path.starts_with(top + '/');
  }
  std::uint64_t NextInode() { return ++lastInode_; }
  void SetReadable(const std::string& path, bool readable) {
    Node& node = nodes_.at(path);
    node.unreadable = !readable;
    node.changedNs = nowNs_;  // as a change of permissions sets the change time
  }
  void Add(const std::string& path, bool directory) {
    if (nodes_.contains(path)) {
      return;
    }
    const std::string parent = Parent(path);
    Add(parent, true);
    nodes_[parent].names.push_back(Name(path));
    nodes_[parent].changedNs = nowNs_;
    nodes_[path] = Node{directory, {}, false, nowNs_, NextInode()};
  }

  std::map<std::string, Node> nodes_;
  std::map<std::string, int> listings_;
  std::optional<std::string> current_ = "/";
  std::int64_t nowNs_ = 0;
  std::uint64_t lastInode_ = 0;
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
// the aliases are numbered again over the directory as it is now.
TEST_F(DosViewTest, ChangedDirectoryIsListedAgain) {
  host_.AddFile("/help/documentation2.txt");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(FindIn("/help", "docume~1.txt"), "DOCUME~1.TXT");
  EXPECT_EQ(FindIn("/help", "toz64.doc"), "");
  host_.AddFile("/help/documentation1.txt");
  host_.AddFile("/help/toz64.doc");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(FindIn("/help", "toz64.doc"), "TOZ64.DOC");
  EXPECT_EQ(view_.ShortenPath("/help/documentation1.txt"), "/HELP/DOCUME~1.TXT");
  EXPECT_EQ(view_.ShortenPath("/help/documentation2.txt"), "/HELP/DOCUME~2.TXT");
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

// A host directory looked in as it is, however long its path and whatever
// characters it holds: its file is found by host or short name, and what is
// not an ordinary file there, or a directory that is not there, gives "".
TEST_F(DosViewTest, HostDirectoryIsLookedInAsItIs) {
  const std::string directory = "/opt/" + std::string(200, 'd') + "/\"toz\";1/help";
  host_.AddFile(directory + "/toz64.doc");
  host_.AddFile(directory + "/Long Name.doc");
  host_.AddFile(directory + "/.hidden.doc");
  host_.AddDirectory(directory + "/sub.doc");
  const struct {
    const char* name;
    std::string found;
  } cases[] = {
      {"toz64.doc", directory + "/toz64.doc"},
      {"TOZ64.DOC", directory + "/toz64.doc"},
      {"LONGNA~1.DOC", directory + "/Long Name.doc"},
      {"tozform.doc", ""},
      {".hidden.doc", ""},
      {"sub.doc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view_.FindInHostDirectory(directory, c.name), c.found);
  }
  EXPECT_EQ(view_.FindInHostDirectory("/gone/help", "toz64.doc"), "");
}

// A directory that cannot be listed keeps the names it gave out only while
// it is the same directory: another one made in its place starts afresh.
TEST_F(DosViewTest, DirectoryInThePlaceOfAnUnreadableOneStartsAfresh) {
  host_.AddFile("/shut/listed before/toz64.doc");
  host_.AddFile("/shut/listed beyond/toz64.doc");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(view_.ShortenPath("/shut/listed beyond"), "/SHUT/LISTED~2");
  host_.Remove("/shut");
  host_.AddFile("/shut/listed beyond/toz64.doc");
  host_.MakeUnreadable("/shut");
  host_.Wait(10 * kSecond);
  DosView fresh(host_);
  EXPECT_EQ(fresh.ShortenPath("/shut/listed beyond"), "/SHUT/LISTED~1");
  EXPECT_EQ(view_.ShortenPath("/shut/listed beyond"), "/SHUT/LISTED~1");
  EXPECT_EQ(FindIn("/shut/listed beyond", "toz64.doc"), "TOZ64.DOC");
}

// The names given while a directory could not be listed go once it can be:
// its listing names every entry, as a fresh run would.
TEST_F(DosViewTest, DirectoryListableAgainIsNamedAfresh) {
  host_.AddDirectory("/shut/alexander");
  host_.AddDirectory("/shut/alexandra");
  host_.MakeUnreadable("/shut");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(view_.ShortenPath("/shut/alexandra"), "/SHUT/ALEXAN~1");
  EXPECT_EQ(view_.ShortenPath("/shut/alexander"), "/SHUT/ALEXAN~2");
  host_.MakeReadable("/shut");
  host_.Wait(10 * kSecond);
  EXPECT_EQ(view_.ShortenPath("/shut/alexander"), "/SHUT/ALEXAN~1");
  EXPECT_EQ(view_.ShortenPath("/shut/alexandra"), "/SHUT/ALEXAN~2");
}

// A tree that is changed between two searches of one run: in memory through
// the lister seam, or real files in a temporary directory. Paths are
// relative to the tree's top.
class ChangingTree {
 public:
  virtual ~ChangingTree() = default;
  virtual HostDirectories& Host() = 0;
  // The host path of the tree's top directory.
  virtual const std::string& Top() const = 0;
  virtual void AddFile(const std::string& path) = 0;
  // Removes `path` with everything below it.
  virtual void Remove(const std::string& path) = 0;
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Makes `path` the host's current directory.
  virtual void Enter(const std::string& path) = 0;
  // Lets seconds pass, as between two presses of a key: what is listed next
  // counts as settled, and its stamp tells any later change.
  virtual void Settle() = 0;
};

class FakeTree : public ChangingTree {
 public:
  HostDirectories& Host() override { return host_; }
  const std::string& Top() const override { return top_; }
  void AddFile(const std::string& path) override { host_.AddFile(At(path)); }
  void Remove(const std::string& path) override { host_.Remove(At(path)); }
  void Rename(const std::string& from, const std::string& to) override {
    host_.Rename(At(from), At(to));
  }
  void Enter(const std::string& path) override { host_.SetCurrentDirectory(At(path)); }
  void Settle() override { host_.Wait(10 * kSecond); }

 private:
  std::string At(const std::string& path) const { return top_ + "/" + path; }

  FakeDirectories host_;
  std::string top_ = "/tree";
};

// The host's directories with its clock put ahead, as if they had been made
// long before the run.
class ClockAheadDirectories : public PosixDirectories {
 public:
  std::int64_t NowNs() override { return PosixDirectories::NowNs() + aheadNs; }
  std::int64_t aheadNs = 0;
};

class RealTree : public ChangingTree {
 public:
  RealTree() : saved_(std::filesystem::current_path()) {}
  ~RealTree() override { std::filesystem::current_path(saved_); }

  HostDirectories& Host() override { return host_; }
  const std::string& Top() const override { return tree_.path(); }
  void AddFile(const std::string& path) override { tree_.Write(path, path + "\r\n"); }
  void Remove(const std::string& path) override { std::filesystem::remove_all(At(path)); }
  void Rename(const std::string& from, const std::string& to) override {
    std::filesystem::rename(At(from), At(to));
  }
  void Enter(const std::string& path) override { std::filesystem::current_path(At(path)); }
  // A file system's clock may be coarser than the time between a listing
  // and the next change, which could then keep the stamp the listing was
  // read under. Every directory of the tree gets a modification time of its
  // own, long past, so that any change after this one gives another stamp.
  void Settle() override {
    ++settles_;
    DateBack(tree_.path());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree_.path())) {
      if (entry.is_directory()) {
        DateBack(entry.path().string());
      }
    }
    host_.aheadNs += 10 * kSecond;
  }

 private:
  std::string At(const std::string& path) const { return tree_.path() + "/" + path; }
  void DateBack(const std::string& directory) const {
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + settles_, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, directory.c_str(), times, 0), 0) << directory;
  }

  testing::TempDir tree_;
  ClockAheadDirectories host_;
  std::filesystem::path saved_;
  int settles_ = 0;
};

// The candidate a TOZCONFIG written in DOS names gives for the help
// directory: its text depends on the aliases, not on the host names.
std::string DosNamedCandidate(DosView& view, const ChangingTree& tree) {
  return view.ShortenPath(tree.Top() + "\\HELP\\TOZ64.DOC");
}

// The file that opening `candidate` reads, from the tree's top; "" when
// FindFirstFile finds nothing there.
std::string Opened(DosView& view, const ChangingTree& tree, const std::string& candidate) {
  if (view.FindFirstFile(candidate).empty()) {
    return "";
  }
  const DosView::Lookup scope(view);
  const std::string opened = view.HostPathToOpen(ExpandPath(candidate, view).path);
  return opened.substr(tree.Top().size() + 1);
}

// What a search for the help file meets: the current directory in short
// names, each way the locator writes a candidate (the current directory, a
// directory in DOS names, a host directory) with what it finds and opens,
// and the short names of the tree's directories.
std::vector<std::string> SearchOutcome(DosView& view, const ChangingTree& tree) {
  std::vector<std::string> outcome{"current directory " +
                                   view.CurrentDirectory('C').value_or("none")};
  for (const std::string& candidate : {std::string("toz64.doc"), DosNamedCandidate(view, tree),
                                       view.ShortenPath(tree.Top() + "/help\\toz64.doc")}) {
    outcome.push_back(candidate + " finds " + view.FindFirstFile(candidate) + " opens " +
                      Opened(view, tree, candidate));
  }
  for (const std::string& directory : {tree.Top(), tree.Top() + "/help"}) {
    std::string names = directory.substr(tree.Top().size()) + ":";
    for (const HostEntry& entry : view.ListDirectory(directory).entries) {
      names += " " + entry.hostName + "=" + entry.shortName;
    }
    outcome.push_back(names);
  }
  return outcome;
}

struct ChangeCase {
  std::string_view what;
  std::vector<std::string> files;
  std::function<void(ChangingTree&)> change;
  std::string_view opened;  // by the candidate in DOS names, after the change
};

// Two host names that differ only in case share one natural short name: the
// first in byte order has it and the other an alias. Whatever the change
// between two searches of one run, the second search meets what a run
// started then meets.
void CheckChangesAsAFreshRunSeesThem(const std::function<std::unique_ptr<ChangingTree>()>& make) {
  const ChangeCase cases[] = {
      {"file removed",
       {"help/Toz64.Doc", "help/toz64.doc"},
       [](ChangingTree& tree) { tree.Remove("help/Toz64.Doc"); },
       "help/toz64.doc"},
      {"file added",
       {"help/toz64.doc"},
       [](ChangingTree& tree) { tree.AddFile("help/Toz64.Doc"); },
       "help/Toz64.Doc"},
      {"file renamed away",
       {"help/Toz64.Doc", "help/toz64.doc"},
       [](ChangingTree& tree) { tree.Rename("help/Toz64.Doc", "help/Toz64.Doc.old"); },
       "help/toz64.doc"},
      {"file renamed to sort first",
       {"help/Toz64.Doc", "help/toz64.doc"},
       [](ChangingTree& tree) { tree.Rename("help/toz64.doc", "help/TOZ64.doc"); },
       "help/TOZ64.doc"},
      {"directory removed",
       {"Help/toz64.doc", "help/toz64.doc"},
       [](ChangingTree& tree) { tree.Remove("Help"); },
       "help/toz64.doc"},
      {"directory added",
       {"help/toz64.doc"},
       [](ChangingTree& tree) { tree.AddFile("Help/toz64.doc"); },
       "Help/toz64.doc"},
      {"directory renamed away",
       {"Help/toz64.doc", "help/toz64.doc"},
       [](ChangingTree& tree) { tree.Rename("Help", "Help.old"); },
       "help/toz64.doc"},
  };
  for (const ChangeCase& row : cases) {
    SCOPED_TRACE(std::string(row.what));
    const std::unique_ptr<ChangingTree> tree = make();
    for (const std::string& file : row.files) {
      tree->AddFile(file);
    }
    tree->Enter("help");
    tree->Settle();
    DosView run(tree->Host());
    SearchOutcome(run, *tree);
    row.change(*tree);
    tree->Settle();
    DosView fresh(tree->Host());
    EXPECT_EQ(SearchOutcome(run, *tree), SearchOutcome(fresh, *tree));
    EXPECT_EQ(Opened(run, *tree, DosNamedCandidate(run, *tree)), row.opened);
  }
}

TEST(DosViewChangeTest, ThroughTheListerSeamAsAFreshRun) {
  CheckChangesAsAFreshRunSeesThem([] { return std::make_unique<FakeTree>(); });
}

TEST(DosViewChangeTest, OnARealDirectoryAsAFreshRun) {
  CheckChangesAsAFreshRunSeesThem([] { return std::make_unique<RealTree>(); });
}

}  // namespace
}  // namespace toz
