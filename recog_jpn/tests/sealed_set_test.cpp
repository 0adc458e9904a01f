// A set whose files are not the ones the builder wrote is refused, with
// the read error code and the file named; so are files that are no regular
// files and folders the classifier library cannot take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/base/cp932.h"
#include "platform/base/set_manifest.h"
#include "platform/base/tests/cache_home.h"
#include "recog_jpn/context_dictionary.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/set_indexes.h"
#include "recog_jpn/template_index.h"

namespace quvel::kestrun {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using wendrill::testing::TempFolder;

Bytes readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SealedSet : public ::testing::Test {
 protected:
  SealedSet() : paths_(folder_.prefix()) {
    testing::writeFixtureSet(paths_, set_);
    EXPECT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  }
  ~SealedSet() override { closeRecogDic(); }

  std::int16_t open() { return openDictionarySet(paths_, 2); }
  static std::string message() { return cp932ToUtf8(getRecogDicMessage()).value_or("?"); }

  // Opens with `path` changed to `bytes`, expects `status` with the file
  // named, and puts the file back.
  void expectRefused(const std::string& path, const Bytes& bytes, const std::string& what,
                     std::int16_t status = kRcgBadFile) {
    const Bytes kept = readBytes(path);
    writeBytes(path, bytes);
    EXPECT_EQ(open(), status) << what;
    EXPECT_FALSE(dictionarySet().open) << what;
    EXPECT_NE(message().find(fs::path(path).filename().string()), std::string::npos) << what << ": " << message();
    writeBytes(path, kept);
  }

  TempFolder folder_;
  DictionarySetPaths paths_;
  DictionarySetImage set_ = testing::smallFixtureSet();
};

TEST_F(SealedSet, TheBuildersSetOpens) { EXPECT_EQ(open(), kRcgOk) << message(); }

// Each file the builder wrote (its index step's too), changed in the ways damage and mix-ups
// change files: a byte flipped, one added, one or a whole record cut, the
// content of another file of the set.
TEST_F(SealedSet, EveryChangedBuilderFileIsRefusedByName) {
  const std::string files[] = {paths_.red,       paths_.yellow,  paths_.green,   paths_.redLinks,
                               paths_.yellowLinks, paths_.greenLinks, paths_.templates, paths_.fine,
                               paths_.context,   paths_.kwCharTable, paths_.transTbl, paths_.greenLinkIndex,
                               paths_.folder + kFineDictionaryIndexName, paths_.folder + kTemplateIndexName};
  const Bytes other = readBytes(paths_.kwCharTable);
  for (const std::string& path : files) {
    const Bytes good = readBytes(path);
    ASSERT_FALSE(good.empty()) << path;
    Bytes flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    expectRefused(path, flipped, path + " flipped");
    Bytes longer = good;
    longer.push_back(0);
    expectRefused(path, longer, path + " longer");
    expectRefused(path, Bytes(good.begin(), good.end() - 1), path + " one byte short");
    if (good.size() > 12) expectRefused(path, Bytes(good.begin(), good.end() - 12), path + " a record short");
    expectRefused(path, Bytes{}, path + " empty");
    expectRefused(path, path == paths_.kwCharTable ? readBytes(paths_.context) : other, path + " another file");
  }
  EXPECT_EQ(open(), kRcgOk) << message();
}

TEST_F(SealedSet, AnyChangeOfTheVersionFileIsRefused) {
  const Bytes good = readBytes(paths_.version);
  for (std::size_t i = 0; i < good.size(); i += 7) {
    Bytes changed = good;
    changed[i] ^= 0x01;
    expectRefused(paths_.version, changed, "byte " + std::to_string(i));
  }
  Bytes longer = good;
  longer.push_back('\n');
  expectRefused(paths_.version, longer, "an empty line after the checksum");
}

using quvel::testing::CacheHome;

// Remembers every sealed file of the set as sound, as an earlier open would
// have done. Their modification times are set back first, so that the
// damage written below changes the identity of the files even within one
// tick of the file system's clock.
void rememberSetAsSound(const std::string& folder) {
  SetManifest m;
  ASSERT_EQ(readSetManifest(folder, m), ManifestStatus::kOk);
  loadSealVerdicts(m);
  for (const FileSeal& seal : m.files) {
    const std::string path = m.folder + seal.name;
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0) << path;
    RegularFile file;
    ASSERT_EQ(file.open(path), RegularFileError::kNone) << path;
    m.verdicts.remember(file.identity(), seal.crc, realTimeNs() + 2 * kRecentChangeNs);
  }
  ASSERT_TRUE(saveSealVerdicts(m));
}

