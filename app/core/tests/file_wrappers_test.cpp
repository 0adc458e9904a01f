// Small wrappers over files, memory blocks and the trash.

#include "app/core/file_wrappers.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "app/core/tests/test_home.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

TEST(FileWrappers, TransfersSeeksAndTests) {
  test::TestHome home;
  const std::string path = (home.root() / "f.bin").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(FileWrite(fd, "abcdef", 6), 6);
  // Four back from the end of six bytes is position 2, so the read of eight that follows finds
  // only the four bytes "cdef". The buffer was zeroed, which ends the string.
  EXPECT_EQ(FileSeek(fd, -4, kFileEnd), 2u);
  char buffer[8] = {};
  EXPECT_EQ(FileRead(fd, buffer, 8), 4) << "what is left of the file";
  EXPECT_STREQ(buffer, "cdef");
  EXPECT_EQ(FileRead(fd, buffer, 0xFFFF), kFileTransferFailed) << "a count its result cannot carry";
  EXPECT_EQ(FileSeek(fd, -10, kFileBegin), kFileSeekFailed);
  EXPECT_EQ(FileClose(fd), 0);
  // The descriptor is already closed, so closing reports 1 and the read below fails. Nothing may
  // be opened in between, as the system could give the same number out again.
  EXPECT_EQ(FileClose(fd), 1);
  EXPECT_EQ(FileRead(fd, buffer, 1), kFileTransferFailed);

  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(IsDirectoryPath(path), 0);
  // The result has three forms: 0 for something that is not a folder, -1 for a folder, and the
  // system's error number when the path cannot be examined.
  EXPECT_EQ(IsDirectoryPath(home.root().string()), -1);
  EXPECT_EQ(IsDirectoryPath(path + ".missing"), ENOENT);
  EXPECT_FALSE(FileExists(path + ".missing"));

  GHandle block = nullptr;
  // The memory comes back locked and zeroed, with its handle in the first argument. The caller
  // unlocks it before freeing it.
  auto* bytes = static_cast<std::uint8_t*>(AllocLockedMemory(block, 100));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(ghSize(block), 100u);
  EXPECT_EQ(bytes[99], 0);
  ghUnlock(block);
  ghFree(block);
}

TEST(FileWrappers, MoveToRecycleBinUsesTheUsersTrash) {
  test::TestHome home;
  ui::HeadlessEngineUi ui;
  // While this scope lives, messages go to the headless interface, where the test can read them.
  ui::ScopedEngineUi scope(ui);
  const fs::path file = home.home() / "old page.tif";
  test::writeFile(file, "page");
  EXPECT_EQ(MoveToRecycleBin(file.string()), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(fs::exists(home.dataHome() / "Trash" / "files" / "old page.tif"));
  EXPECT_TRUE(ui.messages().empty());

  // The first call took the file away, so this one fails and gives one message, in CP932.
  EXPECT_EQ(MoveToRecycleBin(file.string()), -1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(cp932ToUtf8(ui.messages()[0].text), file.string() + "をゴミ箱に移動できませんでした。");
}

}  // namespace
}  // namespace quvel::app
