/*
 * Runs UserPatterns against real files in a scratch folder, with a fake recogniser and a fake host
 * in place of the engine and the user. A test usually writes a file in one of the formats
 * (current, older compound, flat or broken), names it with SetUserPatternFile, then loads,
 * registers or counts, and afterwards reads the bytes on disk back. SetUserPatternFile has to come
 * before a load or a save, since those calls take no path. Answers, cancellations and recogniser
 * results are set on the shared fakes beforehand, so their order within a test matters. Where a
 * conversion is stopped or fails, the source file must still hold the same bytes.
 */
#include "app/userpattern/user_patterns.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>

#include "app/core/headless_dialog_views.h"
#include "app/userpattern/tests/fake_pattern_host.h"
#include "platform/base/cp932.h"
#include "platform/base/byte_order.h"
#include "platform/compound/compound_file.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::squareImage;
using test::writeBytes;

class UserPatternsTest : public ::testing::Test {
 protected:
  UserPatternsTest() : host(scratch.path()), patterns(recogniser, host) {}

  // Reads one stream of a compound file, giving the single byte 0xEE when the file or the stream
  // cannot be read. An empty stream therefore stays distinct from a missing one, and a check for
  // empty() also proves that the stream exists.
  std::vector<std::uint8_t> stream(const std::string& path, const char* name) {
    compound::CompoundReader r;
    if (!r.open(path)) return {0xEE};
    return r.readStream(name, 1 << 26).value_or(std::vector<std::uint8_t>{0xEE});
  }
  // A block that does not parse comes back as no records, so tests check the size before they
  // index into the result.
  std::vector<PatternRecord> records(const std::string& path) {
    return parsePatternBlock(stream(path, kImageStream)).value_or(std::vector<PatternRecord>{});
  }
  // An older release's compound file of version 90 with `old` patterns.
  std::string oldFile(const std::string& name, const std::vector<OldPatternRecord>& old) {
    const std::string p = scratch.file(name);
    // The two stream names are what mark the file as the older kind; the block itself comes from
    // the old serialiser, so the conversion meets the old record layout.
    EXPECT_TRUE(compound::writeFile(p, {{"quvel90 Index", {0, 0}}, {"quvel90 Image", serialiseOldPatternBlock(old)}}));
    return p;
  }

  // Declaration order matters here: host is built from scratch.path(), and patterns from
  // recogniser and host. Members are destroyed in reverse, so patterns goes before the objects it
  // was given and the folder goes last.
  test::ScratchFolder scratch;
  test::FakeRecogniser recogniser;
  test::FakeHost host;
  UserPatterns patterns;
};

