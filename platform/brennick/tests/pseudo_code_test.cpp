// Pseudo codes: numbering strings, their text, and turning boxes back into
// the characters of their strings.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "records/record_lists.h"
#include "records/records.h"
#include "platform/alloc/alloc.h"
#include "platform/brennick/brennick.h"
#include "platform/brennick/pseudo_table.h"
#include "platform/brennick/fixtures/feature_support.h"
#include "platform/brennick/tests/test_support.h"

using namespace quvel::brennick;
using quvel::brennick::test::BitPicture;
using quvel::brennick::test::pseudoEntry;
using quvel::brennick::test::TempDir;

namespace {

// Common data and rcg__.direction outlive a test, so TearDown puts both back; a direction left at
// 1 would turn the box splits of later tests. Each test starts with an empty table file, loaded
// from a folder of its own.
class PseudoCodes : public ::testing::Test {
 protected:
  void SetUp() override { load({}); }
  void TearDown() override {
    freeCommonData();
    rcg__.direction = 0;
  }
  // Frees what is loaded before writing and loading the new table, so a test can call it again to
  // replace the empty table from SetUp. A failed ASSERT here leaves this function and not the
  // calling test.
  void load(std::initializer_list<PseudoCodeEntry> entries) {
    freeCommonData();
    ASSERT_EQ(writePseudoTableFile(path, std::vector<PseudoCodeEntry>(entries)), 1);
    ASSERT_EQ(initCommonData(path.c_str(), nullptr, 0, nullptr, 0, 1), 1);
  }
  TempDir dir;
  // Must stay below dir: members are initialised in order of declaration, and this one calls
  // dir.file.
  std::string path = dir.file("transTbl.lin");
};

// A chosen list of boxes owned by the test; boxes come from the engine
// allocator, as the list operations free them.
class BoxList {
 public:
  // The list is a ring through head, which holds no box itself. It is empty when head.next points
  // back to head.
  BoxList() { dorvane::listMakeEmpty(&head); }
  ~BoxList() {
    // Takes the first box afresh on each turn, and unlinks it before freeing it so that the ring
    // never leads through freed memory. Boxes that a split added to the ring are freed here as
    // well.
    while (head.next != &head) {
      Recg* box = head.next;
      dorvane::listUnlink(box);
      dorvane::freeRecord(box);
    }
  }
  // Adds a box at the end of the ring. It gets a second candidate, 0x8A94 at distance 900, so that
  // a test can tell a split box, left with one candidate, from an untouched one with two.
  Recg* add(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint16_t code,
            std::uint16_t distance = 420) {
    Recg* box = dorvane::allocRecord<Recg>();
    box->x1 = x1, box->y1 = y1, box->x2 = x2, box->y2 = y2;
    box->segKind = kSegPlain;
    box->codes[0] = code;
    box->codes[1] = 0x8A94;
    box->distances[0] = distance;
    box->distances[1] = 900;
    box->flags[0] = isPseudoCode(code) ? 1 : 0;
    box->confidence[0] = 7;
    box->candidateCount = 2;
    dorvane::listLinkBefore(&head, box);
    return box;
  }
  // The parts of a box that a split changes, copied out so that a whole list can be compared in
  // one EXPECT_EQ.
  struct Seen {
    std::uint16_t code;
    std::int32_t x1, y1, x2, y2;
    int candidates;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  std::vector<Seen> seen() const {
    std::vector<Seen> out;
    for (const Recg* b = head.next; b != &head; b = b->next) {
      out.push_back({b->codes[0], b->x1, b->y1, b->x2, b->y2, b->candidateCount});
    }
    return out;
  }
  Recg head{};
};

// GoogleTest finds this by argument-dependent lookup and prints readable boxes on a mismatch. It
// has to stay in the namespace that holds BoxList.
std::ostream& operator<<(std::ostream& os, const BoxList::Seen& s) {
  return os << std::hex << s.code << std::dec << " (" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2
            << ") n" << s.candidates;
}

}  // namespace

TEST_F(PseudoCodes, StringsGetLastingCodes) {
  const std::uint16_t kanji[10] = {0x8A94, 0x8EAE};  // 株式
  const std::uint16_t kana[10] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8};
  // The 5 is the most codes to read. The string itself ends at the first zero, here after two
  // codes.
  EXPECT_EQ(getPseudoCode(kanji, 5), 0x0001);
  EXPECT_EQ(getPseudoCode(kana, 5), 0x0002);
  EXPECT_EQ(getPseudoCode(kanji, 5), 0x0001);  // known strings keep their code

