// Fuzz driver of the page layout file reader
// (app/document/page_layout_file.h). A layout that reads is written back to
// the same bytes, unless the file ended before its areas or lines (those
// are written with a count of 0), and the table cells loaded from it answer
// every query without reading out of bounds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/document/page_layout_file.h"
#include "app/document/table_cells.h"
#include "fuzz/fuzz_check.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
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