TEST_F(UserPatternsTest, AMissingFileIsCreatedEmptyAndAttached) {
  const std::string p = scratch.file("new.upt");
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  std::vector<std::uint8_t> images;
  EXPECT_EQ(patterns.LoadUserPatterns(&images, true, false), kLoadOk);
  // Two zero bytes are a complete block: a little-endian count of 0 with no records after it. The
  // caller's buffer receives the same raw block.
  EXPECT_EQ(stream(p, kImageStream), (std::vector<std::uint8_t>{0, 0}));
  EXPECT_TRUE(stream(p, kRcgInfoStream).empty());
  EXPECT_EQ(images, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_TRUE(fs::exists(host.work / kWorkInfo));
  // The work copy is as long as the file's empty recogniser stream, and the recogniser is still
  // asked once to change to it.
  EXPECT_EQ(fs::file_size(host.work / kWorkInfo), 0u);
  EXPECT_EQ(recogniser.changes, 1);
}

TEST_F(UserPatternsTest, FilesThatCannotBeLoadedAreRefusedUntouched) {
  const std::string unknown = scratch.file("unknown.upt");
  ASSERT_TRUE(compound::writeFile(unknown, {{"other", {1, 2, 3}}}));
  const std::string damaged = scratch.file("damaged.upt");
  // These eight bytes are the compound file signature, so the file looks like a compound file at
  // its start, but the filler up to 2048 bytes gives no usable structure.
  std::vector<std::uint8_t> bad = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  bad.resize(2048, 0x7F);
  writeBytes(damaged, bad);
  // A current file whose block claims more records than it holds.
  const std::string lying = scratch.file("lying.upt");
  // The count reads as 5 while no record follows. Believing it would mean reading past the end of
  // the two-byte block.
  ASSERT_TRUE(compound::writeFile(lying, {{kRcgInfoStream, {}}, {kImageStream, {5, 0}}}));

  for (const std::string& p : {unknown, damaged, lying}) {
    const auto before = readBytes(p);
    ASSERT_TRUE(patterns.SetUserPatternFile(p));
    std::vector<std::uint8_t> images;
    // The last argument allows conversion, and even so none of the three files is converted,
    // replaced or written to.
    EXPECT_EQ(patterns.LoadUserPatterns(&images, true, true), kLoadFailed) << p;
    EXPECT_EQ(readBytes(p), before) << p;
  }
  // A damaged file is never saved over (nor made anew, which would lose it).
  ASSERT_TRUE(patterns.SetUserPatternFile(damaged));
  // Saving to a missing file may create it, so a file that exists but cannot be read must not be
  // taken for a missing one.
  EXPECT_EQ(patterns.SaveUserPatterns(nullptr, false), 0);
  EXPECT_EQ(readBytes(damaged), bad);
  EXPECT_EQ(userPatternVersion(""), kUptNoPath);
  EXPECT_EQ(userPatternVersion(unknown), kUptUnknownCompound);
  // A file too damaged to open gets the same version answer as an empty path, while a readable
  // compound file with foreign streams has an answer of its own.
  EXPECT_EQ(userPatternVersion(damaged), kUptNoPath);
}

TEST_F(UserPatternsTest, OnlyAnAttachOfOneCountsAsLoaded) {
  const std::string p = scratch.file("a.upt");
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  // Both zero and a negative answer must count as failure; a test for non-zero alone would let
  // -111 through as loaded.
  for (int answer : {0, -111}) {
    recogniser.changeResult = answer;
    EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadFailed) << answer;
  }
  // changeResult is still -111 here, so success shows that the recogniser's answer plays no part
  // when attach is false.
  EXPECT_EQ(patterns.LoadUserPatterns(nullptr, false, false), kLoadOk) << "without attach nothing is asked";
}

TEST_F(UserPatternsTest, RegisteredPatternsAreAppendedAndSurviveARestart) {
  const std::string p = scratch.file("user.upt");
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  // The file is made by the first registration.
  ASSERT_EQ(patterns.RegisterUserPattern("\x88\x9f", squareImage(1, 1, 8), {0, 0, 9, 9}), 1);
  ASSERT_EQ(patterns.RegisterUserPattern("\x88\xa0", squareImage(2, 2, 8), {1, 1, 9, 9}), 1);
  ASSERT_EQ(patterns.SaveUserPatterns(nullptr, false), 1);

  const auto block = stream(p, kImageStream);
  // A block is a two-byte count followed by records of 536 bytes, 24 of fields and 512 of image
  // (64 rows of 8 bytes). Two records give 2 + 2 * 536 = 1074, and the second starts at 2 + 536 =
  // 538.
  ASSERT_EQ(block.size(), 1074u);
  EXPECT_EQ(readLe16(block.data()), 2);
  EXPECT_EQ(readLe16(block.data() + 538), 1) << "the second record's id";
  EXPECT_EQ(block[538 + 2], 0x88);
  EXPECT_EQ(block[538 + 3], 0xa0);
  // The 16-bit value at offset 22 is the last field before the image, which fills the record from
  // offset 24 to its end.
  EXPECT_EQ(readLe16(block.data() + 538 + 22), 1);
  EXPECT_EQ(records(p)[1].image, squareImage(2, 2, 8));
  EXPECT_FALSE(stream(p, kRcgInfoStream).empty());

  // Another run: work files gone, a new recogniser, the same file.
  patterns.DeleteWorkFiles();
  test::FakeRecogniser fresh;
  UserPatterns again(fresh, host);
  ASSERT_TRUE(again.SetUserPatternFile(p));
  ASSERT_EQ(again.LoadUserPatterns(nullptr, true, false), kLoadOk);
  ASSERT_EQ(fresh.patterns.size(), 2u);
  EXPECT_EQ(fresh.patterns[1].code, "\x88\xa0");
}

