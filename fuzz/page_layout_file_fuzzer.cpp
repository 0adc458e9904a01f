// Fuzz driver of the page layout file reader
// (app/document/page_layout_file.h). A layout that reads is written back to
// the same bytes, unless the file ended before its areas or lines (those
// are written with a count of 0), and the table cells loaded from it answer
// every query without reading out of bounds. The bytes are also read as an
// older file (app/document/layout_file_upgrade.h) and, as a page's text
// cells, turned into area records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "app/document/layout_file_upgrade.h"
#include "app/document/page_layout_file.h"
#include "app/document/table_cells.h"
#include "fuzz/fuzz_check.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

namespace {

// The bytes as an older file, and as text cells over a few rectangles
// (indexes outside them add nothing).
void readAsOlderPage(std::span<const std::uint8_t> bytes) {
  std::vector<TableCellRecord> cells;
  if (readOlderPageLayoutCells(bytes, cells)) {
    fuzzCheck(cells.size() == (bytes.size() - 2) / kOldTableCellRecordSize, "older cells miscounted");
  }
  std::vector<TextCell> text(bytes.size() / sizeof(TextCell));
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * sizeof(TextCell));
  const quvel::Rect rects[] = {{}, {1, 2, 30, 40}, {-5, -5, 5, 5}};
  const PictureAreaRecord pictures[] = {{1, 0, 0, 10, 10}, {2, 0, 0, -10, 10}};
  const auto areas = MakeAreaRecordsFromCells(text, rects, pictures);
  fuzzCheck(!areas.empty() && areas.back().kind == kAreaPicture, "the picture area is missing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  readAsOlderPage(bytes);
  PageLayout layout;
  if (!readPageLayout(bytes, layout)) {
    fuzzCheck(layout.cells.empty() && layout.areas.empty() && layout.lines.empty(), "a failed read filled the layout");
    return 0;
  }
  const auto written = writePageLayout(layout);
  fuzzCheck(written.size() >= size && std::equal(bytes.begin(), bytes.end(), written.begin()),
            "a layout read does not write back to its bytes");

  CTableFld table;
  table.setCells(layout.cells);
  (void)table.ResolveMergeAnchors();
  (void)table.MergeCellRects();
  table.ComputeRowColumnSizes();
  for (const auto& cell : layout.cells) {
    quvel::Rect rect;
    (void)table.GetTableRect(cell.table, rect);
  }
  return 0;
}