  char text[100];
  EXPECT_EQ(getCodeStringFromPseudoCode(0x0001, text), 4);
  // Each code becomes two bytes, high byte first: 0x8A94 gives 8A 94. Two codes make 4 bytes and
  // the five kana make 10.
  EXPECT_STREQ(text, "\x8A\x94\x8E\xAE");
  EXPECT_EQ(getCodeStringFromPseudoCode(0x0002, text), 10);

  // The codes were saved: a new load knows them.
  freeCommonData();
  ASSERT_EQ(initCommonData(path.c_str(), nullptr, 0, nullptr, 0, 1), 1);
  EXPECT_EQ(getPseudoCode(kana, 5), 0x0002);
  EXPECT_EQ(getCodeStringFromPseudoCode(0x0001, text), 4);
}

TEST_F(PseudoCodes, NewStringsTakeTheLowestFreeCode) {
  // Codes 1 and 3 are taken, so the first new string fills the gap at 2 and the next one goes to
  // 4.
  load({pseudoEntry(0x0001, {0x82A0, 0x82A2}), pseudoEntry(0x0003, {0x82A4, 0x82A6})});
  const std::uint16_t codes[10] = {0x82A8, 0x82A9};
  EXPECT_EQ(getPseudoCode(codes, 5), 0x0002);
  const std::uint16_t more[10] = {0x82AA, 0x82AB};
  EXPECT_EQ(getPseudoCode(more, 5), 0x0004);
}

