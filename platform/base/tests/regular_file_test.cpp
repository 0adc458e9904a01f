#include "platform/base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/private_temp_folder.h"

namespace fs = std::filesystem;

namespace {

class RegularFileTest : public ::testing::Test {
 protected:
  quvel::PrivateTempFolder folder_{"regular_file_test_"};
  fs::path dir_ = folder_.path();
};

TEST_F(RegularFileTest, OpensARegularFileWithItsSize) {
  std::ofstream(dir_ / "a.bin", std::ios::binary) << "12345";
  quvel::RegularFile f;
  ASSERT_EQ(f.open((dir_ / "a.bin").string()), quvel::RegularFileError::kNone);
  EXPECT_EQ(f.size(), 5u);
  char buf[8];
  EXPECT_EQ(::read(f.descriptor(), buf, sizeof buf), 5);
}

// A pipe without a writer would block an ordinary open: it is refused at
// once, like a directory or a device; a missing file cannot be opened.
TEST_F(RegularFileTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  quvel::RegularFile f;
  EXPECT_EQ(f.open(fifo.string()), quvel::RegularFileError::kNotRegular);
  EXPECT_EQ(f.open(dir_.string()), quvel::RegularFileError::kNotRegular);
  EXPECT_EQ(f.open("/dev/null"), quvel::RegularFileError::kNotRegular);
  EXPECT_EQ(f.open((dir_ / "missing").string()), quvel::RegularFileError::kCannotOpen);
  EXPECT_FALSE(f.isOpen());
}

}  // namespace
