// The sorted green link file: what the builder writes, what the reader
// refuses, and a set that opens with it reading the links as the link file
// gives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/base/byte_order.h"
#include "platform/base/set_manifest.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/green_link_index.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/set_indexes.h"

namespace quvel::kestrun {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::fixtureLink;
using wendrill::testing::TempFolder;

// Equal to the green and template counts of smallFixtureSet, so the same links also fit the set
// written by the test class below.
constexpr std::size_t kParents = 4, kChildren = 5;
constexpr std::size_t kLinksAt = kGreenLinkIndexHeaderBytes;

// Links in file order: parents 3, 0, 0, 1, 2 (two of parent 0 keep their order).
std::vector<ClusterLink> fileLinks() {
  // Sorted by parent they become (0,1), (0,0), (1,2), (2,3), (3,4), so the first links of parents
  // 0 to 3 sit at positions 0, 2, 3 and 4. The children 0 to 4 occur once each.
  return {fixtureLink(3, 4), fixtureLink(0, 1), fixtureLink(0, 0), fixtureLink(1, 2), fixtureLink(2, 3)};
}

// The size is five links of 12 bytes. The CRC is arbitrary, but size and CRC must equal those
// given in indexBytes, or the unchanged index would be refused too.
FileSeal linkFileSeal() { return {"brevik10greenspl.lin", 60, 0x12345678u, 0, {}}; }

Bytes indexBytes() { return greenLinkIndexBytes(fileLinks(), kParents, kChildren, 60, 0x12345678u); }

// Gives the verdict alone and drops the spans. The two counts stand for the set being opened, so a
// test can offer a valid index to a set of another size.
bool check(const Bytes& bytes, std::size_t parents = kParents, std::size_t children = kChildren) {
  std::span<const ClusterLink> links;
  std::span<const std::uint32_t> index;
  return checkGreenLinkIndex(bytes, parents, children, linkFileSeal(), links, index);
}

// Link i's record and the parent index entry p in the index bytes.
std::uint8_t* link(Bytes& b, std::size_t i) { return b.data() + kLinksAt + i * kClusterLinkSize; }
// The + 1 steps over the end mark, which follows the links as a record of its own: with five links
// the parent index starts six records, or 72 bytes, after the header.
std::uint8_t* entry(Bytes& b, std::size_t p) { return link(b, fileLinks().size() + 1) + 4 * p; }

// The expected table comes from sortLinksAndIndexParents, run on the same links in file order, so
// the index is held to the order that routine gives and not to a list typed in here.
TEST(GreenLinkIndex, HoldsTheLinksInTheRecognisersOrderWithTheirParentIndex) {
  if (!greenLinkIndexUsableInPlace()) GTEST_SKIP() << "links are parsed on this host";
  const Bytes bytes = indexBytes();
  // Six records are the five links and the end mark; five entries are the four parents and a
  // closing one.
  ASSERT_EQ(bytes.size(), kLinksAt + 6 * kClusterLinkSize + 5 * 4);
  std::span<const ClusterLink> links;
  std::span<const std::uint32_t> index;
  // The spans own nothing, so the bytes they view have to stay alive and unchanged until the last
  // comparison.
  ASSERT_TRUE(checkGreenLinkIndex(bytes, kParents, kChildren, linkFileSeal(), links, index));

  alloc::AllocArray<ClusterLink> sorted;
  alloc::AllocArray<std::uint32_t> expectedIndex;
  ASSERT_TRUE(sorted.allocate(6));
  const auto file = fileLinks();
  std::copy(file.begin(), file.end(), sorted.begin());
  // The mark takes the sixth slot, and the sort below is told of five links, so it stays behind
  // them.
  sorted[5] = kLinkEndMark;
  ASSERT_TRUE(sortLinksAndIndexParents(sorted, 5, nullptr, kParents, expectedIndex));
  ASSERT_EQ(links.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(links[i].parent, sorted[i].parent) << i;
    EXPECT_EQ(links[i].child, sorted[i].child) << i;
  }
  // The file gives parent 0 child 1 before child 0. A sort that also compared children would put 0
  // here.
  EXPECT_EQ(links[0].child, 1u);  // equal parents keep their file order
  ASSERT_EQ(index.size(), expectedIndex.size());
  for (std::size_t p = 0; p < index.size(); ++p) EXPECT_EQ(index[p], expectedIndex[p]) << p;
}

// A refusal shows as an empty byte vector. Parent 4 and child 5 are the first values past the
// ranges 0 to 3 and 0 to 4.
TEST(GreenLinkIndex, LinksTheRecogniserWouldRefuseGetNoIndex) {
  const struct {
    const char* what;
    std::vector<ClusterLink> links;
  } cases[] = {
      {"parent out of range", {fixtureLink(4, 0), fixtureLink(0, 1), fixtureLink(0, 2), fixtureLink(0, 3), fixtureLink(0, 4)}},
      {"child out of range", {fixtureLink(0, 5), fixtureLink(0, 1), fixtureLink(0, 2), fixtureLink(0, 3), fixtureLink(0, 4)}},
      {"learned link", {fixtureLink(0, 0, kLinkLearned), fixtureLink(0, 1), fixtureLink(0, 2), fixtureLink(0, 3), fixtureLink(0, 4)}},
      {"template 4 unreached", {fixtureLink(0, 0), fixtureLink(0, 1), fixtureLink(0, 2), fixtureLink(0, 3)}},
      {"no links", {}},
  };
  for (const auto& c : cases) EXPECT_TRUE(greenLinkIndexBytes(c.links, kParents, kChildren, 0, 0).empty()) << c.what;
}

TEST(GreenLinkIndex, RefusesAnythingButTheIndexOfThisSetsLinks) {
  if (!greenLinkIndexUsableInPlace()) GTEST_SKIP() << "links are parsed on this host";
  using Change = std::function<void(Bytes&)>;
  // The header cases patch the version at byte 8, the link, parent and template counts at 12, 16
  // and 20, the 64-bit link file size at 24 and the CRC at 32. A count of 0xFFFFFFFF would wrap to
  // 0 in 32 bits once the end mark is added. Link numbers refer to the sorted records: entry 2
  // should be 3, and the value 2 written there is the link of parent 1.
  const struct {
    const char* what;
    Change change;
  } cases[] = {
      {"magic", [](Bytes& b) { b[0] = 'g'; }},
      {"version 2", [](Bytes& b) { writeLe32(b.data() + 8, 2); }},
      {"one link more", [](Bytes& b) { writeLe32(b.data() + 12, 6); }},
      {"no links", [](Bytes& b) { writeLe32(b.data() + 12, 0); }},
      {"a link count past 32 bits", [](Bytes& b) { writeLe32(b.data() + 12, 0xFFFFFFFFu); }},
      {"another parent count", [](Bytes& b) { writeLe32(b.data() + 16, 5); }},
      {"another template count", [](Bytes& b) { writeLe32(b.data() + 20, 6); }},
      {"another link file size", [](Bytes& b) { writeLe64(b.data() + 24, 72); }},
      {"another link file CRC", [](Bytes& b) { b[32] ^= 1; }},
      {"one byte short", [](Bytes& b) { b.pop_back(); }},
      {"one byte more", [](Bytes& b) { b.push_back(0); }},
      {"header only", [](Bytes& b) { b.resize(kLinksAt); }},
      {"shorter than a header", [](Bytes& b) { b.resize(kLinksAt - 1); }},
      {"parent out of range", [](Bytes& b) { writeLe32(link(b, 4) + 4, 4); }},
      {"child out of range", [](Bytes& b) { writeLe32(link(b, 2) + 8, 5); }},
      {"learned link", [](Bytes& b) { writeLe16(link(b, 3), kLinkLearned); }},
      {"parents out of order", [](Bytes& b) { writeLe32(link(b, 0) + 4, 1); }},
      {"template 4 unreached", [](Bytes& b) { writeLe32(link(b, 4) + 8, 3); }},
      {"end mark changed", [](Bytes& b) { writeLe32(link(b, 5) + 4, 3); }},
      {"index entry on a second link", [](Bytes& b) { writeLe32(entry(b, 0), 1); }},
      {"index entry past the links", [](Bytes& b) { writeLe32(entry(b, 1), 9); }},
      {"index entry of another parent", [](Bytes& b) { writeLe32(entry(b, 2), 2); }},
      {"a parent with links without its entry", [](Bytes& b) { writeLe32(entry(b, 3), kNoLink); }},
      {"last entry naming a link", [](Bytes& b) { writeLe32(entry(b, 4), 0); }},
  };
  // The unchanged index must pass first; otherwise the refusals below would prove nothing about
  // the change made.
  ASSERT_TRUE(check(indexBytes()));
  for (const auto& c : cases) {
    // Built anew for each case, because a change edits or resizes the bytes.
    Bytes bytes = indexBytes();
    c.change(bytes);
    EXPECT_FALSE(check(bytes)) << c.what;
  }
  // Here the bytes stay valid and the set differs: an index fits one pair of counts.
  EXPECT_FALSE(check(indexBytes(), kParents + 1)) << "a set with another green count";
  EXPECT_FALSE(check(indexBytes(), kParents, kChildren - 1)) << "a set with another template count";
}

class GreenLinkIndexSet : public ::testing::Test {
 protected:
  GreenLinkIndexSet() : paths_(folder_.prefix()) {
    set_.greenLinks = fileLinks();
    testing::writeFixtureSet(paths_, set_);
    // Must follow writeFixtureSet, since the index is derived from the link file written there.
    // EXPECT is used because a fatal ASSERT returns from its function, which a constructor does
    // not allow.
    EXPECT_EQ(writeSetIndexes(paths_.folder), kRcgOk);
  }
  // Runs before the members are destroyed, so the set is closed while its folder still exists.
  ~GreenLinkIndexSet() override { closeRecogDic(); }

