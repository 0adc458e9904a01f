// Learning characters into the user learning dictionary, changing learned
// templates and the learned-code map, on small fixture sets in a temporary
// folder.

#include "recog_jpn/learning_register.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "classify/fixtures/fixture_dictionary.h"
#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/brennick.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/fixtures/learning_set.h"
#include "recog_jpn/fixtures/memory_set.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {
namespace {

using testing::fixtureCentroid;
using testing::fixtureLink;
using testing::fixtureTemplate;
using testing::fileContents;
using wendrill::testing::TempFolder;

// The records of a user file.
template <typename Record, std::size_t Size>
std::vector<Record> storedRecords(const std::string& path, Record (*parse)(const std::uint8_t*)) {
  const auto bytes = fileContents(path);
  std::vector<Record> out;
  // The condition keeps a parse from running past the end: bytes after the last whole record are
  // dropped, and an empty file gives an empty list. A test that cares about a cut file therefore
  // compares raw bytes instead.
  for (std::size_t i = 0; i + Size <= bytes.size(); i += Size) out.push_back(parse(bytes.data() + i));
  return out;
}
// Reads the file and not the open set, so a test can check what was written separately from what
// the tables in memory hold.
std::vector<CharTemplate> storedTemplates(const std::string& path) {
  return storedRecords<CharTemplate, kCharTemplateSize>(path, parseCharTemplate);
}
std::vector<ClusterLink> storedLinks(const std::string& path) {
  return storedRecords<ClusterLink, kClusterLinkSize>(path, parseClusterLink);
}

// The empty braces zero the entries after the first, so the learning sees a string of one code.
LearnCodes oneCode(std::uint16_t code) {
  LearnCodes c{};
  c[0] = code;
  return c;
}

std::array<std::uint8_t, kFeatureBytes> uniformFeature(std::uint8_t value) {
  std::array<std::uint8_t, kFeatureBytes> f;
  f.fill(value);
  return f;
}

// Works on the shared set that dictionarySet() returns, not on one of its own, so the destructor
// has to close it. The destructor's body runs before the members go, so the set is closed while
// the temporary folder still exists.
class Learning : public ::testing::Test {
 public:  // the failure cases below prepare the fixture through a reference
  Learning() : paths_(folder_.prefix()) {}
  ~Learning() override { closeRecogDic(); }

  // Writes the files from set_ and then opens them, so changes to set_ must come before this call.
  // A failed ASSERT here leaves this helper but not the test that called it.
  void open(bool withUser, std::int16_t mode = kEngineCoarse) {
    set_.writeUser = withUser;
    testing::writeFixtureSet(paths_, set_);
    ASSERT_EQ(openDictionarySet(paths_, mode), kRcgOk) << getRecogDicMessage();
  }
  // Learns a feature of `value` everywhere: nearest to greens 0, 1 and 2.
  std::int16_t learn(std::uint8_t value, std::uint16_t code, std::int32_t& index) {
    // Goes straight to learnFeature, past the bitmap and the feature extraction, so the distances
    // to the greens depend on `value` alone.
    const auto f = uniformFeature(value);
    return learnFeature(s_, f.data(), oneCode(code), index);
  }
  // The learned links in memory: (parent, child, offset, flags) in table order.
  std::vector<std::array<std::uint32_t, 4>> learnedLinks() const {
    // greenLinksByParent fills two parallel lists: offsets[i] is the byte position in the user
    // index file of the record behind links[i]. System links lack kLinkLearned and are passed
    // over, so their offsets are never looked at.
    std::vector<std::array<std::uint32_t, 4>> out;
    std::vector<ClusterLink> links;
    std::vector<std::uint32_t> offsets;
    greenLinksByParent(s_.greenLinks, links, offsets);
    for (std::size_t i = 0; i < links.size(); ++i) {
      const ClusterLink& l = links[i];
      if (l.flags & kLinkLearned) out.push_back({l.parent, l.child, offsets[i], l.flags});
    }
    return out;
  }

