// The character kinds of the frame: the template's cell settings the layout
// entry gives the page's tables, and the host it hands the dialogs: the
// editor's numbered messages and the user title file of the page state.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/cell_charkind_grid.h"
#include "engine/core/charkind_editor.h"
#include "engine/frame/charkind_exports.h"
#include "engine/frame/engine_strings.h"
#include "engine/frame/layout_entry_steps.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/templates/template_names.h"
#include "records/fld_list.h"
#include "platform/base/byte_order.h"
#include "platform/brennick/tests/test_support.h"

namespace {

using dorvane::test::FrameTest;

class CharKindServices : public FrameTest {
 protected:
  quvel::brennick::test::TempDir dir_;
};

TEST_F(CharKindServices, TheLayoutEntryGivesThePagesTablesTheTemplatesSettings) {
  // A template whose cell section holds one 1 x 2 grid for table 0.
  std::vector<std::uint8_t> bytes(64, 0);
  quvel::ByteWriter w(bytes);
  w.i16(0);
  w.i16(1);
  w.i16(2);
  w.u16(8), w.u16(0), w.u16(128), w.u16(0xFFFE);
  const std::string dataPath = dir_.write("form.dat", bytes);
  const std::string folder = std::filesystem::path(dataPath).parent_path().string();
  dorvane::TemplateNameRecord name;
  name.slot = 3;
  name.name = "form.dat";
  ASSERT_EQ(dorvane::writeTemplateNameRecord(folder.c_str(), name), 1);
  Fld*& fields = pageState().curLayout.list[kLayoutFields];
  Fld* table = createFld(&fields);
  table->attr.kind = kFldKindTable;
  for (int c = 1; c <= 2; ++c) {
    Fld* cell = createFld(&table->cells);
    cell->fieldNo = 1;
    cell->column = c;
  }
  ASSERT_EQ(engineLayoutEntrySteps().applyTableCellCharKinds(folder.c_str(), 3), 1);
  EXPECT_EQ(table->cells->next->attr.charKindMask, 8);
  EXPECT_EQ(table->cells->prev->attr.charKindMask, 128);
  EXPECT_EQ(static_cast<std::int16_t>(table->cells->prev->attr.charKindMask2), -2);
}

TEST_F(CharKindServices, EditorMessagesAndTheUserTitleFileComeFromThePageState) {
  pageState().messagesOn = 1;
  EXPECT_EQ(frameCharKindHost().showMessageId(nullptr, dorvane::kMsgTitleExists), 1);
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, engineText("この名称は既に存在しています"));
  for (int id = dorvane::kMsgTitleExists; id <= dorvane::kMsgSystemNoModify; ++id) {
    EXPECT_FALSE(engineString(id).empty()) << id;
  }
  std::strcpy(pageState().charKindTitleFile, "/home/u/kinds.csp");
  EXPECT_EQ(frameCharKindHost().userTitleFile(), "/home/u/kinds.csp");
}

}  // namespace