TEST_F(UserPatternsTest, ARegistrationTheRecogniserRefusesChangesNothing) {
  const std::string p = scratch.file("user.upt");
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  // Loading first creates the file with an empty block, which gives the last check something to
  // compare with. Attach is false, so the recogniser is not involved yet.
  ASSERT_EQ(patterns.LoadUserPatterns(nullptr, false, false), kLoadOk);
  recogniser.registerResult = 0;
  EXPECT_EQ(patterns.RegisterUserPattern("A", squareImage(0, 0, 4), {0, 0, 3, 3}), 0);
  recogniser.registerResult = 1;
  // Record ids are 16 bits wide, so 65535 is the largest; 0x10000 would be cut down to 0 and name
  // another pattern. The recogniser has already accepted this one by then, so the registration has
  // to be undone there too.
  recogniser.nextId = 0x10000;  // past what a record can name
  EXPECT_EQ(patterns.RegisterUserPattern("A", squareImage(0, 0, 4), {0, 0, 3, 3}), 0);
  EXPECT_TRUE(recogniser.patterns.empty()) << "the pattern the file cannot name is removed again";
  EXPECT_EQ(stream(p, kImageStream), (std::vector<std::uint8_t>{0, 0}));
}

TEST_F(UserPatternsTest, AFlatFileIsConvertedAndKeptAsItsBackup) {
  const std::string p = scratch.file("old.upt");
  // Flat records hold the code as one number: 0x889f becomes the bytes 88 9f, while 0x0041 has no
  // high byte and becomes the single character "A".
  FlatPatternRecord a{1, 0x889f, squareImage(10, 12, 20)};
  FlatPatternRecord b{0, 0x0041, squareImage(0, 0, 3)};
  const auto flat = serialiseFlatPatternFile({a, b});
  writeBytes(p, flat);
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  ASSERT_EQ(patterns.LoadUserPatterns(nullptr, true, true), kLoadOk);
  // The suffix is appended to the whole name without a dot, giving old.uptUPB, and the backup is
  // byte for byte the source.
  EXPECT_EQ(readBytes(p + "UPB"), flat);
  const auto r = records(p);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].codeString(), "\x88\x9f");
  EXPECT_EQ(r[0].enabled, 1);
  EXPECT_EQ(r[1].codeString(), "A");
  EXPECT_EQ(r[1].enabled, 0);
  EXPECT_EQ(r[1].image, b.image);
  // Both records reach the recogniser, although the second is disabled; the flag is carried over
  // and does not decide whether a pattern is learnt.
  ASSERT_EQ(recogniser.boxes.size(), 2u);
  // The box is left, top, right, bottom with the last two inclusive. A square of side 20 at (10,
  // 12) ends at 10 + 19 = 29 and 12 + 19 = 31.
  EXPECT_EQ(recogniser.boxes[0], (std::array<std::int32_t, 4>{10, 12, 29, 31}));
}

TEST_F(UserPatternsTest, AFlatFileThatCannotBeConvertedStaysAsItWas) {
  const std::string p = scratch.file("old.upt");
  // An image without ink has no box to give the recogniser. In a flat file this fails the whole
  // conversion, whereas a blank record in an older compound file is kept as a disabled one.
  const auto flat = serialiseFlatPatternFile({{1, 0x889f, PatternImage{}}});  // no ink
  writeBytes(p, flat);
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, true), kLoadFailed);
  EXPECT_EQ(readBytes(p), flat);
  EXPECT_FALSE(fs::exists(p + "UPB"));
}

