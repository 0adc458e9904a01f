#include "engine/layout/segmentation/field_relayout.h"

#include "engine/layout/measures/layout_results.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"

namespace {

using dorvane::layout::kNoMemory;
using dorvane::layout::kOk;
constexpr std::int16_t kNestedRun = 1;

// The layout's lists, freed at the end.
struct Relayout {
  LayoutFlds flds{};
  ~Relayout() { freeLayoutFlds(&flds); }
};

bool hasNodes(const Fld* list) { return list != nullptr && list->next != list; }

// The area to lay out: the field's rectangle, attributes, orientation word,
// copies of its children and boxes; column -1.
Fld* areaOf(const Fld& field, Fld** list) {
  Fld* a = createFld(list);
  if (a == nullptr) return nullptr;
  a->x1 = field.x1, a->y1 = field.y1, a->x2 = field.x2, a->y2 = field.y2;
  a->column = -1;
  a->attr = field.attr;
  if (copyFldListDeep(field.children, &a->children) != kRecordOk || copyRecgList(field.recg, &a->recg) != kRecordOk) {
    return nullptr;
  }
  return a;
}

// The area of `field` laid out again as an automatic table of cell text,
// in r's area list.
Fld* tableAreaOf(const Fld& field, Relayout& r) {
  Fld* a = areaOf(field, &r.flds.list[kLayoutAreas]);
  if (a == nullptr) return nullptr;
  a->attr.code = kAreaCodeAuto;
  a->attr.kind = kFldKindCellText;
  a->attr.table = 1;
  return a;
}

int runLayout(Relayout& r, const LayoutState& state) {
  return layOutAgain(state.page, &r.flds, state.image, state.rcgImage, state.keisen, kNestedRun, state.closedImage);
}

// Moves every field of `from` in front of `at`'s successor, in order,
// then unlinks and frees `at`.
void replaceBy(Fld* at, Fld* from) {
  if (from != nullptr) {
    Fld* after = at;
    while (from->next != from) {
      Fld* f = from->next;
      dorvane::listUnlink(f);
      dorvane::listLinkAfter(after, f);
      after = f;
    }
  }
  freeFldBp(at);
}

// The layout's separators appended to the page's list and numbered there,
// without lines or boxes. 1 or -111.
int takeSeparators(Fld** from, Fld** to) {
  if (!hasNodes(*from)) return kOk;
  for (Fld* s : dorvane::listNodes(*from)) {
    freeTextLineList(&s->lines);
    freeRecgList(&s->recg);
  }
  if (addFldList(from, to) != kRecordOk) return kNoMemory;
  std::int32_t n = 0;
  for (Fld* s : dorvane::listNodes(*to)) {
    s->fieldNo = ++n;
    s->column = -1;
  }
  return kOk;
}

// Lays the field out again as an area of its own and puts the result in
// its place; the table column count is cleared too when asked.
int relayoutInPlace(Fld* field, LayoutState& state, bool clearTableColumns) {
  if (field == nullptr) return kOk;
  Relayout r;
  Fld* area = areaOf(*field, &r.flds.list[kLayoutAreas]);
  if (area == nullptr) return kNoMemory;
  area->laidOut = field->laidOut;
  area->attr.textColumns = 0;
  if (clearTableColumns) area->attr.tableColumns = 0;
  area->attr.languageByRecog = 0;
  const int result = runLayout(r, state);
  if (result != kOk) return result;
  replaceBy(field, r.flds.list[kLayoutFields]);
  return kOk;
}

}  // namespace

int relayoutFld(Fld* field, LayoutState& state) { return relayoutInPlace(field, state, true); }

int relayoutFldHorizontally(Fld* field, LayoutState& state) { return relayoutInPlace(field, state, false); }

int relayoutHorizontalTextFlds(LayoutFlds* out, LayoutState& state) {
  Fld* fields = out == nullptr ? nullptr : out->list[kLayoutFields];
  if (!hasNodes(fields)) return kOk;
  for (Fld* f = fields->next; f != fields;) {
    Fld* next = f->next;
    if (f->attr.code != kAreaCodeAuto && f->attr.kind == kFldKindText && f->attr.direction == 0 &&
        relayoutFldHorizontally(f, state) == kNoMemory) {
      return kNoMemory;
    }
    f = next;
  }
  std::int32_t n = 0;
  for (Fld* f : dorvane::listNodes(fields)) f->fieldNo = ++n;
  return kOk;
}

int relayoutCellFld(Fld* cell, LayoutState& state) {
  if (cell == nullptr) return kOk;
  Relayout r;
  Fld* area = tableAreaOf(*cell, r);
  if (area == nullptr) return kNoMemory;
  area->attr.direction = 1;
  area->attr.findRows = area->attr.findColumns = area->attr.oneField = 1;
  const int result = runLayout(r, state);
  if (result != kOk) return result;
  const Fld* fields = r.flds.list[kLayoutFields];
  if (!hasNodes(fields) || !hasNodes(fields->next->cells)) return kOk;
  Fld* cells = fields->next->cells;
  for (Fld* c : dorvane::listNodes(cells)) {
    if (c->lines == nullptr || c->lines->next == c->lines) continue;
    dorvane::listUnlink(c);
    dorvane::listLinkAfter(cell, c);
    freeFldBp(cell);
    break;
  }
  return kOk;
}

int relayoutTableFld(Fld* table, LayoutFlds* page, LayoutState& state) {
  if (table == nullptr || page == nullptr) return kOk;
  Relayout r;
  if (tableAreaOf(*table, r) == nullptr) return kNoMemory;
  const int result = runLayout(r, state);
  if (result != kOk) return result;
  if (takeSeparators(&r.flds.list[kLayoutHSeparators], &page->list[kLayoutHSeparators]) != kOk ||
      takeSeparators(&r.flds.list[kLayoutVSeparators], &page->list[kLayoutVSeparators]) != kOk) {
    return kNoMemory;
  }
  replaceBy(table, r.flds.list[kLayoutFields]);
  return kOk;
}

int getTableCellRect(std::int32_t column, quvel::Rect* rect, const Fld* list, int n, std::int32_t row) {
  if (list == nullptr || rect == nullptr || row <= 0 || column <= 0) return 0;
  int seen = 0;
  for (const Fld* t : dorvane::listNodes(list)) {
    if (t->attr.kind != kFldKindTable || !hasNodes(t->cells) || ++seen != n) continue;
    for (const Fld* c : dorvane::listNodes(t->cells)) {
      if (c->fieldNo != row || c->column != column) continue;
      *rect = quvel::Rect{c->cellX, c->cellY, c->cellX + c->cellWidth - 1, c->cellY + c->cellHeight - 1};
      return 1;
    }
    return 0;
  }
  return 0;
}
