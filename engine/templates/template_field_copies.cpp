// Copies of area lists for the template code.

#include "engine/templates/template_field_copies.h"

#include "records/circular_list.h"
#include "records/engine_results.h"
#include "records/fld_list.h"
#include "records/recg_list.h"

namespace dorvane {

namespace {

// A copy of `source`'s values at the end of *list, linked there.
template <typename Node>
Node* appendValues(const Node& source, Node** list, Node* (*create)(Node**)) {
  Node* copy = create(list);
  if (copy == nullptr) return nullptr;
  Node* const prev = copy->prev;
  Node* const next = copy->next;
  *copy = source;
  copy->prev = prev;
  copy->next = next;
  return copy;
}

// A field's values, without lists of its own.
Fld* appendFldValues(const Fld& source, Fld** list) {
  Fld* copy = appendValues(source, list, createFld);
  if (copy == nullptr) return nullptr;
  copy->recg = nullptr;
  copy->lines = nullptr;
  copy->cells = nullptr;
  copy->children = nullptr;
  return copy;
}

bool copyBoxes(const Recg* source, Recg** list) {
  for (const Recg* box : listNodes(const_cast<Recg*>(source))) {
    Recg* copy = appendValues(*box, list, createRecg);
    if (copy == nullptr) return false;
    copy->alternatives = nullptr;
  }
  return true;
}

int copyFields(const Fld* source, Fld** target, bool forCaller) {
  for (const Fld* field : listNodes(const_cast<Fld*>(source))) {
    Fld* copy = appendFldValues(*field, target);
    if (copy == nullptr) return kEngineNoMemory;
    if (forCaller) {
      copy->laidOut = 0;
      copy->attr.pictureSearch = 0;
    }
    if (!copyBoxes(field->recg, &copy->recg)) return kEngineNoMemory;
    for (const Fld* child : listNodes(field->children)) {
      if (appendFldValues(*child, &copy->children) == nullptr) return kEngineNoMemory;
    }
  }
  return 0;
}

}  // namespace

int copyFldsToCurrent(const Fld* source, Fld** current) { return copyFields(source, current, false); }

int copyCurrentFlds(const Fld* current, Fld** destination) { return copyFields(current, destination, true); }

}  // namespace dorvane