TEST_F(UserPatternsTest, AnOlderCompoundFileIsConvertedRecordByRecord) {
  // Three records cover the three outcomes: ink and code are learnt, a code without ink keeps its
  // place, and a record without a code is emptied. The count stays at 3, so positions in the file
  // do not shift.
  OldPatternRecord inked{7, {0x88, 0x9f}, 0, squareImage(4, 4, 10)};
  OldPatternRecord blank{7, {0x88, 0xa0}, 1, PatternImage{}};
  OldPatternRecord noCode{7, {0, 0}, 1, squareImage(0, 0, 5)};
  const std::string p = oldFile("v9.upt", {inked, blank, noCode});
  const auto before = readBytes(p);
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  ASSERT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk);

  EXPECT_EQ(readBytes(p + "UPB"), before);
  EXPECT_EQ(patterns.GetUserPatternFile(), p);
  const auto r = records(p);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].codeString(), "\x88\x9f");
  EXPECT_EQ(r[0].enabled, 0) << "the old flag is kept";
  EXPECT_EQ(r[0].image, inked.image);
  // Without ink: kept with its code, id 0, disabled, no image.
  EXPECT_EQ(r[1].id, 0);
  EXPECT_EQ(r[1].codeString(), "\x88\xa0");
  // The source flag was 1; a record the recogniser never learnt must not stay enabled.
  EXPECT_EQ(r[1].enabled, 0);
  EXPECT_EQ(r[1].image, PatternImage{});
  // Without a code: an all-zero record.
  EXPECT_EQ(serialisePatternBlock({r[2]}), serialisePatternBlock({PatternRecord{}}));
  // Only the inked record was registered, and the temporary work file is gone once the conversion
  // has ended.
  EXPECT_EQ(recogniser.patterns.size(), 1u);
  EXPECT_FALSE(fs::exists(host.work / kWorkInfoTemp));
}

TEST_F(UserPatternsTest, TheProgressDialogCountsAndItsCancelStopsTheConversion) {
  HeadlessDialogViews views;
  host.views = &views;
  // The cancel comes at the second step of three, when some work is already done, so the checks
  // below cover a conversion abandoned midway: same source, no backup.
  views.pressCancelAt(2);
  const PatternImage ink = squareImage(4, 4, 10);
  const std::string p = oldFile("v9.upt", {{0, {0x88, 0x9f}, 1, ink}, {0, {0x88, 0xa0}, 1, ink}, {0, {0x88, 0xa1}, 1, ink}});
  const auto before = readBytes(p);
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadDeclined);
  EXPECT_EQ(readBytes(p), before);
  EXPECT_FALSE(fs::exists(p + "UPB"));
  ASSERT_EQ(views.progressDialogs().size(), 1u);
  const auto& shown = views.progressDialogs()[0];
  // Dialog texts are CP932, so they are turned into UTF-8 before comparing with the literals of
  // this source file.
  EXPECT_EQ(*cp932ToUtf8(shown.caption), "学習辞書変換 " + p);
  ASSERT_FALSE(shown.texts.empty());
  EXPECT_EQ(*cp932ToUtf8(shown.texts.back()), "変換する数 3");
  // The cancelled dialog must also have been taken down, not merely have stopped counting.
  EXPECT_FALSE(shown.up);
}

TEST_F(UserPatternsTest, ASecondConversionKeepsTheFirstBackup) {
  const std::string p = oldFile("v9.upt", {{0, {0x88, 0x9f}, 1, squareImage(4, 4, 10)}});
  // A file already in the backup's place may be the only copy of an earlier state. It is left
  // alone, and the new backup takes the next name, UPB2.
  writeBytes(p + "UPB", {'f', 'i', 'r', 's', 't'});
  const auto before = readBytes(p);
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  ASSERT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk);
  EXPECT_EQ(readBytes(p + "UPB"), (std::vector<std::uint8_t>{'f', 'i', 'r', 's', 't'}));
  EXPECT_EQ(readBytes(p + "UPB2"), before);
}

