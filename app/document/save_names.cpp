// File names made from a page's recognised text (save_names.h).

#include "app/document/save_names.h"

namespace quvel::app {

bool areaNamesFiles(const LayoutAreaRecord& area) { return area.kind != kAreaPicture && area.language <= 2; }

std::string MakeSaveNameFromText(std::span<const LayoutAreaRecord> areas, std::span<const TextCell> cells,
                                 int field) {
  if (field >= 1 && static_cast<std::size_t>(field) <= areas.size() &&
      !areaNamesFiles(areas[static_cast<std::size_t>(field - 1)]))
    return {};
  // The size counts the final zero.
  return GetFieldTextForFileName(cells, field, kSaveNameBytes + 1);
}

}  // namespace quvel::app
