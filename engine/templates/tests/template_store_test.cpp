// Registering, listing, deleting, renaming and exporting templates, and the
// area copies of the template calls.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/templates/template_data_file.h"
#include "engine/templates/template_field_copies.h"
#include "engine/templates/template_store.h"
#include "engine/templates/template_table.h"
#include "engine/templates/tests/template_test_util.h"
#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/text_line_list.h"
#include "platform/base/byte_order.h"
#include "platform/base/global_memory.h"

namespace dorvane {
namespace {

using test::cp932;
using test::fileBytes;
using test::OwnedFlds;
using test::OwnedKeisen;
using test::writeBytes;

// Runs the template calls on a folder on disk and reads the files back, because the table, the
// name file and the data files have to agree. Registration takes its slot from template.tbl and
// the file's name from the name file, so nameSlot must come before registerNow. makeTable stores
// only the table; tests write the names and data files they need themselves. context_ carries the
// folder, the current number and the status from call to call. Failure tests compare listings or
// bytes from before and after, and the last test leaves the folder out and checks copies of field
// lists.
class TemplateStore : public test::TemplateFolderTest {
 protected:
  TemplateStore() : page_(test::pageGeometry(3000, 4000, 400)) {
    // One line on either side of the length limit, which is 160 pixels at 400 dpi: this one has
    // 2801, the next 101.
    lines_.h(100, 2900, 300);
    lines_.h(100, 200, 500);  // shorter than 10 mm at 400 dpi
    lines_.v(100, 300, 3000);
    flds_.add(100, 300, 1400, 900);
    flds_.add(1500, 300, 2900, 900);
  }

  // Loads from disk on each call, so a test sees what was stored and not what it set in memory.
  TemplateTable table() {
    TemplateTable t;
    EXPECT_EQ(loadTemplateTable(path("template.tbl"), t), 1);
    return t;
  }

  // A table counting `count` slots, every one in use with an entry "t<s>"
  // and a data file, but the free ones.
  void makeTable(int count, std::initializer_list<int> freeSlots) {
    TemplateTable t;
    t.setSlotCount(count);
    for (int s = 0; s < count; ++s) {
      t.setStatus(s, kTemplateMatchTarget);
      t.setEntry(s, "t" + std::to_string(s));
    }
    // A freed slot keeps its entry name; only its status marks it as free.
    for (const int s : freeSlots) t.setStatus(s, kTemplateFree);
    ASSERT_EQ(storeTemplateTable(path("template.tbl"), t), 1);
  }

  int registerNow(int* slot = nullptr) { return registerTemplate(context_, flds_.list, &lines_.lists, page_, slot); }