  // Leaves the set open, so that a test can look at the table afterwards, and returns a copy of
  // the links that outlasts closeRecogDic.
  std::vector<ClusterLink> openedLinks() {
    EXPECT_EQ(openDictionarySet(paths_), kRcgOk) << getRecogDicMessage();
    const auto links = dictionarySet().systemGreenLinks.links();
    return {links.begin(), links.end()};
  }

  // Declared before paths_, which is built from its prefix; members are initialised in order of
  // declaration.
  TempFolder folder_;
  DictionarySetPaths paths_;
  DictionarySetImage set_ = testing::smallFixtureSet();
};

// The same table whether the links come from the index, in place, or from
// the link file of a set without one.
TEST_F(GreenLinkIndexSet, OpensInPlaceAsTheLinkFileReads) {
  // The index step derives it from the sealed link file: the index of the
  // links the builder wrote.
  std::ifstream in(paths_.greenLinkIndex, std::ios::binary);
  const Bytes written{std::istreambuf_iterator<char>(in), {}};
  const Bytes linkFile = linkBytes(set_.greenLinks);
  EXPECT_EQ(written, greenLinkIndexBytes(set_.greenLinks, set_.green.size(), set_.templates.size(), linkFile.size(),
                                         crc32Of(linkFile)));
  const std::vector<ClusterLink> inPlace = openedLinks();
  // Links used in place remain part of the index bytes and the table owns no copy; on a host that
  // parses them it does.
  EXPECT_EQ(dictionarySet().systemGreenLinks.owned(), !greenLinkIndexUsableInPlace());
  // Copied before the set is closed, for the comparison with the parsed table at the end.
  const std::vector<std::uint32_t> index(dictionarySet().systemGreenLinks.parentIndex().begin(),
                                         dictionarySet().systemGreenLinks.parentIndex().end());
  closeRecogDic();

  SetManifest manifest;
  ASSERT_EQ(readSetManifest(paths_.folder, manifest), ManifestStatus::kOk);
  // Taking the index off the manifest is enough to make this a set without one. The file itself
  // stays in the folder, and the owned table below shows that it was not used.
  std::erase_if(manifest.files, [](const FileSeal& f) { return f.name == kGreenLinkIndexName; });
  ASSERT_TRUE(writeSetManifest(paths_.folder, manifest));
  const std::vector<ClusterLink> parsed = openedLinks();
  EXPECT_TRUE(dictionarySet().systemGreenLinks.owned());
  ASSERT_EQ(inPlace.size(), parsed.size());
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    EXPECT_EQ(inPlace[i].parent, parsed[i].parent) << i;
    EXPECT_EQ(inPlace[i].child, parsed[i].child) << i;
  }
  const auto parsedIndex = dictionarySet().systemGreenLinks.parentIndex();
  // The form with four iterators also compares the lengths, so a shorter parent index fails.
  EXPECT_TRUE(std::equal(index.begin(), index.end(), parsedIndex.begin(), parsedIndex.end()));
}