// Whether the cache holds the verdict of `check` on the file at `path`.
bool contentRemembered(const std::string& folder, const std::string& path, std::uint32_t check) {
  SetManifest m;
  if (readSetManifest(folder, m) != ManifestStatus::kOk) return false;
  loadSealVerdicts(m);
  RegularFile file;
  const FileSeal* seal = m.sealOfPath(path);
  return seal != nullptr && file.open(path) == RegularFileError::kNone &&
         contentKnownSound(m, *seal, file.identity(), check);
}

// The seal checks of sound files are remembered in the user's cache, and so
// are the checks of the indexes' records an open makes; a file changed
// after that (its content, size or times) is read and refused by name as
// before, and a damaged cache file is no verdict at all.
TEST_F(SealedSet, AFileRememberedAsSoundIsRefusedByNameOnceChanged) {
  TempFolder cache;
  const CacheHome home(cache.prefix());
  rememberSetAsSound(paths_.folder);
  SetManifest m;
  ASSERT_EQ(readSetManifest(paths_.folder, m), ManifestStatus::kOk);
  loadSealVerdicts(m);
  ASSERT_EQ(m.verdicts.entries().size(), m.files.size());
  // A file changed within the last moments (the times set back above) is
  // not remembered.
  std::this_thread::sleep_for(std::chrono::nanoseconds(kRecentChangeNs + 100'000'000));
  EXPECT_EQ(open(), kRcgOk) << message();
  for (const auto& [name, check] : {std::pair{kTemplateIndexName, kTemplateIndexCheck},
                                    std::pair{kFineDictionaryIndexName, kFineDictionaryIndexCheck},
                                    std::pair{kGreenLinkIndexName, kGreenLinkIndexCheck}})
    EXPECT_TRUE(contentRemembered(paths_.folder, paths_.folder + name, check)) << name;
  EXPECT_TRUE(contentRemembered(paths_.folder, paths_.context, kContextDictionaryCheck));
  EXPECT_EQ(open(), kRcgOk) << message() << " (the records known sound)";

  for (const std::string& path : {paths_.templates, paths_.greenLinks, paths_.fine, paths_.greenLinkIndex,
                                  paths_.folder + kFineDictionaryIndexName, paths_.folder + kTemplateIndexName,
                                  paths_.kwCharTable, paths_.transTbl, paths_.context}) {
    Bytes flipped = readBytes(path);
    flipped[flipped.size() / 2] ^= 0x10;
    expectRefused(path, flipped, path + " flipped");
    Bytes longer = readBytes(path);
    longer.push_back(0);
    expectRefused(path, longer, path + " longer");
  }
  EXPECT_EQ(open(), kRcgOk) << message();

  rememberSetAsSound(paths_.folder);
  for (const auto& entry : fs::recursive_directory_iterator(cache.prefix())) {
    if (!entry.is_regular_file()) continue;
    Bytes damaged = readBytes(entry.path().string());
    damaged[damaged.size() / 2] ^= 0x01;
    writeBytes(entry.path().string(), damaged);
  }
  SetManifest again;
  ASSERT_EQ(readSetManifest(paths_.folder, again), ManifestStatus::kOk);
  loadSealVerdicts(again);
  EXPECT_TRUE(again.verdicts.entries().empty());
  EXPECT_EQ(open(), kRcgOk) << message();
  expectRefused(paths_.templates, Bytes(readBytes(paths_.templates).size(), 0), "zeros after a damaged cache");
}