// A folder no new file can be made in, for the object's life: without
// write permission, or immutable where the user is root.
class LockedFolder {
 public:
  explicit LockedFolder(const fs::path& folder) : folder_(folder) {
    // Root passes ordinary permission checks, so taking away write permission only works for other
    // users; root needs the immutable flag, which is set through an open descriptor.
    if (::geteuid() != 0) {
      fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
      locked_ = true;
      return;
    }
    fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    // The flags are read first so that setting one keeps the others. A file system without these
    // flags fails here or at the next call, leaving locked_ false so that the test can skip.
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      locked_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  // Undoes the lock, since the scratch folder could not be removed otherwise. A valid fd_ marks
  // the root path; there the immutable bit is cleared only if it was set.
  ~LockedFolder() {
    if (fd_ >= 0) {
      int flags = 0;
      if (locked_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd_);
    } else {
      // The overload with an error code does not throw, which matters in a destructor.
      std::error_code ec;
      fs::permissions(folder_, fs::perms::owner_all, ec);
    }
  }
  bool locked() const { return locked_; }

 private:
  fs::path folder_;
  int fd_ = -1;
  bool locked_ = false;
};

TEST_F(UserPatternsTest, AnUnwritableFolderAsksForAnotherOne) {
  const fs::path folder = scratch.path() / "locked";
  fs::create_directories(folder);
  // The old file has to be written before the folder is locked. The lock is a local object, so it
  // is released before the fixture's scratch folder goes away.
  const std::string p = oldFile("locked/v9.upt", {{0, {0x88, 0x9f}, 1, squareImage(4, 4, 10)}});
  const auto before = readBytes(p);
  LockedFolder lock(folder);
  if (!lock.locked()) GTEST_SKIP() << "the folder cannot be locked here";
  const fs::path other = scratch.path() / "other";
  fs::create_directories(other);

  // Cancelling the folder browser stops the conversion.
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  // host.folders is still empty, so the fake folder browser has nothing to return, which counts as
  // a cancel.
  EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadDeclined);
  EXPECT_EQ(host.messages.size(), 2u) << "the question and the folder's message";

  // Picking the locked folder again must lead to another question, not to an end; the second
  // answer is writable, and the converted file keeps its name there.
  host.folders = {folder.string(), other.string()};  // the same folder again, then another
  ASSERT_TRUE(patterns.SetUserPatternFile(p));
  ASSERT_EQ(patterns.LoadUserPatterns(nullptr, true, false), kLoadOk);
  EXPECT_EQ(patterns.GetUserPatternFile(), (other / "v9.upt").string());
  EXPECT_EQ(records(patterns.GetUserPatternFile()).size(), 1u);
  EXPECT_EQ(readBytes(p), before) << "the source in its own folder stays";
}

TEST_F(UserPatternsTest, DeclinedOrAutomatedConversionsFallBackOrStop) {
  struct Case {
    bool automated, answer, allowConvert;
    int cancelAfter;
    bool fallbackExists;
    int result;
    bool fallbackMade;
  };
  // With conversion allowed, or in an automated run, a stopped conversion switches to the fallback
  // file in the user data folder; otherwise no fallback is made. Row 3 shows it for automation
  // alone: allowConvert is false, yet the fallback appears. The result is kLoadDeclined in each
  // row, because the requested file itself was not loaded.
  const Case cases[] = {
      {false, false, false, -1, false, kLoadDeclined, false},
      {false, false, true, -1, false, kLoadDeclined, true},
      {true, true, false, -1, false, kLoadDeclined, true},
      {false, true, false, 0, false, kLoadDeclined, false},  // cancelled in the progress window
      {false, true, true, 0, false, kLoadDeclined, true},
      {false, false, true, -1, true, kLoadDeclined, true},   // a sound file there is used
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string p = oldFile("case" + std::to_string(n++) + ".upt",
                                  {{0, {0x88, 0x9f}, 1, squareImage(4, 4, 10)}});
    const std::string fallback = (host.userData / kFallbackPatternFile).string();
    // The rows share one user data folder, so a fallback left by the row before would make this
    // one pass or fail wrongly.
    fs::remove(fallback);
    if (c.fallbackExists) {
      // The byte 9 marks this file as the one made here; a newly created fallback would have an
      // empty recogniser stream, so comparing bytes shows that it was used and not remade.
      ASSERT_TRUE(compound::writeFile(fallback, {{kRcgInfoStream, {9}}, {kImageStream, {0, 0}}}));
    }
    const auto fallbackBefore = readBytes(fallback);
    const auto before = readBytes(p);
    host.isAutomated = c.automated;
    host.answer = c.answer;
    host.cancelAfter = c.cancelAfter;
    host.messages.clear();
    ASSERT_TRUE(patterns.SetUserPatternFile(p));
    EXPECT_EQ(patterns.LoadUserPatterns(nullptr, true, c.allowConvert), c.result);
    EXPECT_EQ(readBytes(p), before) << "the old file is never touched";
    EXPECT_EQ(fs::exists(fallback), c.fallbackMade);
    if (c.fallbackMade) {
      EXPECT_EQ(patterns.GetUserPatternFile(), fallback);
    }
    if (c.fallbackExists) {
      EXPECT_EQ(readBytes(fallback), fallbackBefore);
    }
    if (c.automated) {
      // An automated run has nobody to answer a box, so no message may appear. The list was
      // cleared above and holds only this row's messages.
      EXPECT_TRUE(host.messages.empty());
    }
  }
}