  // The order of declaration matters: paths_ is built from folder_.prefix(), so folder_ must be
  // constructed first.
  TempFolder folder_;
  DictionarySetPaths paths_;
  DictionarySetImage set_ = testing::learningFixtureSet();
  DictionarySet& s_ = dictionarySet();
};

TEST_F(Learning, WithoutUserFilesTheFirstLearningStartsThem) {
  open(false);
  testing::CallerBitmap bitmap(64, 48);
  bitmap.drawShape(10, 6, 45, 41);
  CPICT_INFO picture = bitmap.picture();
  const std::int32_t rect[4] = {10, 6, 45, 41};
  const std::uint16_t code = 0x8EA0;
  std::int32_t index = -1;
  // The rectangle has the same corners as the drawn shape. The index starts at -1, so the 0
  // checked next must come from this call.
  ASSERT_EQ(registCharToRecogLearnDic(&picture, &code, 1, rect, &index), kRcgOk);
  EXPECT_EQ(index, 0);

  // Template 0, as stored and as held.
  const auto templates = storedTemplates(paths_.userTemplates);
  ASSERT_EQ(templates.size(), 1u);
  const CharTemplate& t = templates[0];
  EXPECT_EQ(t.flags, kTemplateLearned);
  EXPECT_EQ(t.code, code);
  EXPECT_EQ(t.shapeMask, kShapeMaskAll);
  EXPECT_EQ(t.codeFlags, 0);
  EXPECT_FLOAT_EQ(t.param1, 0.1f);
  EXPECT_FLOAT_EQ(t.param2, 0.1f);
  EXPECT_FLOAT_EQ(t.norm, featureNorm(t.feature));
  // There are no system templates here, so user template 0 is also entry 0 of the table in memory.
  ASSERT_EQ(s_.learning.templates.size(), 1u);
  EXPECT_EQ(std::memcmp(s_.learning.templates[0].feature, t.feature, kFeatureBytes), 0);
  EXPECT_TRUE(s_.learning.userAttached);
  EXPECT_EQ(s_.learning.systemCount, 0u);
  // The entry of the learned code in the kind map must be set by the learning itself, without
  // opening the set again.
  EXPECT_NE(getRcgAttrtbl()[code], 0);

  // Greens 0, 1 and 2 are alike: the template hangs under all three, its
  // links written at 0, 12 and 24.
  const auto links = storedLinks(paths_.userIndex);
  ASSERT_EQ(links.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(links[i].flags, kLinkLearned);
    EXPECT_EQ(links[i].parent, i);
    EXPECT_EQ(links[i].child, 0u);
  }
  using L = std::array<std::uint32_t, 4>;
  // The third number is the record's place in the index file: records are 12 bytes long, so the
  // records 0, 1 and 2 start at 0, 12 and 24.
  EXPECT_EQ(learnedLinks(), (std::vector<L>{{0, 0, 0, kLinkLearned}, {1, 0, 12, kLinkLearned}, {2, 0, 24, kLinkLearned}}));
  // One joined table, indexed.
  const auto runs = s_.greenLinks.runs();
  EXPECT_TRUE(runs[1].links.empty());
  ASSERT_EQ(runs[0].links.size(), s_.greenLinks.count());
  // parentIndex[p] is where the links of green p start, so entry 1 is also the end of green 0: 3 +
  // 1 = 4. An index not rebuilt after the insertion would leave the new link out of its parent's
  // range.
  EXPECT_EQ(runs[0].parentIndex[1], 4u);  // green 0: three system links and the learned one

  // The next reading of the box finds the learned template, also after the
  // set is opened again.
  for (int pass = 0; pass < 2; ++pass) {
    Recg r{};
    r.x1 = rect[0], r.y1 = rect[1], r.x2 = rect[2], r.y2 = rect[3];
    ASSERT_EQ(recognizeChar(&picture, &r, nullptr, 3), kRcgOk);
    EXPECT_EQ(r.codes[0], code) << pass;
    EXPECT_EQ(r.learned, 1) << pass;
    // Pass 0 reads the tables the learning changed in memory; this reopening makes pass 1 read
    // what the files hold. After pass 1 it leaves the set open for the check without ink.
    ASSERT_EQ(openDictionarySet(paths_, kEngineCoarse), kRcgOk);
  }
  // Without ink nothing is learned.
  const std::int32_t blank[4] = {50, 2, 60, 4};
  EXPECT_EQ(registCharToRecogLearnDic(&picture, &code, 1, blank, &index), kRcgNotFound);
  EXPECT_EQ(storedTemplates(paths_.userTemplates).size(), 1u);
}

TEST_F(Learning, DeletedSlotsAndLinkRecordsAreReused) {
  open(true);
  using L = std::array<std::uint32_t, 4>;
  std::int32_t index = -1;
  ASSERT_EQ(learn(60, 0x8EA0, index), kRcgOk);
  EXPECT_EQ(index, 2);  // appended after the two user templates
  // Two link records come with the fixture's user dictionary, and the learning appends one for
  // each of the three greens: 2 + 3 = 5. The new ones are records 2, 3 and 4.
  EXPECT_EQ(storedLinks(paths_.userIndex).size(), 5u);

  // Deleting template 0 frees its slot and its link record (offset 12).
  ASSERT_EQ(registCharToRecogLearnDicModify(0, 0, kModifyDelete), kRcgOk);
  // Template slots 1 and 2 are in use, so the freed slot 0 is taken before the table grows. Three
  // links are needed and one record is free, so the index file grows by two, from 5 to 7.
  ASSERT_EQ(learn(60, 0x8EA2, index), kRcgOk);
  EXPECT_EQ(index, 0);
  auto templates = storedTemplates(paths_.userTemplates);
  ASSERT_EQ(templates.size(), 3u);
  EXPECT_EQ(templates[0].code, 0x8EA2);
  EXPECT_EQ(templates[0].flags, kTemplateLearned);
  // The first green takes the freed record; the other two are appended.
  auto links = storedLinks(paths_.userIndex);
  ASSERT_EQ(links.size(), 7u);
  EXPECT_EQ(links[1].flags, kLinkLearned);
  EXPECT_EQ(links[1].parent, 0u);
  EXPECT_EQ(links[1].child, 0u);
  EXPECT_EQ(links[5].parent, 1u);
  EXPECT_EQ(links[6].parent, 2u);

  // Template 2 leaves three link records free: the next learning needs no
  // more room in either file.
  ASSERT_EQ(registCharToRecogLearnDicModify(0, 2, kModifyDelete), kRcgOk);
  // Measured after the deletion, so the comparison below covers the learning alone.
  const auto templateSize = fileContents(paths_.userTemplates).size();
  const auto indexSize = fileContents(paths_.userIndex).size();
  ASSERT_EQ(learn(60, 0x8EA4, index), kRcgOk);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(fileContents(paths_.userTemplates).size(), templateSize);
  EXPECT_EQ(fileContents(paths_.userIndex).size(), indexSize);
  links = storedLinks(paths_.userIndex);
  // The records 2, 3 and 4 were those of the deleted template 2. The new template takes the same
  // slot, so their child is 2 again, but the deleted mark must be gone from the flags.
  for (std::size_t r : {2, 3, 4}) {
    EXPECT_EQ(links[r].flags, kLinkLearned) << r;
    EXPECT_EQ(links[r].child, 2u) << r;
  }
  // In memory the table stays sorted by parent, each link with its record.
  for (const GreenLinkRun& run : s_.greenLinks.runs())
    for (std::size_t i = 1; i < run.links.size(); ++i) EXPECT_LE(run.links[i - 1].parent, run.links[i].parent);
  for (const L& l : learnedLinks()) {
    // The byte offset kept with each link leads back to its record, for example 24 / 12 = 2. The
    // file numbers user templates from 0, while the table in memory puts the system templates
    // first, so the child numbers differ by systemCount. A wrong offset would make a later change
    // hit another template's link.
    const ClusterLink stored = links[l[2] / kClusterLinkSize];
    EXPECT_EQ(stored.parent, l[0]);
    EXPECT_EQ(stored.child + s_.learning.systemCount, l[1]);
    EXPECT_EQ(stored.flags, l[3]);
  }
}

// The nearest green clusters of a learned feature.
TEST(LearningGreens, ChoosesTheNearestQualifyingGreens) {
  // Replaces just the leading bytes of a centroid of zeros, so a squared distance from the zero
  // feature is the sum of the squares of the given bytes: {100, 9, 3, 3} gives 10000 + 81 + 9 + 9
  // = 10099. The copy does not check the length, so `bytes` must fit in the feature.
  auto withFirst = [](std::uint32_t id, std::vector<std::uint8_t> bytes) {
    CentroidRecord c = fixtureCentroid(id, 0);
    std::copy(bytes.begin(), bytes.end(), c.feature);
    return c;
  };
  // One red and yellow over the given greens.
  auto flat = [&](std::vector<CentroidRecord> greens) {
    // With a single red and a single yellow, and every green linked under that yellow, the upper
    // levels cut nothing and the distances of the greens alone decide. The yellow links of the
    // small set are cleared first, as they belong to other greens.
    DictionarySetImage s = testing::smallFixtureSet();
    s.red = {fixtureCentroid(0, 0)};
    s.yellow = {fixtureCentroid(0, 0)};
    s.green = greens;
    s.redLinks = {fixtureLink(0, 0)};
    s.yellowLinks.clear();
    for (std::uint32_t i = 0; i < greens.size(); ++i) s.yellowLinks.push_back(fixtureLink(0, i));
    s.greenLinks = {fixtureLink(0, 0)};
    return s;
  };
  struct Case {
    const char* what;
    DictionarySetImage set;
    std::vector<std::uint8_t> feature;  // first bytes; the rest 0
    std::vector<std::uint32_t> greens;
  };
  // Squared distances from a feature of 0: 10000, 10100 (best + 1 %),
  // 10099 (just under), 10000.
  const auto fourGreens = flat({withFirst(0, {100}), withFirst(1, {100, 10}), withFirst(2, {100, 9, 3, 3}),
                                withFirst(3, {100})});
  std::vector<CentroidRecord> eight;
  // All eight lie at the same squared distance, 49. Greens 0 to 5 fill the six places; then 6
  // replaces 5 in the last place and 7 replaces 6, which gives 0, 1, 2, 3, 4, 7.
  for (std::uint32_t i = 0; i < 8; ++i) eight.push_back(withFirst(i, {7}));
  // Two reds: red 1 lies at 151 > 1.5 x 100 and is cut with the green 0
  // under it, the nearest of all.
  DictionarySetImage twoReds = testing::smallFixtureSet();
  // The feature is 0, so red 0 lies at 10 x 10 = 100 and red 1 at 121 + 25 + 4 + 1 = 151, just
  // over the limit of 150. Red 0 leads through yellow 0 to green 1 at 100; red 1 leads through
  // yellow 1 to green 0 at 0. Getting green 1 shows that the cut falls at the red level, before
  // the greens are compared.
  twoReds.red = {withFirst(0, {10}), withFirst(1, {11, 5, 2, 1})};
  twoReds.yellow = {withFirst(0, {10}), withFirst(1, {0})};
  twoReds.green = {withFirst(0, {0}), withFirst(1, {10})};
  twoReds.redLinks = {fixtureLink(0, 0), fixtureLink(1, 1)};
  twoReds.yellowLinks = {fixtureLink(0, 1), fixtureLink(1, 0)};
  twoReds.greenLinks = {fixtureLink(0, 0)};
  // The greens come out by distance, with equal ones in the order of their ids: 0 and 3 at 10000,
  // then 2 at 10099. The limit of 10100 is itself outside. With the feature {100}, greens 0 and 3
  // both lie at 0, yet just the first is taken.
  const Case cases[] = {
      {"best, equal and within 1 %; not best + 1 %", fourGreens, {}, {0, 3, 2}},
      {"best distance 0 links the first only", fourGreens, {100}, {0}},
      // An entry equal to the last kept one replaces it.
      {"at most six", flat(eight), {}, {0, 1, 2, 3, 4, 7}},
      {"a red beyond 1.5 x the best is cut", twoReds, {}, {1}},
  };
  for (const Case& c : cases) {
    DictionarySet set;
    testing::buildMemorySet(c.set, set);
    std::array<std::uint8_t, kFeatureBytes> f{};
    std::copy(c.feature.begin(), c.feature.end(), f.begin());
    const ChosenGreens chosen = chooseGreens(set, f.data(), testing::fullByteDistance);
    // `ids` has room for more greens than were found, so only its first `count` entries are
    // compared.
    EXPECT_EQ(std::vector<std::uint32_t>(chosen.ids.begin(), chosen.ids.begin() + chosen.count), c.greens) << c.what;
  }
}

// Whatever fails, the set stays open and its tables, the kind map and the
// user files stay as they were.
TEST_F(Learning, AFailedLearningChangesNothing) {
  // `prepare` runs on the opened set, so a case can make the files and the tables disagree in a
  // way that opening would not have met.
  struct Case {
    const char* what;
    bool withUser;
    std::function<void(Learning&)> prepare;
    LearnCodes codes;
    std::int16_t status;
  };
  const LearnCodes tooLong = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82AA};
  // Mode 0444 stops a writer only where permissions are enforced; a process running as root can
  // write all the same, and the two read-only cases would then not get kRcgCannotOpen.
  auto readOnly = [](const std::string& path) { ASSERT_EQ(chmod(path.c_str(), 0444), 0); };
  const Case cases[] = {
      {"read-only template file", true, [&](Learning& t) { readOnly(t.paths_.userTemplates); }, oneCode(0x8EA0),
       kRcgCannotOpen},
      {"read-only index file", true, [&](Learning& t) { readOnly(t.paths_.userIndex); }, oneCode(0x8EA0),
       kRcgCannotOpen},
      {"user folder gone",
       false,
       [](Learning& t) {
         // Just the paths held by the open set are changed. paths_ keeps the real places, so the
         // comparisons of the files below still look in the folder of the fixture.
         t.s_.userTemplatePath = t.paths_.folder + "gone/brevik10lrn.lin";
         t.s_.userIndexPath = t.paths_.folder + "gone/brevik10lrnspl.lin";
       },
       oneCode(0x8EA0), kRcgCannotOpen},
      {"template file longer than the set knows",
       true,
       [](Learning& t) {
         auto bytes = fileContents(t.paths_.userTemplates);
         // The added record is filled with zeros. The length is still a whole number of records,
         // so it is the count, one more than the set holds, that gives the file away.
         bytes.resize(bytes.size() + kCharTemplateSize);
         writeDictionaryFile(t.paths_.userTemplates, bytes);
       },
       oneCode(0x8EA0), kRcgBadFile},
      {"index file cut inside a record",
       true,
       [](Learning& t) {
         auto bytes = fileContents(t.paths_.userIndex);
         // One byte less leaves a length that is no multiple of the record size.
         bytes.pop_back();
         writeDictionaryFile(t.paths_.userIndex, bytes);
       },
       oneCode(0x8EA0), kRcgBadFile},
      {"patterns the set does not know",
       false,
       [](Learning& t) { writeDictionaryFile(t.paths_.userTemplates, templateBytes(t.set_.user.templates)); },
       oneCode(0x8EA0), kRcgBadFile},
      // The deleted slot 0 that the learning chose stays deleted.
      {"no pseudo code for six codes",
       true,
       [](Learning&) { ASSERT_EQ(registCharToRecogLearnDicModify(0, 0, kModifyDelete), kRcgOk); },
       tooLong, kRcgNoPseudoCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The set is closed before its files are replaced. Each case then starts from fresh files,
    // since the one before may have left them read-only, lengthened or cut.
    closeRecogDic();
    for (const auto& p : {paths_.userTemplates, paths_.userIndex}) {
      if (std::filesystem::exists(p)) chmod(p.c_str(), 0644);
      std::filesystem::remove(p);
    }
    open(c.withUser);
    c.prepare(*this);
    // Everything is recorded after `prepare`, because its damage is part of the starting state.
    // Recorded earlier, the changes made by `prepare` would be taken for changes made by the
    // learning.
    const auto templateBytesBefore = fileContents(paths_.userTemplates);
    const auto indexBytesBefore = fileContents(paths_.userIndex);
    // A copy, not a view: had the learning changed the table in place, a view would change with it
    // and the comparison would prove nothing.
    const std::vector<CharTemplate> templatesBefore(s_.learning.templates.begin(), s_.learning.templates.end());
    const auto linksBefore = learnedLinks();
    const std::size_t countBefore = s_.greenLinks.count();
    // Cleared by hand, so a mark found afterwards can only come from the failed learning and not
    // from opening the set.
    getRcgAttrtbl()[0x8EA0] = 0;

    const auto f = uniformFeature(60);
    // -7 is no index a learning could give, so finding it again shows that a failure does not
    // write to the caller's variable.
    std::int32_t index = -7;
    EXPECT_EQ(learnFeature(s_, f.data(), c.codes, index), c.status);
    EXPECT_EQ(index, -7);
    EXPECT_TRUE(s_.open);
    EXPECT_EQ(s_.learning.templates.size(), templatesBefore.size());
    for (std::size_t i = 0; i < templatesBefore.size(); ++i)
      EXPECT_EQ(std::memcmp(&s_.learning.templates[i], &templatesBefore[i], sizeof(CharTemplate)), 0) << i;
    EXPECT_EQ(s_.learning.userAttached, c.withUser);
    EXPECT_EQ(s_.greenLinks.count(), countBefore);
    EXPECT_EQ(learnedLinks(), linksBefore);
    EXPECT_EQ(getRcgAttrtbl()[0x8EA0], 0);
    EXPECT_EQ(fileContents(paths_.userTemplates), templateBytesBefore);
    EXPECT_EQ(fileContents(paths_.userIndex), indexBytesBefore);
  }
}

TEST_F(Learning, OutOfMemoryAnywhereChangesNothing) {
  open(true);
  const auto templatesBefore = fileContents(paths_.userTemplates);
  const auto indexBefore = fileContents(paths_.userIndex);
  const std::size_t countBefore = s_.greenLinks.count();
  const std::size_t live = alloc::allocLiveBlocks();
  // Round n lets the n-th allocation of the learning fail, so each allocation on its path gets its
  // turn. The loop needs no upper limit: once n exceeds the number of allocations made, the
  // learning succeeds and the loop ends.
  for (unsigned long nth = 1;; ++nth) {
    std::int16_t status;
    std::int32_t index = -1;
    {
      // The inner block ends the forced failure as soon as the learning returns, so the checks
      // below run with normal allocation.
      alloc::FailNthAllocation fail(nth);
      status = learn(60, 0x8EA0, index);
    }
    if (status == kRcgOk) break;
    ASSERT_EQ(status, kRcgNoMemoryLoading) << nth;
    ASSERT_TRUE(s_.open) << nth;
    ASSERT_EQ(s_.greenLinks.count(), countBefore) << nth;
    ASSERT_EQ(s_.learning.templates.size(), 2u) << nth;
    ASSERT_EQ(fileContents(paths_.userTemplates), templatesBefore) << nth;
    ASSERT_EQ(fileContents(paths_.userIndex), indexBefore) << nth;
    // The same number of live blocks as before means that whatever the broken-off learning had
    // allocated was given back.
    ASSERT_EQ(alloc::allocLiveBlocks(), live) << nth;
  }
  // The last round learned for real and added one link for each of the greens 0, 1 and 2. That it
  // could shows the set was still usable after all the failed rounds.
  EXPECT_EQ(s_.greenLinks.count(), countBefore + 3);
}

TEST_F(Learning, LearnsAStringOfCodesAsOnePseudoCode) {
  open(true);
  const LearnCodes pair = {0x82A0, 0x82A2};
  const auto f = uniformFeature(60);
  std::int32_t index = -1;
  ASSERT_EQ(learnFeature(s_, f.data(), pair, index), kRcgOk);
  // The returned index counts user templates only, so the system templates in front of them must
  // be added to reach the entry in memory.
  const CharTemplate& t = s_.learning.templates[s_.learning.systemCount + static_cast<std::size_t>(index)];
  EXPECT_EQ(t.codeFlags, kCodeIsPseudo);
  // A two-byte Shift JIS code has a first byte of 0x81 or more and so lies above 0x8000; a pseudo
  // code below that cannot be mistaken for one.
  EXPECT_LT(t.code, 0x8000);
  char text[100];
  // The result is a length in bytes: two codes of two bytes each make 4. Each code is written high
  // byte first, so 0x82A0 becomes 82 A0, and a zero byte ends the text.
  ASSERT_EQ(getCodeStringFromPseudoCode(t.code, text), 4);
  EXPECT_STREQ(text, "\x82\xa0\x82\xa2");
}

TEST_F(Learning, ModifyChangesTheTemplateAndItsLinksInPlace) {
  open(true);
  struct Case {
    const char* what;
    std::uint16_t code;
    std::int32_t index;
    std::int16_t op;
    std::int16_t status;
    std::uint32_t templateFlags;  // of user template 0 afterwards, in memory and file
    std::uint16_t linkFlags;      // of its link (record 1), in memory and file
    std::uint16_t templateCode;
  };
  const std::uint32_t learned = kTemplateLearned;
  // The cases run in this order on one open set, and each starts from what the one before left.
  // The code 0x8EA0 set by the recoding therefore appears in every later case, and the deletion
  // comes near the end because a deleted template can no longer be enabled. Disabling and deleting
  // add a flag and keep the learned one.
  const Case cases[] = {
      {"op 4 changes nothing", 0x8EA0, 0, 4, kRcgOk, learned, kLinkLearned, 0x82A0},
      {"disable", 0, 0, kModifyDisable, kRcgOk, learned | kTemplateDisabled, kLinkLearned | kLinkDisabled, 0x82A0},
      {"enable", 0, 0, kModifyEnable, kRcgOk, learned, kLinkLearned, 0x82A0},
      {"recode", 0x8EA0, 0, kModifyRecode, kRcgOk, learned, kLinkLearned, 0x8EA0},
      {"index past the user templates", 0, 2, kModifyDisable, kRcgNotFound, learned, kLinkLearned, 0x8EA0},
      {"negative index", 0, -1, kModifyDisable, kRcgNotFound, learned, kLinkLearned, 0x8EA0},
      {"delete", 0, 0, kModifyDelete, kRcgOk, learned | kTemplateDeleted, kLinkLearned | kLinkDeleted, 0x8EA0},
      {"a deleted template", 0, 0, kModifyEnable, kRcgNotFound, learned | kTemplateDeleted,
       kLinkLearned | kLinkDeleted, 0x8EA0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto templatesBefore = fileContents(paths_.userTemplates);
    const auto indexBefore = fileContents(paths_.userIndex);
    EXPECT_EQ(registCharToRecogLearnDicModify(c.code, c.index, c.op), c.status);
    // Operation 4 returns success but writes nothing, so it is held to the same rule as the
    // failures: both files stay the same byte for byte.
    if (c.op == 4 || c.status != kRcgOk) {
      EXPECT_EQ(fileContents(paths_.userTemplates), templatesBefore);
      EXPECT_EQ(fileContents(paths_.userIndex), indexBefore);
    }
    const CharTemplate& t = s_.learning.templates[s_.learning.systemCount];
    EXPECT_EQ(t.flags, c.templateFlags);
    EXPECT_EQ(t.code, c.templateCode);
    const auto stored = storedTemplates(paths_.userTemplates);
    EXPECT_EQ(stored[0].flags, c.templateFlags);
    EXPECT_EQ(stored[0].code, c.templateCode);
    EXPECT_EQ(storedLinks(paths_.userIndex)[1].flags, c.linkFlags);
    const auto links = learnedLinks();
    for (const auto& l : links) {
      // Links of other templates are in the list too; those whose child is the first user template
      // are picked by its number in memory, which is systemCount + 0.
      if (l[1] == s_.learning.systemCount) {
        EXPECT_EQ(l[3], c.linkFlags);
      }
    }
    // User template 1 is never touched.
    EXPECT_EQ(s_.learning.templates[s_.learning.systemCount + 1].flags, learned);
  }
}

TEST_F(Learning, ModifyFailures) {
  // User template 1 has no link.
  set_.user.links = {fixtureLink(0, 0, kLinkLearned)};
  open(true);
  EXPECT_EQ(registCharToRecogLearnDicModify(0, 1, kModifyDisable), kRcgNotFound);
  // The disabled flag is already set in memory when the missing link ends the call, but the
  // template file has not been written. Unlike a failed learning, a failed change is not taken
  // back in memory.
  EXPECT_EQ(s_.learning.templates[s_.learning.systemCount + 1].flags, kTemplateLearned | kTemplateDisabled);
  EXPECT_EQ(storedTemplates(paths_.userTemplates)[1].flags, kTemplateLearned);

  // A read-only index file: the template changes in memory and in its file.
  ASSERT_EQ(chmod(paths_.userIndex.c_str(), 0444), 0);
  const auto indexBefore = fileContents(paths_.userIndex);
  EXPECT_EQ(registCharToRecogLearnDicModify(0, 0, kModifyDisable), kRcgCannotOpen);
  EXPECT_EQ(s_.learning.templates[s_.learning.systemCount].flags, kTemplateLearned | kTemplateDisabled);
  // Here the link exists, so the call gets as far as writing the template file and stops at the
  // index file. After this status the two files disagree: the template is disabled and its link
  // record is not.
  EXPECT_EQ(storedTemplates(paths_.userTemplates)[0].flags, kTemplateLearned | kTemplateDisabled);
  EXPECT_EQ(fileContents(paths_.userIndex), indexBefore);
  EXPECT_TRUE(s_.open);

  // No user dictionary.
  closeRecogDic();
  std::filesystem::remove(paths_.userTemplates);
  ASSERT_EQ(openDictionarySet(paths_, kEngineCoarse), kRcgOk);
  // Operation 4 succeeds on a template that exists, so kRcgNotFound shows that the template is
  // looked up before the operation is considered.
  EXPECT_EQ(registCharToRecogLearnDicModify(0, 0, 4), kRcgNotFound);
}

TEST_F(Learning, OnlyLearnedCodes) {
  // Does by hand what open() does, because the set must also be opened with a system template file
  // and its index, which open() does not pass on.
  set_.writeUser = true;
  testing::writeFixtureSet(paths_, set_);
  const std::string sysTemplates = paths_.folder + "sysApp001.dat", sysIndex = paths_.folder + "sysApp001.inx";
  writeDictionaryFile(sysTemplates, templateBytes({fixtureTemplate(0x8EA8, 30)}));
  writeDictionaryFile(sysIndex, linkBytes({fixtureLink(1, 0, kLinkLearned)}));
  ASSERT_EQ(openDictionarySet(paths_, kEngineCoarse, {sysTemplates}, {sysIndex}), kRcgOk);
  // The index counts from the first user template, so the system template held in front of them
  // does not shift it: 1 is still the second user template.
  ASSERT_EQ(registCharToRecogLearnDicModify(0, 1, kModifyDisable), kRcgOk);  // 0x82A2

  struct Case {
    std::uint32_t value;
    std::int16_t systemCode, userCode, disabledCode, otherCode;
  };
  // With 1, a code passes if a system or user template that is not disabled teaches it; with 2,
  // none of the four passes; with 0, all four pass, even the disabled code and the one never
  // learned.
  const Case cases[] = {{1, 1, 1, 0, 0}, {2, 0, 0, 0, 0}, {0, 1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SetOnlyLearnDic(c.value), 0);
    EXPECT_EQ(GetLearnAttr(0x8EA8), c.systemCode);
    EXPECT_EQ(GetLearnAttr(0x82A0), c.userCode);
    EXPECT_EQ(GetLearnAttr(0x82A2), c.disabledCode);
    EXPECT_EQ(GetLearnAttr(0x93FA), c.otherCode);
  }
  // A deleted template teaches nothing.
  ASSERT_EQ(registCharToRecogLearnDicModify(0, 0, kModifyDelete), kRcgOk);
  // The mode is set again after the deletion. 0x82A0 passed under the same value 1 in the table
  // above, so the 0 now comes from the deleted flag alone.
  SetOnlyLearnDic(1);
  EXPECT_EQ(GetLearnAttr(0x82A0), 0);
  // Back to 0, under which all four codes passed, so the restriction is not left on when the test
  // ends.
  SetOnlyLearnDic(0);
}

}  // namespace
}  // namespace quvel::kestrun