// A builder step that rewrites a file seals it anew; the index step that
// follows derives the indexes again (until then the stale one is refused).
TEST_F(SealedSet, AResealedFileOpens) {
  auto fine = set_.fine;
  fine.e1 += 1;
  writeDictionaryFile(paths_.fine, fineDictionaryBytes(fine));
  EXPECT_EQ(open(), kRcgBadFile);
  ASSERT_EQ(sealDictionaryFiles(paths_.folder, {"brevik10purple.lin"}), kRcgOk);
  EXPECT_EQ(open(), kRcgBadFile);
  EXPECT_NE(message().find(kFineDictionaryIndexName), std::string::npos) << message();
  ASSERT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  EXPECT_EQ(open(), kRcgOk) << message();
}

// A pipe would block a plain open for ever: it is refused at once.
TEST_F(SealedSet, APipeOrFolderInPlaceOfAFileIsRefusedAtOnce) {
  for (const std::string* path : {&paths_.red, &paths_.version, &paths_.transTbl, &paths_.kwCharTable}) {
    fs::remove(*path);
    ASSERT_EQ(::mkfifo(path->c_str(), 0600), 0);
    EXPECT_EQ(open(), kRcgCannotOpen) << *path;
    fs::remove(*path);
    fs::create_directory(*path);
    EXPECT_EQ(open(), kRcgCannotOpen) << *path;
    fs::remove(*path);
    testing::writeFixtureSet(paths_, set_);
  }
  const std::string gold = wendrill::testing::fixtureFiles(paths_.folder).gold;
  fs::remove(gold);
  ASSERT_EQ(::mkfifo(gold.c_str(), 0600), 0);
  EXPECT_EQ(open(), kRcgCannotOpen);
  EXPECT_NE(message().find("brevik10gold_ce.lin"), std::string::npos) << message();
}

// The classifier library keeps 515 bytes of the folder; a set in a longer
// folder is refused for that reason, not as a missing dictionary.
TEST_F(SealedSet, AFolderLongerThanTheClassifierTakesIsRefusedForThat) {
  std::string deep = folder_.prefix();
  while (deep.size() <= 520) deep += std::string(60, 'd') + "/";
  fs::create_directories(deep);
  DictionarySetPaths deepPaths(deep);
  testing::writeFixtureSet(deepPaths, set_);
  EXPECT_EQ(openDictionarySet(deepPaths, 2), kRcgCannotOpen);
  EXPECT_NE(message().find("長すぎます"), std::string::npos) << message();
  EXPECT_EQ(message().find("ddd"), std::string::npos) << message();
}

// A damaged user learning dictionary is refused; the open set and the
// user's file stay as they were.
TEST_F(SealedSet, ADamagedUserDictionaryIsRefusedAndLeftAlone) {
  ASSERT_EQ(open(), kRcgOk) << message();
  auto templates = templateBytes(set_.user.templates);
  templates[12] = 0xFF, templates[13] = 0xFF, templates[14] = 0xC0, templates[15] = 0x7F;  // a NaN norm
  writeDictionaryFile(paths_.userTemplates, templates);
  writeDictionaryFile(paths_.userIndex, linkBytes(set_.user.links));
  EXPECT_EQ(attachRecogDic(nullptr, nullptr, 0, paths_.userTemplates.c_str(), paths_.userIndex.c_str()), kRcgBadFile);
  EXPECT_EQ(readBytes(paths_.userTemplates), templates);
  EXPECT_EQ(attachRecogLearnDic(paths_.userIndex.c_str(), paths_.userTemplates.c_str(), 'U'), kRcgBadFile);
  EXPECT_EQ(readBytes(paths_.userTemplates), templates);
}

}  // namespace
}  // namespace quvel::kestrun
