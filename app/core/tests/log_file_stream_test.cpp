// The log writer: header on a new or empty file, appending, line ends, the
// closed stream, Clear and Exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/log_file_stream.h"
#include "app/core/tests/test_home.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

class LogFileStream : public ::testing::Test {
 protected:
  LogFileStream() {
    log_.SetFileName(path_.string());
    log_.SetHeader("<<< Quorvel PRO Trace Log. >>>");
  }
  // The file's lines with the time stamps cut off.
  std::string texts() const {
    std::string out;
    const std::string bytes = test::readFile(path_);
    std::size_t at = 0;
    while (at < bytes.size()) {
      std::size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size() - 1;
      const std::string line = bytes.substr(at, end + 1 - at);
      const std::size_t dash = line.find(" - ");
      out += dash == std::string::npos ? line : line.substr(dash + 3);
      at = end + 1;
    }
    return out;
  }

  test::TestHome home_;
  fs::path path_ = home_.root() / "log.txt";
  CLogFileStream log_;
};

TEST_F(LogFileStream, ANewFileGetsTheHeaderAndOneLineEndPerLine) {
  ASSERT_TRUE(log_.Open());
  log_.WriteLine("abc\n");
  log_.WriteLine("def");
  log_.WriteLine("");
  // CP932 inside, UTF-8 in the file.
  log_.WriteLine("\x94\x46\x8E\xAF");
  EXPECT_EQ(texts(), "<<< Quorvel PRO Trace Log. >>>\nabc\ndef\n\n認識\n");
  // Every line is in the file before the stream closes.
  const std::string bytes = test::readFile(path_);
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  EXPECT_NE(bytes.find(CLogFileStream::TimeStamp().substr(0, 4)), std::string::npos);
}

TEST_F(LogFileStream, OpeningAgainAppendsWithoutASecondHeader) {
  ASSERT_TRUE(log_.Open());
  log_.WriteLine("one");
  log_.Close();
  ASSERT_TRUE(log_.Open());
  log_.WriteLine("two");
  log_.Close();
  EXPECT_EQ(texts(), "<<< Quorvel PRO Trace Log. >>>\none\ntwo\n");
  // An empty file counts as new.
  test::writeFile(path_, "");
  ASSERT_TRUE(log_.Open());
  EXPECT_EQ(texts(), "<<< Quorvel PRO Trace Log. >>>\n");
}

TEST_F(LogFileStream, AClosedStreamDropsEveryWrite) {
  log_.WriteLine("never");
  EXPECT_EQ(log_.WriteHeader(), 0);
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_TRUE(log_.Open());
  log_.Close();
  log_.WriteLine("after close");
  EXPECT_EQ(texts(), "<<< Quorvel PRO Trace Log. >>>\n");
  // A stream whose file cannot be made stays closed.
  CLogFileStream nowhere;
  nowhere.SetFileName((home_.root() / "missing" / "log.txt").string());
  EXPECT_FALSE(nowhere.Open());
  EXPECT_FALSE(nowhere.IsOpen());
  nowhere.WriteLine("dropped");
}

TEST_F(LogFileStream, WithoutHeaderANewFileStartsWithItsFirstLine) {
  log_.SetHeader("");
  ASSERT_TRUE(log_.Open());
  EXPECT_EQ(log_.WriteHeader(), 0);
  log_.WriteLine("first");
  EXPECT_EQ(texts(), "first\n");
}

TEST_F(LogFileStream, ClearEmptiesAnOpenFileAndDeletesAClosedOne) {
  ASSERT_TRUE(log_.Open());
  log_.WriteLine("old");
  EXPECT_EQ(log_.Clear(), 1);
  log_.WriteLine("new");
  EXPECT_EQ(texts(), "<<< Quorvel PRO Trace Log. >>>\nnew\n");
  log_.Close();
  EXPECT_EQ(log_.Exists(), 1);
  EXPECT_EQ(log_.Clear(), 1);
  EXPECT_EQ(log_.Exists(), 0);
  EXPECT_FALSE(fs::exists(path_));
  // Nothing to delete is a file error.
  EXPECT_EQ(log_.Clear(), 0);
}

TEST_F(LogFileStream, NamesAreCutToTheirBuffers) {
  log_.SetHeader(std::string(400, 'h'));
  EXPECT_EQ(log_.Header().size(), CLogFileStream::kMaxText);
  log_.SetFileName(std::string(400, 'f'));
  EXPECT_EQ(log_.FileName().size(), CLogFileStream::kMaxText);
}

}  // namespace
}  // namespace quvel::app
