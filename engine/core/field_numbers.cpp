/*
 * Renumbers a field list in place; the filtered form counts matches only, so kinds 5, 7, 5
 * numbered for 5 become 1, untouched, 2.
 */
#include "engine/core/field_numbers.h"

#include "records/circular_list.h"

Fld* setFieldNum(Fld* list) {
  if (list == nullptr) return nullptr;
  std::int32_t n = 0;
  for (Fld* f : dorvane::listNodes(list)) {
    f->fieldNo = ++n;
    f->column = -1;
  }
  return list;
}

Fld* setFieldNumOfKind(Fld* list, std::uint8_t kind) {
  if (list == nullptr) return nullptr;
  std::int32_t n = 0;
  for (Fld* f : dorvane::listNodes(list)) {
    if (f->attr.kind != kind) continue;
    f->fieldNo = ++n;
    f->column = -1;
  }
  return list;
}