TEST_F(PseudoCodes, StringsWithoutACode) {
  const std::uint16_t six[10] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82AA};
  const std::uint16_t ten[10] = {0x82A0, 0x82A2, 0x82A4, 0x82A6, 0x82A8, 0x82AA, 0x82AC, 0x82AE, 0x82B0, 0x82B2};
  const std::uint16_t single[10] = {0x0041, 0x82A0};
  const std::uint16_t none[10] = {};
  // Six codes do not fit a limit of 5. The string is refused rather than cut, as a cut string
  // would share its code with another; with a limit of 6 it gets a code.
  EXPECT_EQ(getPseudoCode(six, 5), kNoPseudoCode);
  EXPECT_NE(getPseudoCode(six, 6), kNoPseudoCode);
  EXPECT_NE(getPseudoCode(ten, 0), kNoPseudoCode);  // out of range: up to 10
  // The first code, 0x0041, lies below 0x8140, the lowest character code a table entry may hold.
  EXPECT_EQ(getPseudoCode(single, 5), kNoPseudoCode);
  EXPECT_EQ(getPseudoCode(none, 5), kNoPseudoCode);
  EXPECT_EQ(getPseudoCode(nullptr, 5), kNoPseudoCode);

  char text[100] = "x";
  // A code missing from the table gives length 0 and also empties the buffer, so the old "x" must
  // be gone.
  EXPECT_EQ(getCodeStringFromPseudoCode(0x0100, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(getCodeStringFromPseudoCode(0x0001, nullptr), 0);

  freeCommonData();
  const std::uint16_t pair[10] = {0x82A0, 0x82A2};
  EXPECT_EQ(getPseudoCode(pair, 5), kNoPseudoCode);  // no table loaded
}

TEST_F(PseudoCodes, ACodeIsGivenOnlyOnceSaved) {
  const std::uint16_t pair[10] = {0x82A0, 0x82A2};
  // With its folder gone the table cannot be saved. The call must then give no code and leave the
  // table in memory unchanged, which is why the same string gets 0x0001 once the folder is back.
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
  EXPECT_EQ(getPseudoCode(pair, 5), kNoPseudoCode);
  EXPECT_TRUE(commonPseudoTable().empty());
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  EXPECT_EQ(getPseudoCode(pair, 5), 0x0001);

  std::vector<PseudoCodeEntry> full;
  // Fills every code with a different pair made from its high and low byte: 0x0123 stands for
  // 0x8141, 0x8163. First codes stay at or below 0x823F, so the string 0x82A4, 0x82A6 tried below
  // is new and finds no free code.
  for (std::uint32_t c = kPseudoCodeFirst; c <= kPseudoCodeLast; ++c) {
    full.push_back(pseudoEntry(static_cast<std::uint16_t>(c), {static_cast<std::uint16_t>(0x8140 + (c >> 8)),
                                                                 static_cast<std::uint16_t>(0x8140 + (c & 0xFF))}));
  }
  ASSERT_EQ(writePseudoTableFile(path, full), 1);
  freeCommonData();
  ASSERT_EQ(initCommonData(path.c_str(), nullptr, 0, nullptr, 0, 1), 1);
  const std::uint16_t other[10] = {0x82A4, 0x82A6};
  EXPECT_EQ(getPseudoCode(other, 5), kNoPseudoCode);
}

TEST_F(PseudoCodes, BoxesTurnBackIntoTheirCharacters) {
  load({pseudoEntry(0x0005, {0x8A94, 0x8EAE, 0x89EF})});  // 株式会
  BoxList list;
  list.add(0, 0, 9, 19, 0x82A0);
  // Columns 10 to 39 are 30 wide, so three characters get 10 each: 10-19, 20-29 and 30-39.
  Recg* pseudo = list.add(10, 0, 39, 19, 0x0005);
  list.add(40, 0, 49, 19, 0x0009);  // not in the table: stays
  ASSERT_EQ(inverseTransPseudoCodeLine(nullptr, nullptr, nullptr, &list.head, nullptr), 1);
  using S = BoxList::Seen;
  const std::vector<S> expected = {{0x82A0, 0, 0, 9, 19, 2},   {0x8A94, 10, 0, 19, 19, 1}, {0x8EAE, 20, 0, 29, 19, 1},
                                   {0x89EF, 30, 0, 39, 19, 1}, {0x0009, 40, 0, 49, 19, 2}};
  EXPECT_EQ(list.seen(), expected);
  // The original box becomes the first character, so the pointer still holds after the split. The
  // boxes linked in behind it take over its distance and confidence, but lose the pseudo flag and
  // the second candidate.
  EXPECT_EQ(pseudo->distances[0], 420);
  EXPECT_EQ(pseudo->next->distances[0], 420);
  EXPECT_EQ(pseudo->next->confidence[0], 7);
  EXPECT_EQ(pseudo->next->flags[0], 0);
  EXPECT_EQ(pseudo->next->codes[1], kRecgNoCode);
  EXPECT_EQ(pseudo->next->prev, pseudo);
}

TEST_F(PseudoCodes, VerticalBoxesSplitDownAndFitTheirInk) {
  load({pseudoEntry(0x0005, {0x8A94, 0x8EAE})});
  // Ink in the upper half at rows 2-7 and in the lower half at rows 12-17.
  BitPicture page(32, 24);
  page.fill(3, 2, 8, 7);
  page.fill(4, 12, 9, 17);
  const CPICT_INFO record = page.record();
  // rcg__.direction is still 0 here, so the vertical split can come from the field alone.
  Fld field{};
  field.attr.direction = kDirectionDecidedVertical;
  BoxList list;
  list.add(0, 0, 11, 19, 0x0005);
  ASSERT_EQ(inverseTransPseudoCodeLine(&record, &field, nullptr, &list.head, nullptr), 1);
  using S = BoxList::Seen;
  // Rows 0-19 are halved into 0-9 and 10-19, then each half shrinks to the ink inside it: the
  // first to columns 3-8, rows 2-7.
  const std::vector<S> expected = {{0x8A94, 3, 2, 8, 7, 1}, {0x8EAE, 4, 12, 9, 17, 1}};
  EXPECT_EQ(list.seen(), expected);
  // Without a field the shared direction decides.
  BoxList horizontal;
  rcg__.direction = 1;
  horizontal.add(0, 0, 11, 19, 0x0005);
  ASSERT_EQ(inverseTransPseudoCodeLine(nullptr, nullptr, nullptr, &horizontal.head, horizontal.head.next), 1);
  // No picture is passed, so the second box keeps the plain cut at row 10 and is not fitted to
  // ink.
  EXPECT_EQ(horizontal.seen()[1].y1, 10);
}

TEST_F(PseudoCodes, OutOfMemoryLeavesTheBoxWhole) {
  load({pseudoEntry(0x0005, {0x8A94, 0x8EAE, 0x89EF})});
  BoxList list;
  list.add(10, 0, 39, 19, 0x0005);
  {
    // The second allocation fails when the split has already begun. The list must still hold the
    // one box with its pseudo code, not some of the characters.
    quvel::alloc::FailNthAllocation fail(2);
    EXPECT_EQ(inverseTransPseudoCodeLine(nullptr, nullptr, nullptr, &list.head, nullptr), kBrennickNoMemory);
  }
  ASSERT_EQ(list.seen().size(), 1u);
  EXPECT_EQ(list.seen()[0].code, 0x0005);
  EXPECT_EQ(inverseTransPseudoCodeLine(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}
