#include "platform/base/mapped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/private_temp_folder.h"

namespace fs = std::filesystem;

namespace {

class MappedFileTest : public ::testing::Test {
 protected:
  std::string write(const char* name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  quvel::PrivateTempFolder folder_{"mapped_file_test_"};
  fs::path dir_ = folder_.path();
};

std::string text(const quvel::MappedFile& f) {
  return {reinterpret_cast<const char*>(f.bytes().data()), f.size()};
}

// The mapping holds the file's bytes, cut at the limit, whether its pages
// are entered at once or on use; an empty file maps to no bytes; a moved
// mapping keeps them and a reset one holds none.
TEST_F(MappedFileTest, MapsTheFileUpToTheLimit) {
  const std::string path = write("a.bin", "0123456789");
  struct Case {
    std::size_t limit;
    std::string expected;
  };
  for (const auto pages : {quvel::MappedPages::kAtOnce, quvel::MappedPages::kOnUse, quvel::MappedPages::kOnUseWhole}) {
    for (const Case& c : {Case{SIZE_MAX, "0123456789"}, Case{4, "0123"}, Case{0, ""}, Case{99, "0123456789"}}) {
      quvel::MappedFile f;
      ASSERT_EQ(f.map(path, c.limit, pages), quvel::MappedFileError::kNone) << c.limit;
      EXPECT_EQ(text(f), c.expected) << c.limit;
      EXPECT_EQ(f.fileSize(), 10u);
    }
  }
  quvel::MappedFile empty;
  ASSERT_EQ(empty.map(write("empty.bin", "")), quvel::MappedFileError::kNone);
  EXPECT_EQ(empty.size(), 0u);

  quvel::MappedFile f;
  ASSERT_EQ(f.map(path), quvel::MappedFileError::kNone);
  quvel::MappedFile moved(std::move(f));
  EXPECT_EQ(text(moved), "0123456789");
  EXPECT_EQ(f.size(), 0u);
  moved.reset();
  EXPECT_EQ(moved.size(), 0u);
}

// A file of several 2 MiB pages, with a tail, holds the same bytes in
// every mode, also under a limit that cuts a large page (the modes that ask
// for large pages advise the mapping; the bytes must not change).
TEST_F(MappedFileTest, LargeFilesMapTheSameBytesInEveryMode) {
  std::string bytes((5u << 20) + 123, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string path = write("large.bin", bytes);
  for (const auto pages : {quvel::MappedPages::kAtOnce, quvel::MappedPages::kOnUse, quvel::MappedPages::kOnUseWhole}) {
    for (const std::size_t limit : {SIZE_MAX, std::size_t{3u << 20} - 5}) {
      quvel::MappedFile f;
      ASSERT_EQ(f.map(path, limit, pages), quvel::MappedFileError::kNone);
      EXPECT_TRUE(text(f) == bytes.substr(0, std::min(limit, bytes.size()))) << limit;
    }
  }
}

// What is no regular file is refused at once; a failed map leaves nothing
// of an earlier mapping.
TEST_F(MappedFileTest, RefusesWhatIsNoRegularFile) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  quvel::MappedFile f;
  ASSERT_EQ(f.map(write("a.bin", "abc")), quvel::MappedFileError::kNone);
  EXPECT_EQ(f.map(fifo.string()), quvel::MappedFileError::kNotRegular);
  EXPECT_EQ(f.size(), 0u);
  EXPECT_EQ(f.map(dir_.string()), quvel::MappedFileError::kNotRegular);
  EXPECT_EQ(f.map((dir_ / "missing").string()), quvel::MappedFileError::kCannotOpen);
  EXPECT_EQ(f.fileSize(), 0u);
}

}  // namespace
