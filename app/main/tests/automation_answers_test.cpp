// What the automation object answers from a page's cells, its distances
// and the engine's template list, and the folder probe before a PDF save.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/main/automation_cells.h"
#include "app/main/automation_output.h"
#include "app/main/automation_table_extent.h"
#include "app/main/automation_templates.h"
#include "platform/base/byte_order.h"
#include "records/text_cells.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

TextCell character(std::uint16_t code, std::int16_t confidence = 0) {
  TextCell cell{};
  CharacterCell c;
  c.code = code;
  c.rectIndex = 1;
  c.confidence = confidence;
  writeCharacterCell(cell, c);
  return cell;
}

TextCell control(std::uint8_t code) {
  TextCell cell{};
  writeControlCell(cell, code);
  return cell;
}

TextCell fieldEnd(int row, int column) {
  TextCell cell{};
  MarkerCell m;
  m.kind = kCellFieldEnd;
  m.position = markerPosition(row, column);
  writeMarkerCell(cell, m);
  return cell;
}

TextCell runMarker() {
  TextCell cell{};
  writeMarkerCell(cell, MarkerCell{});
  return cell;
}

TEST(AutomationCells, RejectInfoAndConfidenceEntriesCountCharactersNotMarkers) {
  // Characters: 0 'A' (0x85), 1 tab, 2 'B' (0x05), 3 line feed, 4 'C', 5 end.
  const std::vector<TextCell> cells = {character('A', 0x85), control(kCellTab), runMarker(), character('B', 0x05),
                                       control(kCellLineFeed), fieldEnd(1, 0xFF), character('C', 0x08),
                                       control(kCellEndOfText)};
  EXPECT_EQ(characterRejectInfo(cells, 0), 1005);
  EXPECT_EQ(characterRejectInfo(cells, 2), 5);
  EXPECT_EQ(characterRejectInfo(cells, 4), 8);
  EXPECT_EQ(characterRejectInfo(cells, 6), -1);
  EXPECT_EQ(characterRejectInfo(cells, -1), -1);
  EXPECT_EQ(characterRejectInfo({}, 0), -1);

  // Tabs and line feeds in front take no entry of the distance list.
  const struct {
    int index;
    int entry;
  } entries[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, -1}, {-1, -1}};
  for (const auto& e : entries) EXPECT_EQ(characterConfidenceEntry(cells, e.index), e.entry) << e.index;
}

TEST(AutomationCells, DistancesGiveLevelsAtTheBoundaries) {
  const struct {
    std::uint16_t distance;
    short level;
  } cases[] = {{0, 8},    {900, 8},  {901, 7},  {999, 7},  {1000, 6}, {1199, 5}, {1299, 4},
               {1300, 3}, {1499, 2}, {1500, 1}, {9999, 1}, {65535, 1}};
  for (const auto& c : cases) {
    const std::vector<std::uint16_t> list = {c.distance};
    EXPECT_EQ(confidenceLevelOfEntry(list, 0), c.level) << c.distance;
  }
  const std::vector<std::uint16_t> two = {900, 1500};
  EXPECT_EQ(confidenceLevelOfEntry(two, 1), 1);
  EXPECT_EQ(confidenceLevelOfEntry(two, 2), -1);
  EXPECT_EQ(confidenceLevelOfEntry(two, -1), -1);
}

// The rows and columns of table `table`, as a pair.
std::pair<int, int> extentOf(std::span<const TextCell> cells, int table) {
  int rows = -1;
  int columns = -1;
  cellTableExtent(cells, table, rows, columns);
  return {rows, columns};
}

