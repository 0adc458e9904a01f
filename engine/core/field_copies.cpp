// Copies of a field's own values.

#include "engine/core/field_copies.h"

#include "records/fld_list.h"
#include "records/record_lists.h"

namespace dorvane {

Fld* appendFldValues(const Fld& source, Fld** list) {
  Fld* copy = createFld(list);
  if (copy == nullptr) return nullptr;
  copyRecordData(copy, source);
  // Cleared whatever the record copy left here, so the new field never shares source's boxes,
  // lines, cells or children.
  copy->recg = nullptr;
  copy->lines = nullptr;
  copy->cells = nullptr;
  copy->children = nullptr;
  return copy;
}

}  // namespace dorvane
