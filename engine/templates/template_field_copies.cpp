// Copies of area lists for the template code.

#include "engine/templates/template_field_copies.h"

#include "engine/core/field_copies.h"
#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "records/record_lists.h"

namespace dorvane {

namespace {

// A copy of a box's values at the end of *list, without its alternatives.
Recg* appendRecgValues(const Recg& source, Recg** list) {
  Recg* copy = createRecg(list);
  if (copy == nullptr) return nullptr;
  copyRecordData(copy, source);
  // The alternatives stay with the source; a copied pointer would make both boxes refer to the
  // same chain.
  copy->alternatives = nullptr;
  return copy;
}

bool copyBoxes(const Recg* source, Recg** list) {
  for (const Recg* box : listNodes(const_cast<Recg*>(source))) {
    if (appendRecgValues(*box, list) == nullptr) return false;
  }
  return true;
}

// Appends to *target, keeping what it already holds. When memory runs out, the nodes appended so
// far stay in the list for the caller to deal with.
int copyFields(const Fld* source, Fld** target, bool forCaller) {
  for (const Fld* field : listNodes(const_cast<Fld*>(source))) {
    Fld* copy = appendFldValues(*field, target);
    if (copy == nullptr) return kEngineNoMemory;
    if (forCaller) {
      copy->laidOut = 0;
      copy->attr.pictureSearch = 0;
    }
    if (!copyBoxes(field->recg, &copy->recg)) return kEngineNoMemory;
    // Children are copied one level deep and by value only: no boxes are copied for them here.
    for (const Fld* child : listNodes(field->children)) {
      if (appendFldValues(*child, &copy->children) == nullptr) return kEngineNoMemory;
    }
  }
  return 0;
}

}  // namespace

// Keeps the layout and picture search marks as copied, whereas copyCurrentFlds clears both on each
// top-level field.
int copyFldsToCurrent(const Fld* source, Fld** current) { return copyFields(source, current, false); }

int copyCurrentFlds(const Fld* current, Fld** destination) { return copyFields(current, destination, true); }

}  // namespace dorvane
