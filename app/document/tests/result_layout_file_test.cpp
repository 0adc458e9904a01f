// The result layout file: kept field bytes, group numbers, appending.

#include "app/document/result_layout_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/core/tests/file_bytes.h"
#include "records/circular_list.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

using test::readBytes;

TEST(ResultLayoutFile, TablesShareAGroupAndAppendKeepsTheStoredRecords) {
  // The lists link records by address, and a deque keeps its elements in place while it grows at
  // the end. A vector could move them and break the links.
  std::deque<Fld> store;
  auto list = [&]() {
    Fld* s = &store.emplace_back();
    dorvane::listMakeEmpty(s);
    return s;
  };
  auto add = [&](Fld* to, std::uint8_t kind, int x1) -> Fld& {
    Fld& f = store.emplace_back();
    f.attr.kind = kind;
    f.x1 = x1;
    f.charWidth = 0x1234;  // stored at 68: kept
    f.noiseScore = 0x5678;  // stored at 76: left out
    // In a circular list, linking before the head puts the record last, so records are stored in
    // the order of these calls.
    dorvane::listLinkBefore(to, &f);
    return f;
  };
  Fld* fields = list();
  Fld& table = add(fields, kFldKindTable, 10);
  // The cells hang from the table's own list and not from the field list, yet they are written
  // right after the table and share its group.
  table.cells = list();
  add(table.cells, kFldKindCellText, 11);
  add(table.cells, kFldKindCellText, 12);
  add(fields, kFldKindText, 20);

  // mkdtemp overwrites the X characters, so the pattern must be a writable array.
  char pattern[] = "/tmp/result-layout-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const std::string path = (folder / "TEXT.0001.fla").string();
  ASSERT_TRUE(WriteResultLayoutFile(path, false, fields));
  ASSERT_TRUE(WriteResultLayoutFile(path, true, fields));

  const auto bytes = readBytes(path);
  // Each write stores four entries: the table, its two cells and the text field. Two writes give
  // eight after the two leading bytes.
  ASSERT_EQ(bytes.size(), 2 + 8 * kResultLayoutEntrySize);
  std::vector<ResultLayoutEntry> entries;
  ASSERT_TRUE(readResultLayout(bytes, entries));
  // The appended half goes on from the highest stored group: 1 and 2 become 3 and 4.
  const std::uint16_t groups[] = {1, 1, 1, 2, 3, 3, 3, 4};
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].group, groups[i]) << i;
  EXPECT_EQ(entries[1].field[0], 11) << "x1, stored at 4, comes first";
  // Bytes 4 to 57 fill indices 0 to 53, so byte 68 lands at 54, the low byte of 0x1234. Bytes 68
  // to 75 end at 61, and byte 78 follows at 62.
  EXPECT_EQ(entries[0].field[54], 0x34) << "byte 68 follows byte 57";
  EXPECT_EQ(entries[0].field[62], 0) << "byte 78 follows byte 75: 76 is left out";

  // A damaged file is not appended to, and stays as it was.
  auto damaged = bytes;
  // One byte less and the size no longer fits a whole number of entries.
  damaged.pop_back();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                              static_cast<std::streamsize>(damaged.size()));
  EXPECT_FALSE(WriteResultLayoutFile(path, true, fields));
  EXPECT_EQ(readBytes(path), damaged);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quvel::app
