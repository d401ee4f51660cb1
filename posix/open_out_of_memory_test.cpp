// No memory for the open file's record: the open fails with "Out of memory"
// and leaves no file open. The test binary's allocator refuses, on request,
// allocations of exactly the size of the record's block.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/error_code.h"
#include "files/dos_view.h"
#include "files/host_file_system.h"
#include "files/line_reader.h"
#include "posix/host_text_input.h"
#include "posix/posix_directories.h"
#include "testing/code_of.h"
#include "testing/temp_dir.h"

namespace {

// The size the allocator refuses; 0 refuses nothing.
std::atomic<std::size_t> refusedSize{0};

}  // namespace

void* operator new(std::size_t size) {
  if (size != 0 && size == refusedSize.load(std::memory_order_relaxed)) {
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace toz {
namespace {

// True when allocations come to this binary's allocator; under a sanitizer
// its run-time library keeps them.
bool AllocatorIsOurs() {
  refusedSize = 12345;
  bool refused = false;
  try {
    ::operator delete[](::operator new[](12345));
  } catch (const std::bad_alloc&) {
    refused = true;
  }
  refusedSize = 0;
  return refused;
}

TEST(OpenOutOfMemoryTest, NoMemoryForTheRecordIsOutOfMemory) {
  if (!AllocatorIsOurs()) {
    GTEST_SKIP() << "allocations go to a sanitizer's allocator, which cannot be made to refuse";
  }
  testing::TempDir tree;
  tree.Write("help.doc", "one\r\n");
  PosixDirectories host;
  DosView view{host};
  HostFileSystem fileSystem{view};
  HostTextInput input{view};
  const std::string path = fileSystem.ShortenPath(tree.path()) + "\\HELP.DOC";

  refusedSize = LineReader::kBlockSize;
  const ErrorCode code = testing::CodeOf([&] { input.OpenForInput(path); });
  refusedSize = 0;
  EXPECT_EQ(code, ErrorCode::kOutOfMemory);

  // Nothing stays open: the same file opens and reads afterwards.
  input.OpenForInput(path);
  EXPECT_EQ(input.ReadLine(), "one");
}

}  // namespace
}  // namespace toz
