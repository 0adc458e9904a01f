/*
 * Exercises quvel::PendingFile and replaceFile in a real folder: contents go to a temporary file
 * beside the target, and only a commit puts them under the final name. The usual sequence is
 * write, or open followed by append, writeAt or resize, and then commit, commitAs or discard. The
 * fixture gives every test a folder of its own, so a temporary file left behind shows up as an
 * extra entry when the folder is listed. The failure tests also read the target again, to see that
 * its old contents survived.
 */
#include "platform/base/pending_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/base/private_temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing target fails the comparison
// instead of throwing.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names come in whatever order the iterator yields, and subfolders are not entered. Compare a list
// of several names only with an earlier listing of the same folder.
std::vector<std::string> entryNames(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  return out;
}

// Sets the process umask for one test and restores it after.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskScope() { ::umask(old_); }

 private:
  mode_t old_;
};

class PendingFileTest : public ::testing::Test {
 protected:
  // A folder made unwritable by a test is opened again so that it can go.
  void TearDown() override {
    // A test without this folder gets an error code here, which is ignored, where the other
    // overload would throw. TearDown runs before the members are destroyed, so the folder is open
    // again by the time folder_ removes it.
    std::error_code ec;
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
  }
  // Must stay declared before dir_, which is initialised from it.
  quvel::PrivateTempFolder folder_{"pending_file_test_"};
  fs::path dir_ = folder_.path();
};

}  // namespace

TEST_F(PendingFileTest, TargetChangesOnlyOnCommitAndTakesTheUmask) {
  const UmaskScope mask(027);
  const auto target = dir_ / "table.bin";
  std::ofstream(target) << "old";
  {
    quvel::PendingFile file;
    ASSERT_TRUE(file.write(target.string(), std::string_view("new contents")));
    EXPECT_EQ(readText(target), "old");
    // The temporary file lies beside the target, under a name that says so.
    EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), dir_);
    // rfind with position 0 can only match at the very start, so this is a "begins with" test.
    EXPECT_EQ(fs::path(file.temporaryPath()).filename().string().rfind("table.bin.tmp-", 0), 0u);
    EXPECT_EQ(entryNames(dir_).size(), 2u);
    ASSERT_TRUE(file.commit());
  }
  EXPECT_EQ(readText(target), "new contents");
  EXPECT_EQ(entryNames(dir_), std::vector<std::string>{"table.bin"});
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The usual 0666 of a new file less the mask 027 gives 0640. A temporary file left at a private
  // 0600 would fail here.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PendingFileTest, UncommittedOrDiscardedFileLeavesNothingBehind) {
  const auto target = dir_ / "table.bin";
  {
    // No commit follows, so the destructor at the end of this block has to remove the temporary
    // file.
    quvel::PendingFile file;
    ASSERT_TRUE(file.write(target.string(), std::string_view("draft")));
  }
  {
    quvel::PendingFile file;
    ASSERT_TRUE(file.write(target.string(), std::string_view("draft")));
    file.discard();
    EXPECT_FALSE(file.commit());
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PendingFileTest, CommitUnderAnotherNameLeavesTheTargetAlone) {
  const auto target = dir_ / "doc.quv";
  std::ofstream(target) << "old";
  std::ofstream(dir_ / "doc_1.quv") << "stale volume";
  quvel::PendingFile file;
  ASSERT_TRUE(file.write(target.string(), std::string_view("volume one")));
  ASSERT_TRUE(file.commitAs((dir_ / "doc_1.quv").string()));
  EXPECT_EQ(readText(target), "old");
  EXPECT_EQ(readText(dir_ / "doc_1.quv"), "volume one");
  // Another folder would need a copy: refused, the temporary file removed.
  fs::create_directories(dir_ / "other");
  // The same object takes a new write after a finished commit.
  ASSERT_TRUE(file.write(target.string(), std::string_view("x")));
  EXPECT_FALSE(file.commitAs((dir_ / "other" / "doc_2.quv").string()));
  EXPECT_TRUE(fs::is_empty(dir_ / "other"));
  // The three are doc.quv, doc_1.quv and the folder "other"; a fourth would be the temporary file.
  EXPECT_EQ(entryNames(dir_).size(), 3u);
}

// Every way a replacement can fail leaves the old target as it was and no
// temporary file.
TEST_F(PendingFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  fs::create_directories(dir_ / "locked");
  // Has to be written before the next statement takes the write permission away. Read and execute
  // stay, so the folder can still be listed and the file read at the end.
  std::ofstream(dir_ / "locked" / "kept.bin") << "old";
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Root writes into any folder that permissions close; the kernel makes
  // no files in /proc for anyone.
  const bool root = ::geteuid() == 0;
  const fs::path locked = root ? fs::path("/proc/self/kept.bin") : dir_ / "locked" / "kept.bin";
  std::ofstream(dir_ / "plain") << "a file, not a folder";
  // A rename cannot put a file over a folder, so the temporary file can be written beside it and
  // only the commit fails.
  fs::create_directories(dir_ / "folder_target" / "inside");

  const struct {
    const char* what;
    fs::path target;
    bool opens;  // the temporary file can be made; the commit fails
  } cases[] = {
      {"missing folder", dir_ / "no" / "such" / "file", false},
      {"folder is a file", dir_ / "plain" / "file", false},
      {"unwritable folder", locked, false},
      {"target is a folder", dir_ / "folder_target", true},
  };
  const std::uint8_t bytes[3] = {1, 2, 3};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = entryNames(dir_);
    quvel::PendingFile file;
    EXPECT_EQ(file.write(c.target.string(), bytes), c.opens);
    // Must fail in both kinds of case: either no file was opened, or the rename is refused. The
    // error number has to be set afterwards in both.
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.errorNumber(), 0);
    // file is still alive here, so the failed commit itself must have removed the temporary file,
    // not the destructor.
    EXPECT_EQ(entryNames(dir_), before);
    std::string error;
    EXPECT_FALSE(quvel::replaceFile(c.target.string(), bytes, &error));
    EXPECT_EQ(error.rfind(c.target.string() + ": ", 0), 0u) << error;
  }
  // The listings of dir_ do not look inside "locked", so it is checked on its own. For root the
  // case went to /proc instead.
  if (!root) {
    EXPECT_EQ(entryNames(dir_ / "locked"), std::vector<std::string>{"kept.bin"});
  }
  EXPECT_EQ(readText(dir_ / "locked" / "kept.bin"), "old");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder_target" / "inside"));
}