  CPICT_INFO page_;
  OwnedKeisen lines_;
  OwnedFlds flds_;
};

TEST_F(TemplateStore, FirstRegistrationMakesTheTableAndASecondTakesTheNextSlot) {
  nameSlot(0, "請求書");
  nameSlot(1, "second");
  // This name goes into the data file, while the file itself is called after the slot's name
  // record.
  std::strcpy(context_.nameBuffer, "matched name");
  int slot = -1;
  ASSERT_EQ(registerNow(&slot), 1);
  EXPECT_EQ(slot, 0);
  const std::vector<std::uint8_t> bytes = fileBytes(path("template.tbl"));
  ASSERT_EQ(bytes.size(), 90576u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "layout 100");
  EXPECT_EQ(quvel::readLe32(bytes.data() + 20), 300u);
  TemplateTable t = table();
  EXPECT_EQ(t.slotCount(), 1);
  EXPECT_EQ(t.status(0), 1);
  EXPECT_EQ(t.key(0, 0), 1);  // one long horizontal line
  EXPECT_EQ(t.key(1, 0), 1);
  EXPECT_EQ(t.key(10, 0), 2);  // two fields
  EXPECT_EQ(t.entry(0), cp932("請求書"));

  context_.status = kTemplateExcluded;
  ASSERT_EQ(registerNow(&slot), 1);
  EXPECT_EQ(slot, 1);
  t = table();
  EXPECT_EQ(t.slotCount(), 2);
  EXPECT_EQ(t.status(1), 0);

  TemplateData data;
  const std::vector<std::uint8_t> file = fileBytes(path("請求書"));
  ASSERT_EQ(decodeTemplateData(file, nullptr, data), 1);
  EXPECT_EQ(data.name, "matched name");
  // Two horizontal lines were handed in; the short one is not stored.
  EXPECT_EQ(numberOfKeisen(data.lines.horizontal), 1);
  EXPECT_EQ(numberOfFlds(data.fields), 2);
}

TEST_F(TemplateStore, AFreedSlotIsReusedOnlyOnceAllAreHandedOut) {
  struct Case {
    int count;
    int slot, countAfter;
  };
  // Slot 3 is free in both tables. With 300 slots counted there is no new one left, so 3 is
  // reused; with 120 the next new slot, 120, is taken and the count grows to 121.
  for (const Case c : {Case{300, 3, 300}, Case{120, 120, 121}}) {
    makeTable(c.count, {3});
    nameSlot(c.slot, "new" + std::to_string(c.count));
    int slot = -1;
    ASSERT_EQ(registerNow(&slot), 1) << c.count;
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(table().slotCount(), c.countAfter);
  }
  makeTable(300, {});
  EXPECT_EQ(registerNow(), kEngineFileWrite);  // full
}

TEST_F(TemplateStore, FailedRegistrationsLeaveTheFolderAsItWas) {
  EXPECT_EQ(registerTemplate(context_, nullptr, &lines_.lists, page_), kEngineBadArgument);
  EXPECT_EQ(registerNow(), kEngineTemplateName);  // no name file
  nameSlot(0, "a/b");
  // Taken after the bad name is written, so that the comparison shows only what the registration
  // does. The name is checked before a table is created.
  const std::vector<std::string> before = folderEntries();
  EXPECT_EQ(registerNow(), kEngineTemplateName);
  EXPECT_EQ(folderEntries(), before);  // no table made
  makeTable(2, {});
  const std::vector<std::uint8_t> tableBefore = fileBytes(path("template.tbl"));
  EXPECT_EQ(registerNow(), kEngineTemplateName);  // slot 2 has no name
  EXPECT_EQ(fileBytes(path("template.tbl")), tableBefore);
  writeBytes(path("template.tbl"), {1, 2, 3});
  EXPECT_EQ(registerNow(), kEngineFileRead);
  // A table that cannot be read is reported and left alone, not replaced by a new one.
  EXPECT_EQ(fileBytes(path("template.tbl")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(TemplateStore, ListingWithoutANameFileMakesOneAndListsTheSlotsInUse) {
  makeTable(4, {2});
  quvel::GHandle list = nullptr;
  ASSERT_EQ(listTemplateNames(context_, &list), 3);
  std::vector<std::int32_t> slots;
  {
    // The lock must end before the handle is freed, hence the inner block. Records are 88 bytes,
    // with the slot at offset 0 and the name at 8.
    quvel::GLockGuard lock(list);
    const auto* p = lock.as<std::uint8_t>();
    for (int i = 0; i < 3; ++i) slots.push_back(static_cast<std::int32_t>(quvel::readLe32(p + i * 88)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 2 * 88 + 8)), cp932("管理番号3のﾃﾝﾌﾟﾚｰﾄ*"));
  }
  quvel::ghFree(list);
  EXPECT_EQ(slots, (std::vector<std::int32_t>{0, 1, 3}));
  const std::vector<std::uint8_t> names = fileBytes(path("template.tnm"));
  // The new name file has a record for the free slot 2 too, since a record is found by slot x 88;
  // the returned list leaves that slot out.
  ASSERT_EQ(names.size(), 4 * 88u);
  for (int s = 0; s < 4; ++s) {
    TemplateNameRecord r;
    ASSERT_TRUE(decodeTemplateNameRecord(names, s, r));
    EXPECT_EQ(r.slot, s);
    EXPECT_EQ(r.name, cp932("管理番号" + std::to_string(s) + "のﾃﾝﾌﾟﾚｰﾄ*"));
  }
}

TEST_F(TemplateStore, ListingFailures) {
  quvel::GHandle list = nullptr;
  EXPECT_EQ(listTemplateNames(context_, &list), kEngineFileOpen);
  makeTable(0, {});
  EXPECT_EQ(listTemplateNames(context_, &list), kEngineFileRead);
  makeTable(3, {});
  nameSlot(1, "only one and two");  // record 2 missing
  EXPECT_EQ(listTemplateNames(context_, &list), kEngineFileRead);
  EXPECT_EQ(list, nullptr);
}

TEST_F(TemplateStore, EntriesOutsideTheFolderAreNeverUsed) {
  makeTable(2, {});
  TemplateTable t = table();
  // Written straight into the table, as a rename refuses such a name. folder_ lies in root_, so
  // the entry leads to the file made below, and reading, deleting and renaming must all turn it
  // down.
  t.setEntry(1, "../outside");
  ASSERT_EQ(storeTemplateTable(path("template.tbl"), t), 1);
  writeBytes(root_ + "/outside", {7});
  Fld* fields = nullptr;
  KeisenLists lines{};
  EXPECT_EQ(readTemplate(context_, t, 1, nullptr, &fields, &lines, nullptr), kEngineFileRead);
  EXPECT_EQ(fields, nullptr);
  context_.currentNumber = 1;
  EXPECT_EQ(setTemplateStatus(context_, kTemplateFree, false), kTemplateStatusBadNumber);
  EXPECT_EQ(fileBytes(root_ + "/outside"), std::vector<std::uint8_t>{7});
  EXPECT_EQ(table().status(1), kTemplateMatchTarget);
  // Gives slot 0 a data file, so that the refused rename can only be due to the new name.
  writeBytes(path("t0"), {1});
  EXPECT_EQ(renameTemplate(context_, "../moved", 0), kEngineTemplateName);
  EXPECT_EQ(renameTemplate(context_, "fine", 1), kEngineFileWrite);  // the old entry names no file here
  EXPECT_TRUE(std::filesystem::exists(root_ + "/outside"));
  char out[512];
  EXPECT_EQ(makeTemplateNamePath(out, sizeof out, folder_.c_str(), 0), 0);  // no name file
}

TEST_F(TemplateStore, DeletingFreesTheSlotAndRemovesItsFile) {
  makeTable(2, {});
  writeBytes(path("t1"), {1});
  context_.currentNumber = 1;
  EXPECT_EQ(setTemplateStatus(context_, kTemplateExcluded, false), kTemplateStatusDone);
  EXPECT_EQ(table().status(1), kTemplateExcluded);
  EXPECT_EQ(setTemplateStatus(context_, kTemplateFree, false), kTemplateStatusDone);
  EXPECT_EQ(table().status(1), kTemplateFree);
  EXPECT_FALSE(std::filesystem::exists(path("t1")));
  context_.currentNumber = 2;
  EXPECT_EQ(setTemplateStatus(context_, kTemplateFree, false), kTemplateStatusBadNumber);
  // With the last argument true only context_.status is set. Number 2, just refused as out of
  // range, therefore does no harm here.
  EXPECT_EQ(setTemplateStatus(context_, kTemplateExcluded, true), kTemplateStatusDone);  // registering: kept only
  EXPECT_EQ(context_.status, kTemplateExcluded);
  std::strcpy(context_.folder, (root_ + "/none").c_str());
  EXPECT_EQ(setTemplateStatus(context_, kTemplateMatchTarget, false), kTemplateStatusCannotOpen);
}

TEST_F(TemplateStore, RenamingNeverReplacesAFile) {
  makeTable(2, {});
  writeBytes(path("t0"), {0});
  writeBytes(path("t1"), {1});
  // The target name is taken by slot 1. The check comes before the change, so the file t1 and the
  // entry of slot 0 both stay.
  EXPECT_EQ(renameTemplate(context_, "t1", 0), kEngineFileWrite);
  EXPECT_EQ(fileBytes(path("t1")), std::vector<std::uint8_t>{1});
  EXPECT_EQ(table().entry(0), "t0");
  EXPECT_EQ(renameTemplate(context_, cp932("見積書").c_str(), 0), 0);
  EXPECT_EQ(table().entry(0), cp932("見積書"));
  EXPECT_EQ(fileBytes(path("見積書")), std::vector<std::uint8_t>{0});
  EXPECT_FALSE(std::filesystem::exists(path("t0")));
  EXPECT_EQ(renameTemplate(context_, "x", 5), 0);  // no such slot: nothing changes
}

TEST_F(TemplateStore, ExportCopiesTheSelectionIntoANewFolderWhole) {
  makeTable(3, {});
  for (int s = 0; s < 3; ++s) {
    writeBytes(path("t" + std::to_string(s)), {static_cast<std::uint8_t>(s)});
    nameSlot(s, "t" + std::to_string(s));
  }
  TemplateTable t = table();
  t.setKey(4, 2, 44);
  ASSERT_EQ(storeTemplateTable(path("template.tbl"), t), 1);
  const std::string out = root_ + "/out";
  std::filesystem::create_directory(out);
  // The order of the selection gives the new slot numbers: old slot 2 becomes 0 and old slot 0
  // becomes 1. Keys, entries and name records move along and are renumbered, so key 4 with its 44
  // is now found at slot 0.
  const std::int32_t slots[] = {2, 0};
  ASSERT_EQ(exportTemplates(context_, slots, out.c_str()), 1);
  TemplateTable exported;
  ASSERT_EQ(loadTemplateTable(out + "/Template/template.tbl", exported), 1);
  EXPECT_EQ(exported.slotCount(), 2);
  EXPECT_EQ(exported.status(1), 1);
  EXPECT_EQ(exported.status(2), 0);
  EXPECT_EQ(exported.key(4, 0), 44);
  EXPECT_EQ(exported.entry(0), "t2");
  EXPECT_EQ(fileBytes(out + "/Template/t2"), std::vector<std::uint8_t>{2});
  TemplateNameRecord r;
  ASSERT_EQ(readTemplateNameRecord((out + "/Template").c_str(), 1, r), 0);
  EXPECT_EQ(r.slot, 1);
  EXPECT_EQ(r.name, "t0");
  EXPECT_EQ(exportTemplates(context_, slots, out.c_str()), -2);  // exists

  // A failed export leaves nothing behind.
  const std::string other = root_ + "/other";
  std::filesystem::create_directory(other);
  // The second template of the selection loses its file while the first still has one, so the
  // export fails partway; even the folder it made must be gone afterwards.
  std::filesystem::remove(path("t0"));
  EXPECT_EQ(exportTemplates(context_, slots, other.c_str()), kEngineFileOpen);
  EXPECT_TRUE(std::filesystem::is_empty(other));
  EXPECT_EQ(exportTemplates(context_, {}, other.c_str()), -1);
}

TEST_F(TemplateStore, SavingAnAreaRewritesOnlyWhatItsConditionsShow) {
  nameSlot(0, "form");
  Fld* second = flds_.list->next->next;
  second->attr.european = 1;      // not among the conditions
  second->attr.reserved42 = 7;    // nor this
  second->attr.direction = kDirectionHorizontal;
  ASSERT_EQ(registerNow(), 1);
  const std::vector<std::uint8_t> before = fileBytes(path("form"));
  Fld edited = *second;
  edited.x2 = 2800;
  edited.attr.european = 0;
  edited.attr.reserved42 = 0;
  edited.attr.pictureSearch = 0;
  edited.attr.direction = kDirectionVertical;
  context_.currentNumber = 0;
  // Areas are numbered from 1 in list order, so 2 is the second field and 3 is already out of
  // range.
  ASSERT_EQ(saveTemplateArea(context_, 0, 2, edited), 1);
  const std::vector<std::uint8_t> after = fileBytes(path("form"));
  ASSERT_EQ(after.size(), before.size());
  // The offset holds only for this form: the short line is not stored, which leaves two line
  // records of 18 bytes, and no name was set.
  const std::size_t record = 64 + 18 * 2 + kTemplateFldRecordSize;  // no name, two lines, the second area
  const std::size_t attr = record + kTemplateRecordAttributesOffset;
  EXPECT_EQ(quvel::readLe32(after.data() + record + 8), 2800u);
  EXPECT_EQ(after[attr + 17], kDirectionVertical);
  // The edited copy had european and reserved42 set to 0. The save takes over coordinates and
  // panel conditions only, so these bytes keep what the file held and a caller cannot clear them
  // this way.
  for (const std::size_t kept : {0u, 1u, 3u, 42u}) EXPECT_EQ(after[attr + kept], before[attr + kept]) << kept;
  EXPECT_EQ(after[attr + 0], 1);
  for (std::size_t i = 0; i < record; ++i) ASSERT_EQ(after[i], before[i]) << i;  // the first area stays
  EXPECT_EQ(saveTemplateArea(context_, 0, 3, edited), kEngineFileRead);
  EXPECT_EQ(saveTemplateArea(context_, 1, 1, edited), kEngineFileRead);
}

// Copies in both directions. Boxes and the first level of children get nodes of their own; lines
// and cells, given to the source here on purpose, come out null.
TEST(TemplateFieldCopies, CopiesCarryBoxesAndChildrenButNoLinesOrCells) {
  OwnedFlds source;
  Fld* f = source.add(1, 2, 3, 4);
  f->laidOut = 1;
  f->attr.pictureSearch = 2;
  test::addBox(f, 1, 1, 2, 2);
  test::addChild(f, 5, 5, 6, 6);
  test::addChild(f->children->next, 7, 7, 8, 8);  // a grandchild: not copied
  createTextLine(&f->lines);
  createFld(&f->cells);
  OwnedFlds current, back;
  ASSERT_EQ(copyFldsToCurrent(source.list, &current.list), 0);
  ASSERT_EQ(copyCurrentFlds(current.list, &back.list), 0);
  const Fld* c = current.list->next;
  EXPECT_EQ(c->laidOut, 1);
  EXPECT_EQ(c->attr.pictureSearch, 2);
  const Fld* b = back.list->next;
  // The way back drops laidOut and pictureSearch to 0, although the current list still has them,
  // so a round trip does not give the same field.
  EXPECT_EQ(b->laidOut, 0);
  EXPECT_EQ(b->attr.pictureSearch, 0);
  for (const Fld* copy : {c, b}) {
    EXPECT_EQ((std::array{copy->x1, copy->y1, copy->x2, copy->y2}), (std::array{1, 2, 3, 4}));
    EXPECT_EQ(copy->lines, nullptr);
    EXPECT_EQ(copy->cells, nullptr);
    ASSERT_EQ(numberOfRecgs(copy->recg), 1);
    // Different nodes, so that either list can be freed without touching the other.
    EXPECT_NE(copy->recg->next, f->recg->next);
    ASSERT_EQ(numberOfFlds(copy->children), 1);
    EXPECT_EQ(copy->children->next->children, nullptr);
  }
}

}  // namespace
}  // namespace dorvane
