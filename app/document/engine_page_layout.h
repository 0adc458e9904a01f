#pragma once
// The layout engine's current page layout as the source of the page layout
// file: its recognised fields, its separator lines (with their colours on
// the page image when one is given) and its separator lists.

#include <vector>

#include "app/document/page_layout_writer.h"
#include "platform/base/global_memory.h"

namespace quvel::app {

class EngineLayoutSource {
 public:
  // `pageImage`: the current page image (a packed bitmap) for the line
  // colours, or null.
  explicit EngineLayoutSource(GHandle pageImage);
  const PageLayoutSource& source() const { return source_; }

 private:
  std::vector<LayoutLineRecord> lines_;
  PageLayoutSource source_;
};

// WritePageLayoutFile from `fields` or, when null, the engine's fields;
// lines always from the engine.
int WritePageLayoutFileFromEngine(const PageLayoutWrite& request, const Fld* fields, GHandle pageImage);

}  // namespace quvel::app