// An index written for another link file, even sealed anew, is refused by
// name; so is a listed index that is missing.
TEST_F(GreenLinkIndexSet, AnIndexOfOtherLinksOrAMissingOneIsRefused) {
  if (!greenLinkIndexUsableInPlace()) GTEST_SKIP() << "links are parsed on this host";
  // Written for a link file of the same size and other links.
  const std::vector<ClusterLink> otherLinks = {fixtureLink(0, 0), fixtureLink(1, 1), fixtureLink(2, 2),
                                               fixtureLink(3, 3), fixtureLink(3, 4)};
  // Five links, four parents, five templates and 60 bytes all agree with the set, which leaves the
  // link file CRC, given as 0, to tell the two apart.
  const Bytes other = greenLinkIndexBytes(otherLinks, 4, 5, 60, 0);
  writeDictionaryFile(paths_.greenLinkIndex, other);
  // Without a new seal the file would no longer match the manifest, and the refusal could come
  // from there instead of from the index check.
  ASSERT_EQ(sealDictionaryFiles(paths_.folder, {kGreenLinkIndexName}), kRcgOk);
  EXPECT_EQ(openDictionarySet(paths_), kRcgBadFile);
  EXPECT_NE(std::string(getRecogDicMessage()).find(kGreenLinkIndexName), std::string::npos);
  EXPECT_FALSE(dictionarySet().open);

  // The manifest still lists the file, so the set does not fall back to the link file; the code
  // now tells of a file that cannot be opened, not of a bad one.
  std::filesystem::remove(paths_.greenLinkIndex);
  EXPECT_EQ(openDictionarySet(paths_), kRcgCannotOpen);
  EXPECT_NE(std::string(getRecogDicMessage()).find(kGreenLinkIndexName), std::string::npos);
}

// The index step refuses green links the recogniser would refuse, naming
// the link file, and writes no index for them.
TEST(GreenLinkIndexStep, RefusesLinksTheRecogniserRefuses) {
  TempFolder folder;
  DictionarySetPaths paths(folder.prefix());
  DictionarySetImage set = testing::smallFixtureSet();
  // The green count is 4 and valid parents are 0 to 3, so the last link becomes (4, 3), one past
  // the range.
  set.greenLinks.back().parent = static_cast<std::uint32_t>(set.green.size());
  testing::writeFixtureSet(paths, set);
  std::string failed;
  EXPECT_EQ(writeSetIndexes(paths.folder, &failed), kRcgBadFile);
  EXPECT_EQ(failed, paths.greenLinks);
  EXPECT_FALSE(std::filesystem::exists(paths.greenLinkIndex));
}

}  // namespace
}  // namespace quvel::kestrun