TEST(AutomationTables, TablesAreCountedAndMeasuredInPageOrder) {
  // A plain field, a table of 2 x 3, a plain field, a table of 3 x 1, a
  // table of 1 x 2.
  const std::vector<TextCell> cells = {
      character('a'), fieldEnd(1, 0xFF),
      fieldEnd(1, 1), fieldEnd(1, 2), fieldEnd(1, 3), fieldEnd(2, 1), fieldEnd(2, 2), fieldEnd(2, 3),
      fieldEnd(2, 0xFF),
      fieldEnd(1, 1), fieldEnd(2, 1), fieldEnd(3, 1),
      fieldEnd(1, 1), fieldEnd(1, 2),
      control(kCellEndOfText)};
  EXPECT_EQ(countCellTables(cells), 3);
  EXPECT_EQ(extentOf(cells, 1), std::make_pair(2, 3));
  EXPECT_EQ(extentOf(cells, 2), std::make_pair(3, 1));
  EXPECT_EQ(extentOf(cells, 3), std::make_pair(1, 2));
  EXPECT_EQ(extentOf(cells, 4), std::make_pair(0, 0));
  EXPECT_EQ(extentOf(cells, 0), std::make_pair(0, 0));
  // A table that does not start at row 1 is opened by its first cell.
  const std::vector<TextCell> late = {fieldEnd(2, 2), fieldEnd(2, 3), fieldEnd(1, 4)};
  EXPECT_EQ(countCellTables(late), 0);
  EXPECT_EQ(extentOf(late, 1), std::make_pair(2, 3));
  EXPECT_EQ(extentOf(late, 2), std::make_pair(1, 4));
}

std::vector<std::uint8_t> templateRecord(std::uint32_t slot, const std::string& name) {
  std::vector<std::uint8_t> record(88, 0);
  writeLe32(record.data(), slot);
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(name.size(), 80)),
            record.begin() + 8);
  return record;
}

TEST(AutomationTemplates, EntriesInsideTheCountAndTheBlockOnly) {
  std::vector<std::uint8_t> block = templateRecord(0x00010005, "\x95\x5c form");
  const std::vector<std::uint8_t> second = templateRecord(7, std::string(80, 'x'));  // no zero
  block.insert(block.end(), second.begin(), second.end());

  TemplateListEntry entry;
  ASSERT_TRUE(templateListEntryAt(block, 2, 0, entry));
  EXPECT_EQ(entry.number, 5);
  EXPECT_EQ(entry.name, "\x95\x5c form");
  ASSERT_TRUE(templateListEntryAt(block, 2, 1, entry));
  EXPECT_EQ(entry.number, 7);
  EXPECT_EQ(entry.name, std::string(80, 'x'));
  // Index equal to the count, negative, a count the block does not hold, a
  // negative count (an engine code).
  for (const auto& [count, index] : std::vector<std::pair<int, int>>{{2, 2}, {2, -1}, {3, 2}, {-121, 0}}) {
    TemplateListEntry none;
    EXPECT_FALSE(templateListEntryAt(block, count, index, none)) << count << " " << index;
    EXPECT_EQ(none.number, -1);
    EXPECT_TRUE(none.name.empty());
  }
}

TEST(AutomationOutput, ThePdfProbeNeverTouchesTheTarget) {
  const fs::path folder = fs::path(::testing::TempDir()) / "automation_probe";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path target = folder / "result.pdf";
  { std::ofstream(target) << "the user's file"; }
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);

  EXPECT_TRUE(canCreateFileBeside(target.string()));
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  // The probe's own file is gone again.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  // A new file in a folder that exists; none in a folder that does not.
  EXPECT_TRUE(canCreateFileBeside((folder / "new.pdf").string()));
  EXPECT_FALSE(fs::exists(folder / "new.pdf"));
  EXPECT_FALSE(canCreateFileBeside((folder / "missing" / "out.pdf").string()));
  fs::remove_all(folder);

  for (const int format : {5, 11, 15}) EXPECT_TRUE(isPdfSaveFormat(format)) << format;
  for (const int format : {1, 4, 14, 99}) EXPECT_FALSE(isPdfSaveFormat(format)) << format;
}

}  // namespace
}  // namespace quvel::app
