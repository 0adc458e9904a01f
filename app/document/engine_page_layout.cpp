// The engine's current layout as a page layout source
// (engine_page_layout.h), and the table cells read from it.

#include "app/document/engine_page_layout.h"

#include "app/document/table_cells.h"
#include "engine/frame/dorvane.h"
#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

// The records of the engine's separator description block.
std::vector<LayoutLineRecord> separatorLines(GHandle pageImage) {
  std::vector<LayoutLineRecord> lines;
  GHandle block = nullptr;
  const int count = GetLayoutedSeparetorInfo(&block, pageImage);
  // Takes ownership before the first early return, so the block is released on every way out.
  UniqueGHandle owned(block);
  if (count <= 0 || block == nullptr) return lines;
  GLockGuard lock(block);
  const auto* bytes = static_cast<const std::uint8_t*>(lock.data());
  if (bytes == nullptr) return lines;
  // The reader is bounded by the block's own size, not by count, so a count too large for the
  // block ends the loop at the ok() check.
  ByteReader r(std::span<const std::uint8_t>(bytes, ghSize(block)));
  for (int i = 0; i < count; ++i) {
    LayoutLineRecord line;
    // Braced initialisers are evaluated left to right, so the four reads fill the rectangle in
    // stored order. Each record takes six 32-bit values, 24 bytes.
    line.rect = Rect{r.i32(), r.i32(), r.i32(), r.i32()};
    line.colour = r.i32();
    line.kind = r.i32();
    // A record cut short is dropped, while the complete ones before it are kept.
    if (!r.ok()) break;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

EngineLayoutSource::EngineLayoutSource(GHandle pageImage) : lines_(separatorLines(pageImage)) {
  Fld* fields = nullptr;
  Fld* horizontal = nullptr;
  Fld* vertical = nullptr;
  getRcgS_fld(&fields);
  getLayoutedSeparetor(&horizontal, &vertical);
  source_.fields = fields;
  source_.separatorLines = lines_;
  source_.hSeparators = horizontal;
  source_.vSeparators = vertical;
}

int WritePageLayoutFileFromEngine(const PageLayoutWrite& request, const Fld* fields, GHandle pageImage) {
  EngineLayoutSource engine(pageImage);
  PageLayoutSource source = engine.source();
  // Only the field list is replaced; separator lines and lists still come from the engine.
  if (fields != nullptr) source.fields = fields;
  return WritePageLayoutFile(request, source);
}

int CTableFld::ReadFromEngine(int language, int dpi, bool grid) {
  // Built in memory: no file passes between the writer and the reader.
  EngineLayoutSource engine(nullptr);
  const Fld* fields = engine.source().fields;
  // The list is circular, so a head that points to itself holds no fields. That case and a missing
  // list return before the current cells are replaced.
  if (fields == nullptr || fields->next == fields) return kLayoutNoFileName;
  PageLayout layout;
  appendPageLayout(layout, engine.source(), language, dpi);
  setCells(std::move(layout.cells));
  // Row and column sizes are computed from the cells just set, so this must follow setCells.
  if (grid && !cells_.empty()) ComputeRowColumnSizes();
  return kLayoutOk;
}

}  // namespace quvel::app
