/*
 * Opens, extends, breaks and closes whole dictionary sets on disk. Each test shapes a small
 * DictionarySetImage, writes it as files into a temporary folder, opens that folder and reads the
 * result through the reference dictionarySet() gives. That set outlives a single test, so the
 * fixture closes it at the end. Failure tests compare the count of live allocations before and
 * after, which shows leaks that empty tables would hide.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "classify/fixtures/fixture_dictionary.h"
#include "platform/alloc/alloc.h"
#include "platform/base/cp932.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/feature_version.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/look_alike_table.h"
#include "recog_jpn/settings.h"
#include "recog_jpn/fixtures/fixture_set.h"

namespace quvel::kestrun {
namespace {

using testing::fixtureLink;
using wendrill::testing::TempFolder;

// Everything a closed set holds is empty.
void expectClosed(const DictionarySet& s) {
  // These checks reach into each part of the set, so that a failed open which frees some tables
  // but not others is caught. The last one looks at the common state, which lies outside the set.
  EXPECT_FALSE(s.open);
  EXPECT_TRUE(s.red.empty() && s.yellow.empty() && s.green.empty());
  EXPECT_TRUE(s.redLinks.links.empty() && s.yellowLinks.parentIndex.empty());
  EXPECT_TRUE(s.greenLinks.count() == 0 && !s.greenLinks.owned() && s.greenLinks.runs()[0].parentIndex.empty());
  EXPECT_TRUE(!s.systemGreenLinks.loaded() && !s.systemGreenLinks.owned());
  EXPECT_TRUE(s.templates.empty() && s.templateMarks.size() == 0);
  EXPECT_TRUE(s.learning.templates.empty() && !s.learning.attached && !s.learning.userAttached);
  EXPECT_TRUE(s.fine.classes.empty() && s.fine.work0.empty());
  EXPECT_TRUE(s.context.index.empty());
  EXPECT_TRUE(s.features.zoneMap.empty() && s.features.box.empty());
  EXPECT_TRUE(s.kwCharTable.empty());
  EXPECT_EQ(getCommonDataReady(), 0);
}

class OpenRecogDic : public ::testing::Test {
 protected:
  // paths_ is built from folder_, so folder_ has to stay declared before it.
  OpenRecogDic() : paths_(folder_.prefix()) {}
  // Runs before the members are destroyed, so the set is closed while folder_ still exists, also
  // when an assertion ended the test early.
  ~OpenRecogDic() override { closeRecogDic(); }

  // Writes set_ as it stands at the call; changes to the image have to be made before it.
  void write() { testing::writeFixtureSet(paths_, set_); }
  std::int16_t open(std::int16_t mode = 2) { return openDictionarySet(paths_, mode); }
  // The message is kept in code page 932; it is converted so that test output and searches can use
  // UTF-8. A message that does not convert shows as a question mark.
  static std::string message() { return cp932ToUtf8(getRecogDicMessage()).value_or("?"); }

  TempFolder folder_;
  DictionarySetPaths paths_;
  DictionarySetImage set_ = testing::smallFixtureSet();
  DictionarySet& s_ = dictionarySet();
};

TEST_F(OpenRecogDic, LoadsTheWholeSet) {
  write();
  ASSERT_EQ(open(3), kRcgOk) << message();
  EXPECT_TRUE(s_.open);
  EXPECT_EQ(GetRcgEngin(), 3u);
  EXPECT_STREQ(getRecogDicMessage(), "");
  EXPECT_EQ(s_.folder, paths_.folder);

  EXPECT_EQ(s_.red.size(), 2u);
  EXPECT_EQ(s_.yellow.size(), 3u);
  EXPECT_EQ(s_.green.size(), 4u);
  // Red links (1,2) (0,0) (0,1) sorted by parent, end mark, index per red centroid.
  ASSERT_EQ(s_.redLinks.count, 3u);
  // Sorted, the links are (0,0) (0,1) (1,2), with the end mark at position 3. Parent 1 therefore
  // starts at position 2, and the index holds three entries for two red centroids.
  EXPECT_EQ(s_.redLinks.links[0].parent, 0u);
  EXPECT_EQ(s_.redLinks.links[2].parent, 1u);
  EXPECT_EQ(s_.redLinks.links[3].parent, kLinkEndMark.parent);
  EXPECT_EQ(s_.redLinks.parentIndex.size(), 3u);
  EXPECT_EQ(s_.redLinks.parentIndex[1], 2u);
  EXPECT_EQ(s_.yellowLinks.parentIndex.size(), 4u);
  EXPECT_EQ(s_.yellowLinks.parentIndex[2], 3u);

  ASSERT_EQ(s_.templates.size(), 5u);
  EXPECT_EQ(s_.templates[0].shapeMask, kShapeMaskAll);
  EXPECT_FLOAT_EQ(s_.templates[0].norm, 42.0f);  // sqrt(196 x 9)
  EXPECT_EQ(s_.templateMarks.size(), 5u);

  // No user dictionary yet: only the system green links, in parent order.
  EXPECT_FALSE(s_.learning.attached);
  ASSERT_EQ(s_.greenLinks.count(), 5u);
  // The first run holds the system links. Its span stops before the end mark, so it has 5 entries,
  // while the end mark is read below as entry 5 of the table that owns the links.
  const GreenLinkRun system = s_.greenLinks.runs()[0];
  ASSERT_EQ(system.links.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(system.offset(i), kSystemLinkOffset);
  EXPECT_EQ(system.links[4].parent, 3u);
  // The five links have the parents 0, 0, 1, 2, 3, so the links of green 3 start at position 4.
  EXPECT_EQ(system.parentIndex[3], 4u);
  EXPECT_EQ(s_.systemGreenLinks.links()[5].parent, kLinkEndMark.parent);

  EXPECT_EQ(s_.fine.classCount(), 4u);
  EXPECT_EQ(getCharWRateTable()[0x8281], 0x32);
  EXPECT_EQ(getCharHRateTable()[0x82C1], 40);
  EXPECT_EQ(s_.context.forwardLevelCount, 3);
  EXPECT_EQ(s_.kwCharTable.size(), 65535u);
  EXPECT_EQ(s_.keywordRanks[5].first, 5);
  EXPECT_EQ(s_.keywordRanks[5].second, 4);
  EXPECT_EQ(getCommonDataReady(), 1);
  EXPECT_EQ(s_.charWidthRates, getCharWRateTable());
  // The look-alike groups are sorted by key.
  const auto groups = lookAlikeGroups();
  EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end(),
                             [](const auto& a, const auto& b) { return a.codes[0] < b.codes[0]; }));
  // The learning operations find their files through the common state.
  EXPECT_STREQ(rcg__.greenLinkPath, paths_.greenLinks.c_str());
  EXPECT_STREQ(rcg__.userTemplatePath, paths_.userTemplates.c_str());
  EXPECT_STREQ(rcg__.userIndexPath, paths_.userIndex.c_str());
}

TEST_F(OpenRecogDic, CloseFreesEverythingAndMayBeRepeated) {
  write();
  // Taken after the files are written and before the open, so that the difference at the end is
  // what the set itself holds.
  const std::size_t live = alloc::allocLiveBlocks();
  ASSERT_EQ(open(), kRcgOk) << message();
  EXPECT_EQ(closeRecogDic(), kRcgOk);
  expectClosed(s_);
  EXPECT_EQ(alloc::allocLiveBlocks(), live);
  EXPECT_EQ(closeRecogDic(), kRcgOk);
  // A second open over an open set replaces it.
  ASSERT_EQ(open(), kRcgOk);
  // If this open dropped the first set's tables without freeing them, the count after the close
  // would stay above the starting one.
  ASSERT_EQ(open(), kRcgOk);
  EXPECT_EQ(closeRecogDic(), kRcgOk);
  EXPECT_EQ(alloc::allocLiveBlocks(), live);
}

TEST_F(OpenRecogDic, UserAndSystemApplicationDictionariesJoinTheGreenLinks) {
  set_.writeUser = true;
  write();
  // One system-application dictionary of one template under green 1.
  const std::string sysTemplates = paths_.folder + "sysApp001.dat";
  const std::string sysIndex = paths_.folder + "sysApp001.inx";
  auto sysTemplate = testing::fixtureTemplate(0x82A4, 30);
  // Set here so that the check below can show that loading as an 'S' dictionary clears it.
  sysTemplate.flags = kTemplateLearned;
  writeDictionaryFile(sysTemplates, templateBytes({sysTemplate}));
  writeDictionaryFile(sysIndex, linkBytes({fixtureLink(1, 0, kLinkLearned)}));

  ASSERT_EQ(openDictionarySet(paths_, 2, {sysTemplates}, {sysIndex}), kRcgOk) << message();
  const LearningTables& learning = s_.learning;
  EXPECT_TRUE(learning.attached);
  EXPECT_TRUE(learning.userAttached);
  // One 'S' template and two of the user's share one table, the 'S' one first. The user's
  // templates thus move up by systemCount: user template 0 stands at index 1.
  ASSERT_EQ(learning.templates.size(), 3u);
  EXPECT_EQ(learning.systemCount, 1u);
  EXPECT_EQ(learning.templates[0].flags, 0u);  // the learned mark of an 'S' template is cleared
  EXPECT_EQ(learning.templates[1].flags, kTemplateLearned);
  EXPECT_EQ(learning.selection.size(), 3u);

  // 5 system links, 1 'S' link, 2 'U' links; sorted by parent, offsets moved with them.
  const GreenLinkTable& green = s_.greenLinks;
  // The order within a parent is system link first, then learned. Children of learned links count
  // in the joined learning table, so user template 0 appears as child 1. Offsets count from the
  // start of each dictionary's own index: the 'S' link and the first user link both have 0, the
  // second user link has 12.
  ASSERT_EQ(green.count(), 8u);
  std::vector<ClusterLink> links;
  std::vector<std::uint32_t> offsets;
  greenLinksByParent(green, links, offsets);
  ASSERT_EQ(links.size(), 8u);
  struct Expected {
    std::uint32_t parent, child, offset;
    std::uint16_t flags;
  };
  const Expected expected[] = {
      {0, 0, kSystemLinkOffset, 0}, {0, 1, kSystemLinkOffset, 0}, {0, 1, 12, kLinkLearned},  // user template 0
      {1, 2, kSystemLinkOffset, 0}, {1, 0, 0, kLinkLearned},                                 // the 'S' template
      {2, 3, kSystemLinkOffset, 0}, {2, 2, 0, kLinkLearned},                                 // user template 1
      {3, 4, kSystemLinkOffset, 0},
  };
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(links[i].parent, expected[i].parent) << i;
    EXPECT_EQ(links[i].child, expected[i].child) << i;
    EXPECT_EQ(offsets[i], expected[i].offset) << i;
    EXPECT_EQ(links[i].flags, expected[i].flags) << i;
  }
  // The system links are used where the open put them; the learned ones
  // lie beside them, sorted and indexed by parent.
  const auto runs = green.runs();
  // Comparing addresses shows that the system links were not copied when the learned ones joined.
  EXPECT_EQ(runs[0].links.data(), s_.systemGreenLinks.links().data());
  ASSERT_EQ(runs[1].links.size(), 3u);
  // Each index has one entry per green centroid and one more. System parents 0, 0, 1, 2, 3 start
  // at 0, 2, 3 and 4. The learned links have the parents 0, 1, 2, so green 3 has none and gets
  // kNoLink, as does the extra entry in both.
  const std::uint32_t systemIndex[] = {0, 2, 3, 4, kNoLink};
  const std::uint32_t learnedIndex[] = {0, 1, 2, kNoLink, kNoLink};
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_EQ(runs[0].parentIndex[p], systemIndex[p]) << p;
    EXPECT_EQ(runs[1].parentIndex[p], learnedIndex[p]) << p;
  }

  // A system-application dictionary cannot follow the user one, and the
  // refused attach changes nothing.
  EXPECT_EQ(attachRecogLearnDic(sysIndex.c_str(), sysTemplates.c_str(), 'S'), kRcgSystemAfterUser);
  EXPECT_EQ(green.count(), 8u);
  EXPECT_TRUE(s_.open);
}

TEST_F(OpenRecogDic, LearningDictionaryFailures) {
  set_.writeUser = true;
  write();
  ASSERT_EQ(open(), kRcgOk);
  const std::string templates = paths_.folder + "sysApp002.dat";
  const std::string index = paths_.folder + "sysApp002.inx";
  auto learned = testing::fixtureTemplate(0x82A4, 30);
  writeDictionaryFile(templates, templateBytes({learned}));
  // Each case tries to attach a dictionary of one template to an open set of four green centroids.
  // Valid parents are thus 0 to 3 and the one valid child is 0.
  struct Case {
    const char* what;
    std::vector<ClusterLink> links;
    std::int16_t status;
  };
  const Case cases[] = {
      {"parent past the green level", {fixtureLink(4, 0, kLinkLearned)}, kRcgBadFile},
      {"child past the dictionary's templates", {fixtureLink(0, 1, kLinkLearned)}, kRcgBadFile},
      {"link without the learned mark", {fixtureLink(0, 0)}, kRcgBadFile},
  };
  for (const auto& c : cases) {
    writeDictionaryFile(index, linkBytes(c.links));
    EXPECT_EQ(attachRecogLearnDic(index.c_str(), templates.c_str(), 'U'), c.status) << c.what;
    // Still the 5 system links and 2 user links: a refused attach must neither add its own links
    // nor lose those already joined.
    EXPECT_EQ(s_.greenLinks.count(), 7u) << c.what;
    EXPECT_EQ(s_.learning.templates.size(), 2u) << c.what;
    EXPECT_TRUE(s_.open) << c.what;
  }
  // A missing index is an error as long as the template file is there; the next call shows that a
  // missing template file is not.
  std::filesystem::remove(index);
  EXPECT_EQ(attachRecogLearnDic(index.c_str(), templates.c_str(), 'U'), kRcgCannotOpen);
  // A dictionary without its template file is skipped.
  EXPECT_EQ(attachRecogLearnDic(index.c_str(), (templates + ".none").c_str(), 'U'), kRcgOk);
  EXPECT_EQ(s_.learning.templates.size(), 2u);
  // The index is still missing here, yet the result is kRcgBadValue: the unknown kind counts
  // before the file.
  EXPECT_EQ(attachRecogLearnDic(index.c_str(), templates.c_str(), 'X'), kRcgBadValue);
  EXPECT_EQ(detachRecogLearnDic(), kRcgOk);
  // The count is 0 and not 5: after a detach the system links are out of the joined table too.
  EXPECT_TRUE(s_.greenLinks.count() == 0 && s_.learning.templates.empty() && !s_.learning.userAttached);
}

TEST_F(OpenRecogDic, AttachRecogDicRebuildsTheGreenLinksOfAnOpenSet) {
  write();
  ASSERT_EQ(open(), kRcgOk);
  ASSERT_EQ(s_.greenLinks.count(), 5u);
  // Kept to show that the attach below goes on using the same links in memory.
  const ClusterLink* systemLinks = s_.systemGreenLinks.links().data();
  // The user files appear only now, so the open above found no user dictionary to attach.
  writeDictionaryFile(paths_.userTemplates, templateBytes(set_.user.templates));
  writeDictionaryFile(paths_.userIndex, linkBytes(set_.user.links));
  // The system links the open read are joined, not read again.
  std::filesystem::remove(paths_.greenLinks);
  ASSERT_EQ(attachRecogDic(nullptr, nullptr, 0, paths_.userTemplates.c_str(), paths_.userIndex.c_str()), kRcgOk);
  EXPECT_EQ(s_.greenLinks.count(), 7u);
  EXPECT_EQ(s_.greenLinks.runs()[0].links.data(), systemLinks);
  EXPECT_TRUE(s_.learning.userAttached);
  // Attaching again starts from the system links: nothing is attached twice.
  ASSERT_EQ(attachRecogDic(nullptr, nullptr, 0, paths_.userTemplates.c_str(), paths_.userIndex.c_str()), kRcgOk);
  // 5 system and 2 user links; adding to the earlier result would give 9.
  EXPECT_EQ(s_.greenLinks.count(), 7u);
  EXPECT_EQ(s_.learning.templates.size(), 2u);
  // A set that cannot get its green links back closes.
  writeDictionaryFile(paths_.userIndex, linkBytes({fixtureLink(0, 2, kLinkLearned)}));
  // Child 2 is past the two user templates. Unlike attachRecogLearnDic, which leaves the set as it
  // was, this call has already given up the old green links and so closes the whole set.
  EXPECT_EQ(attachRecogDic(nullptr, nullptr, 0, paths_.userTemplates.c_str(), paths_.userIndex.c_str()), kRcgBadFile);
  expectClosed(s_);
}

TEST_F(OpenRecogDic, RecogDataInitializeOnItsOwn) {
  write();
  ASSERT_EQ(open(), kRcgOk);
  // Replacing the templates of an open set closes the set first.
  ASSERT_EQ(RecogDataInitialize(paths_.templates.c_str(), paths_.fine.c_str()), kRcgOk);
  // Afterwards the set counts as closed, with centroids and links gone, but the templates, fine
  // dictionary and feature tables just loaded are in place.
  EXPECT_FALSE(s_.open);
  EXPECT_TRUE(s_.green.empty() && s_.greenLinks.count() == 0 && !s_.systemGreenLinks.loaded());
  EXPECT_EQ(s_.templates.size(), 5u);
  EXPECT_EQ(s_.fine.classCount(), 4u);
  EXPECT_FALSE(s_.features.zoneMap.empty());
  // The template file is good and the fine dictionary is missing; the templates must not remain
  // without it.
  EXPECT_EQ(RecogDataInitialize(paths_.templates.c_str(), (paths_.folder + "none").c_str()), kRcgCannotOpen);
  EXPECT_TRUE(s_.templates.empty() && s_.features.zoneMap.empty());
}

TEST_F(OpenRecogDic, FailuresReturnTheirCodeAndLeaveTheSetClosed) {
  using SetChange = std::function<void(DictionarySetImage&)>;
  using FileChange = std::function<void(const DictionarySetPaths&, const DictionarySetImage&)>;
  // Takes a pointer to a member of DictionarySetPaths, so that one helper can delete whichever
  // file a case names.
  auto remove = [](std::string DictionarySetPaths::*file) {
    return [file](const DictionarySetPaths& p, const DictionarySetImage&) { std::filesystem::remove(p.*file); };
  };
  // An error inside the data goes into changeSet, so that the files are written from the changed
  // image. A missing or cut file needs changeFiles, which works on what is already on disk. Either
  // may be empty.
  struct Case {
    const char* what;
    SetChange changeSet;     // before the set is written
    FileChange changeFiles;  // after
    std::int16_t status;
  };
  // The link cases use the first number past the end: the fixture has 3 yellow and 4 green
  // centroids and 5 templates, counted from 0, so children 3, 4 and 5 are the first that do not
  // exist.
  const Case cases[] = {
      {"missing red centroids", {}, remove(&DictionarySetPaths::red), kRcgCannotOpen},
      {"missing context dictionary", {}, remove(&DictionarySetPaths::context), kRcgCannotOpen},
      {"missing green links", {}, remove(&DictionarySetPaths::greenLinks), kRcgCannotOpen},
      {"missing pseudo-code table", {}, remove(&DictionarySetPaths::transTbl), kRcgCannotOpen},
      {"missing KwCharTbl.dat", {}, remove(&DictionarySetPaths::kwCharTable), kRcgCannotOpen},
      {"KwCharTbl.dat of 65534 bytes",
       {},
       [](auto& p, auto&) { writeDictionaryFile(p.kwCharTable, std::vector<std::uint8_t>(65534)); },
       kRcgBadFile},
      {"missing classifier dictionary",
       {},
       [](auto& p, auto&) { std::filesystem::remove(wendrill::testing::fixtureFiles(p.folder).charTable); },
       kRcgCannotOpen},
      {"missing version file", {}, remove(&DictionarySetPaths::version), kRcgCannotOpen},
      {"version file without a feature version",
       {},
       [](auto& p, auto&) {
         writeDictionaryFile(p.version, {'f', 'o', 'r', 'm', 'a', 't', '=', '1', '\n'});
       },
       kRcgBadFile},
      {"cut template file",
       {},
       [](auto& p, auto& s) {
         // One byte short, so the file no longer holds a whole number of templates.
         auto bytes = templateBytes(s.templates);
         bytes.pop_back();
         writeDictionaryFile(p.templates, bytes);
       },
       kRcgBadFile},
      {"user templates without their index",
       [](auto& s) { s.writeUser = true; },
       remove(&DictionarySetPaths::userIndex),
       kRcgCannotOpen},
      {"fine dictionary with n = 457", [](auto& s) { s.fine.n = 457; }, {}, kRcgFineCorrupt},
      {"size-rate code 0x8100",
       [](auto& s) {
         s.fine.sizeRates.push_back({0x8100, 1, 1});
       },
       {},
       kRcgBadFile},
      {"red link to a missing yellow centroid",
       [](auto& s) { s.redLinks.push_back(fixtureLink(0, 3)); },
       {},
       kRcgBadFile},
      {"yellow link to a missing green centroid",
       [](auto& s) { s.yellowLinks.push_back(fixtureLink(0, 4)); },
       {},
       kRcgBadFile},
      {"green link to a missing template", [](auto& s) { s.greenLinks.push_back(fixtureLink(0, 5)); }, {}, kRcgBadFile},
      {"centroid with another id", [](auto& s) { s.green[1].id = 7; }, {}, kRcgBadFile},
      {"user index with a bad parent",
       [](auto& s) {
         // Without this the image's user dictionary is not written, and the bad link would never
         // be read.
         s.writeUser = true;
         s.user.links.push_back(fixtureLink(9, 0, kLinkLearned));
       },
       {},
       kRcgBadFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder and image per case, so that one case's damage does not reach the next.
    TempFolder folder;
    const DictionarySetPaths paths(folder.prefix());
    DictionarySetImage set = testing::smallFixtureSet();
    // Calling an empty std::function throws, hence the test before each call.
    if (c.changeSet) c.changeSet(set);
    testing::writeFixtureSet(paths, set);
    if (c.changeFiles) c.changeFiles(paths, set);
    // Counted after the case's files are ready, so that just the failed open is measured.
    const std::size_t live = alloc::allocLiveBlocks();
    EXPECT_EQ(openDictionarySet(paths), c.status);
    expectClosed(s_);
    EXPECT_EQ(alloc::allocLiveBlocks(), live);
    EXPECT_STRNE(getRecogDicMessage(), "");
  }
}

TEST_F(OpenRecogDic, RefusesASetOfAnotherFeatureVersion) {
  set_.featureVersion = brennick::kFeatureVersion + 1;
  write();
  EXPECT_EQ(open(), kRcgBadFile);
  expectClosed(s_);
  const std::string text = message();
  // The message has to name the version found in the folder and, as the next check shows, ask the
  // user to build the dictionary again.
  EXPECT_NE(text.find(std::to_string(brennick::kFeatureVersion + 1)), std::string::npos) << text;
  EXPECT_NE(text.find("作り直してください"), std::string::npos) << text;
  // The builder's own version file opens.
  ASSERT_EQ(writeDictionaryVersionFile(paths_.folder, brennick::kFeatureVersion), kRcgOk);
  // Only the version file was replaced, so the version alone had kept the set from opening.
  EXPECT_EQ(open(), kRcgOk) << message();
  EXPECT_STREQ(getRecogDicMessage(), "");
}

TEST_F(OpenRecogDic, OutOfMemoryAnywhereLeavesNothingBehind) {
  set_.writeUser = true;
  write();
  const std::size_t live = alloc::allocLiveBlocks();
  // Fails the first allocation, then the second, and so on. The loop ends when nth is past the
  // last allocation an open makes and the open succeeds, so each allocation has had its turn
  // without the test knowing their number.
  for (unsigned long nth = 1;; ++nth) {
    std::int16_t status;
    {
      // The inner block ends the failing before the checks, whose own allocations must not be hit.
      alloc::FailNthAllocation fail(nth);
      status = open();
    }
    if (status == kRcgOk) break;
    // Which of the two codes comes back depends on the step that ran out of memory; another code
    // would mean that the failure was taken for something else, such as a bad file.
    ASSERT_TRUE(status == kRcgNoMemoryLoading || status == kRcgNoMemoryReading) << nth << ": " << status;
    expectClosed(s_);
    ASSERT_EQ(alloc::allocLiveBlocks(), live) << nth;
  }
  EXPECT_TRUE(s_.open);
}

}  // namespace
}  // namespace quvel::kestrun