TEST_F(PendingFileTest, SizeUnlikeThePlanOrAFailedWriteKeepsTheOldTarget) {
  const auto target = dir_ / "store.bin";
  std::ofstream(target) << "old";
  {
    quvel::PendingFile file;
    ASSERT_TRUE(file.write(target.string(), std::string_view("12345")));
    // Five bytes were written but four are announced, so the commit is refused.
    EXPECT_FALSE(file.commit(4));
    EXPECT_EQ(file.errorNumber(), EIO);
  }
  {
    // A file size limit makes the write fail part way (EFBIG).
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns EFBIG; the signal's default action
    // would end the test process.
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. Of the 8192
    // bytes written below, at most 4096 fit.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    quvel::PendingFile file;
    // The result is kept and checked only after the limit is restored, because the limit holds for
    // the whole process, including files the test framework may write.
    const bool written = file.write(target.string(), std::string(8192, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(file.errorNumber(), EFBIG);
    EXPECT_FALSE(file.isOpen());
    // A failed write closes the file for good: later calls must fail too and not commit the part
    // that fitted.
    EXPECT_FALSE(file.append(std::string_view("more")));
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(readText(target), "old");
  EXPECT_EQ(entryNames(dir_), std::vector<std::string>{"store.bin"});
}

TEST_F(PendingFileTest, WritesOutOfOrderAndThroughADescriptor) {
  const auto sparse = dir_ / "sparse.bin";
  {
    quvel::PendingFile file;
    ASSERT_TRUE(file.open(sparse.string()));
    ASSERT_TRUE(file.resize(1 << 20));
    const std::uint8_t tail[4] = {'t', 'a', 'i', 'l'};
    ASSERT_TRUE(file.writeAt(10, tail));
    ASSERT_TRUE(file.commit(1 << 20));
  }
  const std::string bytes = readText(sparse);
  ASSERT_EQ(bytes.size(), std::size_t(1) << 20);
  // Bytes 8 to 15 are two zeros, the four written at offset 10, and two zeros. The explicit length
  // 8 is needed because the literal begins with a NUL.
  EXPECT_EQ(bytes.substr(8, 8), std::string("\0\0tail\0\0", 8));

  const auto streamed = dir_ / "streamed.txt";
  quvel::PendingFile file;
  ASSERT_TRUE(file.open(streamed.string()));
  ASSERT_TRUE(file.append(std::string_view("head ")));
  // Code that closes what it is given gets a duplicate; the PendingFile
  // still syncs and renames its own descriptor.
  std::FILE* f = ::fdopen(file.duplicateDescriptor(), "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("body", f);
  // fputs may leave the text in the stream's buffer. fclose flushes it, so it has to come before
  // the commit or "body" could be missing from the target.
  ASSERT_EQ(std::fclose(f), 0);
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(readText(streamed), "head body");
}

TEST_F(PendingFileTest, LongNamesStillGetATemporaryName) {
  // Common file systems allow 255 bytes in a name. 250 and the five of ".tmp-" already use them
  // up, so the temporary name has to shorten the target's.
  const auto target = dir_ / std::string(250, 'n');
  EXPECT_TRUE(quvel::replaceFile(target.string(), std::string_view("x")));
  EXPECT_EQ(readText(target), "x");
  EXPECT_EQ(entryNames(dir_).size(), 1u);
}

// Writers on several threads never share a temporary file: the target ends
// as one writer's whole contents.
TEST_F(PendingFileTest, ConcurrentWritersEachReplaceWholly) {
  const auto target = dir_ / "shared.txt";
  std::vector<std::string> contents;
  // Each writer has its own letter and length, 4096 to 4103, so a mixture of two writers' contents
  // equals none of the eight.
  for (int t = 0; t < 8; ++t) contents.push_back(std::string(4096 + t, static_cast<char>('a' + t)));
  std::vector<std::thread> threads;
  std::vector<int> failures(contents.size());
  for (std::size_t t = 0; t < contents.size(); ++t) {
    // t is captured by value because the loop goes on changing it. The vectors are shared by
    // reference, which holds as the threads are joined before they go, and each thread counts only
    // in its own element of failures.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) failures[t] += quvel::replaceFile(target.string(), contents[t]) ? 0 : 1;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(contents.size(), 0));
  const std::string result = readText(target);
  EXPECT_NE(std::find(contents.begin(), contents.end(), result), contents.end());
  EXPECT_EQ(entryNames(dir_), std::vector<std::string>{"shared.txt"});
}