TEST_F(UserPatternsTest, ChangingToAFileThatFailsKeepsTheOldOne) {
  const std::string good = scratch.file("good.upt");
  ASSERT_TRUE(patterns.SetUserPatternFile(good));
  ASSERT_EQ(patterns.ChangeUserPatternFile(good), 0);
  EXPECT_EQ(host.statusUpdates, 1);
  const std::string unknown = scratch.file("unknown.upt");
  ASSERT_TRUE(compound::writeFile(unknown, {{"other", {1}}}));
  // A failed change returns -1 and goes back to the file in use before. An empty path returns 0
  // and changes nothing.
  EXPECT_EQ(patterns.ChangeUserPatternFile(unknown), -1);
  EXPECT_EQ(patterns.GetUserPatternFile(), good);
  EXPECT_EQ(patterns.ChangeUserPatternFile(""), 0);
  EXPECT_EQ(patterns.GetUserPatternFile(), good);
  // A path of 300 characters is refused at once, before any file is looked for.
  EXPECT_FALSE(patterns.SetUserPatternFile(std::string(300, 'a')));
}

TEST_F(UserPatternsTest, CountsAreReadOrReportedMissing) {
  const std::string good = scratch.file("good.upt");
  ASSERT_TRUE(compound::writeFile(good, {{kRcgInfoStream, {}}, {kImageStream, serialisePatternBlock({{}, {}, {}})}}));
  const std::string lying = scratch.file("lying.upt");
  ASSERT_TRUE(compound::writeFile(lying, {{kRcgInfoStream, {}}, {kImageStream, {4, 0}}}));
  const std::string flat = scratch.file("flat.upt");
  writeBytes(flat, serialiseFlatPatternFile({{1, 0x889f, squareImage(1, 1, 5)}}));

  // An arbitrary start value shows which failures write to count: a missing file leaves 77 in
  // place, while a file with an unusable block sets -1.
  int count = 77;
  EXPECT_EQ(patterns.GetUserPatternCount(scratch.file("missing.upt"), count), 0);
  EXPECT_EQ(count, 77);
  EXPECT_EQ(patterns.GetUserPatternCount(lying, count), 0);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(patterns.GetUserPatternCount(good, count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(patterns.GetUserPatternCount(flat, count), 1);
  EXPECT_EQ(count, 1);
  // Asking for the count of a flat file converts it on the way, so even this query can rewrite the
  // file and leave a backup.
  EXPECT_TRUE(fs::exists(flat + "UPB"));
}

TEST_F(UserPatternsTest, WorkFilesAreDeleted) {
  for (const char* name : {kWorkTemplates, kWorkSplit, kWorkInfo}) writeBytes((host.work / name).string(), {1});
  patterns.DeleteWorkFiles();
  for (const char* name : {kWorkTemplates, kWorkSplit, kWorkInfo}) EXPECT_FALSE(fs::exists(host.work / name)) << name;
}

}  // namespace
}  // namespace quvel::app
