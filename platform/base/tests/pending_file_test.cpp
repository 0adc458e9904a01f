#include "platform/base/pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PendingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pending_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

}  // namespace

TEST_F(PendingFileTest, TargetChangesOnlyOnCommit) {
  const auto target = dir_ / "table.bin";
  std::ofstream(target) << "old";
  {
    quvel::PendingFile file;
    ASSERT_TRUE(file.write(target.string(), std::string_view("new contents")));
    EXPECT_EQ(readText(target), "old");
    EXPECT_EQ(entries(), 2u);
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(readText(target), "new contents");
  EXPECT_EQ(entries(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(PendingFileTest, UncommittedFileLeavesNothingBehind) {
  const auto target = dir_ / "table.bin";
  {
    quvel::PendingFile file;
    ASSERT_TRUE(file.write(target.string(), std::string_view("draft")));
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(entries(), 0u);
}

TEST_F(PendingFileTest, MissingFolderFails) {
  const std::uint8_t bytes[1] = {1};
  EXPECT_FALSE(quvel::replaceFile((dir_ / "no" / "such" / "file").string(), bytes));
}
