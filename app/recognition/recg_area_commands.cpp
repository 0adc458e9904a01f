// The area editor's commands: selection by number, deleting areas with
// their layout results, attribute items, immediate layout and order mode
// (recg_area.h, recg_area_commands.h).
//
// An area the engine has laid out has a result field; its rank among the
// result fields is the number of laid-out areas up to and including it.
// The engine's immediate layout hands back a new area list built from its
// result fields, so after it no pointer into the old list is used.

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_set>

#include "app/recognition/area_list.h"
#include "app/recognition/recg_area.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Carries out edits on the area list and keeps the selection, the marks and the engine's result
// fields in step with it. The list is a ring whose head is not itself an area: the first area is
// head_->next, and an empty ring points back at its head. Result fields are addressed by rank, so
// a rank is taken before its area is unlinked or its laidOut flag cleared. With immediate layout
// on, LayoutAreaNow may put a new list into head_, so callers save positions and rectangles before
// it and compare head_ afterwards.
constexpr int kRunBusy = 4;
constexpr int kLayoutOrderAppend = 3;

// The zero rectangle a deletion starts from must not be joined in: with (10,10,20,20) it would
// give (0,0,20,20). The first rectangle is therefore taken as it is.
Rect unite(const Rect& a, const Rect& b, bool first) {
  if (first) return b;
  return Rect{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// The area must be in a ring, so that both neighbours exist even when it is the only one. The
// caller still has to free it. After the last area is unlinked the head points at itself.
void unlink(Fld* area) {
  area->prev->next = area->next;
  area->next->prev = area->prev;
  area->prev = area->next = nullptr;
}

bool listHasAreas(Fld* head) { return head != nullptr && head->next != head; }

}  // namespace

bool CRecgArea::layoutProcessing() const {
  return commands_ != nullptr && commands_->Frame().GetImmediateLayoutMode() != 0;
}

// Leaves the attributes alone; callers that want the area's record loaded follow with
// LoadSelectionAttributes.
void CRecgArea::selectOnly(Fld* area) {
  marks_.clear();
  SetSelectedArea(area);
  current_ = area;
  UpdateTrackRect();
}

void CRecgArea::SelectAll() {
  forEachArea(head_, [&](Fld* area, int) {
    marks_.insert(area);
    return true;
  });
  // An existing selection stays as it is; the first area is selected only when there was none.
  if (shared_.selected == nullptr && listHasAreas(head_)) {
    SetSelectedArea(head_->next);
    current_ = head_->next;
    UpdateTrackRect();
  }
  LoadSelectionAttributes();
}

// Returns -1 when there is no area n, otherwise 0. Choosing the area already selected returns
// early, so marks on other areas stay.
int CRecgArea::SelectByNumber(int n) {
  Fld* area = GetArea(n);
  if (area == nullptr) return -1;
  if (area == shared_.selected) return 0;
  selectOnly(area);
  LoadSelectionAttributes();
  return 0;
}

void CRecgArea::LoadSelectionAttributes() {
  shared_.current = shared_.selected != nullptr ? shared_.selected->attr : host_.DefaultAreaAttributes();
  if (commands_ != nullptr) commands_->Frame().SetAttrStateFromArea(shared_.current);
}

// Works the opposite way to LoadSelectionAttributes: the record goes from the caller into the
// shared state and the selected area. Without a selection no area changes.
void CRecgArea::ApplyAttributes(const AreaAttributes& attributes) {
  shared_.current = attributes;
  if (shared_.selected != nullptr) shared_.selected->attr = shared_.current;
  if (commands_ != nullptr) commands_->Frame().SetAttrStateFromArea(shared_.current);
}

// The walk stops once `area` itself has been counted. With laidOut flags 1, 0, 1 the third area
// has rank 2. An area not laid out gets the rank of the last laid-out one before it, so callers
// test laidOut first.
int CRecgArea::AreaRank(const Fld* area) const {
  int rank = 0;
  forEachArea(head_, [&](Fld* p, int) {
    if (p->laidOut != 0) ++rank;
    return p != area;
  });
  return rank;
}

// ---- Deleting

int CRecgArea::deleteSubArea(Rect& out) {
  Fld* selected = shared_.selected;
  if (currentSub_ == nullptr || selected == nullptr) return -1;
  // The caller gets the whole parent area's rectangle, not just that of the sub-area.
  out = areaRect(*selected);
  unlink(currentSub_);
  (void)free_userfld(currentSub_);
  currentSub_ = nullptr;
  current_ = nullptr;
  // The first remaining sub-area becomes current. When none is left the ring's head is freed too,
  // and children goes back to null, which DrawHandles tests.
  if (listHasAreas(selected->children)) {
    currentSub_ = selected->children->next;
    current_ = currentSub_;
  } else {
    free_userfld_all(&selected->children);
    selected->children = nullptr;
  }
  UpdateTrackRect();
  return 0;
}

// The rectangle is copied first because it is still needed after the area is freed. Marks,
// selection and current area drop the pointer before the free, so none of them is left dangling.
void CRecgArea::removeArea(Fld* area, Rect& out, bool first) {
  const Rect r = areaRect(*area);
  out = unite(out, r, first);
  unlink(area);
  marks_.erase(area);
  if (shared_.selected == area) shared_.selected = nullptr;
  if (current_ == area) current_ = nullptr;
  (void)free_userfld(area);
  if (commands_ != nullptr) (void)commands_->Engine().deleteHVKeisenInRegion(&r);
}

// Works on a copy, because LayoutAreaNow writes into the record it is given and the delete-range
// code must not end up in shared_.current.
void CRecgArea::layOutDeleteRange(const Rect& rect, int flag) {
  AreaAttributes range = shared_.current;
  range.code = kRecgAreaDeleteRange;
  (void)LayoutAreaNow(range, rect, flag);
}

int CRecgArea::DeleteSelectedAreas(Rect& out) {
  if (drawMode_ == 1) return deleteSubArea(out);
  if (head_ == nullptr) return -1;
  out = Rect{};
  bool first = true;
  int rank = 1;
  for (Fld* p = head_->next; p != head_;) {
    // Read before removeArea frees p and clears its links.
    Fld* next = p->next;
    if (!IsMarked(p)) {
      // Only laid-out areas that stay raise the rank. With A, B and C laid out and B and C marked,
      // A raises it to 2, B's field is deleted at 2, and C's is then also deleted at 2, having
      // moved up into the gap.
      if (p->laidOut != 0) ++rank;
      p = next;
      continue;
    }
    if (p->laidOut != 0 && layoutProcessing()) {
      // The engine cuts the area's results and hands back a new list: the
      // walk ends here.
      const Rect r = areaRect(*p);
      layOutDeleteRange(r, 1);
      if (commands_ != nullptr) (void)commands_->Engine().deleteHVKeisenInRegion(&r);
      break;
    }
    if (p->laidOut != 0 && commands_ != nullptr) (void)commands_->Engine().deleteFld(rank, p->attr.code);
    removeArea(p, out, first);
    first = false;
    p = next;
  }
  afterDelete();
  return 0;
}

// While areas remain, the first one becomes the sole selection. Otherwise the head is freed as
// well and the state returns to that of a page without areas, with the default attributes.
void CRecgArea::afterDelete() {
  if (listHasAreas(head_)) {
    selectOnly(head_->next);
    recomputeUnion();
    return;
  }
  free_userfld_all(&head_);
  head_ = nullptr;
  marks_.clear();
  shared_.selected = nullptr;
  current_ = nullptr;
  currentSub_ = nullptr;
  union_ = Rect{};
  shared_.current = host_.DefaultAreaAttributes();
  if (commands_ != nullptr) commands_->Frame().RefreshAttrState();
}

void CRecgArea::DeleteSelected() {
  if (!HasSelection()) return;
  Rect deleted;
  (void)DeleteSelectedAreas(deleted);
  // The selection is now another area or none, so the attributes shown must follow it.
  LoadSelectionAttributes();
  hover_ = kHoverNone;
  if (mouse_ != nullptr) mouse_->SetCursor(AreaCursor::kCross);
}

int CRecgArea::DeleteSelectedAndRedraw() {
  if (!HasSelection()) return -1;
  DeleteSelected();
  if (commands_ != nullptr) commands_->Repaint();
  return 0;
}

// ---- Layout results

void CRecgArea::UpdateAreaLayout(Fld* area, bool force) {
  if (area == nullptr || area->laidOut == 0) return;
  // `force` deletes just the one result field even in immediate layout. That keeps the list in
  // place, which a caller walking over it depends on.
  if (!layoutProcessing() || force) {
    if (commands_ != nullptr) (void)commands_->Engine().deleteFld(AreaRank(area), area->attr.code);
    return;
  }
  layOutDeleteRange(areaRect(*area), 0);
}

int CRecgArea::ClearLayoutInRect(const Rect& image) {
  // layoutProcessing() is false without a host, so commands_ can be used after it.
  if (!layoutProcessing() || !commands_->HasImageView()) return -1;
  layOutDeleteRange(image, 0);
  return 0;
}

void CRecgArea::ResetSelectedLayout() {
  Fld* area = shared_.selected;
  if (area == nullptr) return;
  Fld* before = head_;
  UpdateAreaLayout(area, false);
  // A delete range laid out replaced the list, and the area with it.
  if (head_ == before) area->laidOut = 0;
}

void CRecgArea::SyncFieldAttribute(Fld* area, int mode) {
  // The rank of an area not laid out would point at another area's result field, hence the test.
  if (area == nullptr || area->laidOut == 0 || commands_ == nullptr) return;
  // The area list keeps the change even when the result field does not.
  (void)commands_->Engine().changeFldForm(&area->attr, AreaRank(area), mode);
}

// Both masks are cut to 16 bits. A mask2 of zero or less leaves the second mask unchanged.
void CRecgArea::SetSelectedAreaCharKinds(int mask, int mask2) {
  Fld* area = shared_.selected;
  if (area == nullptr) return;
  area->attr.charKindMask = static_cast<std::uint16_t>(mask);
  if (mask2 > 0) area->attr.charKindMask2 = static_cast<std::uint16_t>(mask2);
}

// Returns -1 without a host, otherwise the engine's result. The split settings are written into
// the caller's record, and head_ is passed by address so that the engine can replace the list.
int CRecgArea::LayoutAreaNow(AreaAttributes& attributes, const Rect& rect, int flag) {
  if (commands_ == nullptr) return -1;
  AreaCommandHost& host = *commands_;
  host.SetChineseEngineLanguage();
  const std::uint8_t split = host.IndentSplit() ? 1 : 0;
  attributes.splitAtIndent = split;
  attributes.splitAtRole = split;
  FrameServices& frame = host.Frame();
  const int runMode = frame.GetRunMode();
  // The frame counts as busy only during the engine call; the mode found before is put back right
  // after it.
  frame.SetRunMode(kRunBusy);
  const std::array<std::int32_t, 4> r{rect.x1, rect.y1, rect.x2, rect.y2};
  Fld* before = head_;
  const short result = host.Engine().immediateLayout(host.LayoutWindow(), &attributes, &head_, r.data(),
                                                     frame.GetLayoutOrder(), flag, host.LayoutProcessValue(),
                                                     host.PageSecondOptionWord());
  frame.SetRunMode(runMode);
  // Must come before the calls below, so that selection and marks no longer hold pointers into the
  // old list.
  if (head_ != before) AreaListReplaced();
  host.StoreLayoutState();
  if (!(layoutProcessing() && HasAreas())) ClearSelection();
  host.Repaint();
  return result;
}

// Old pointers are only compared with the new list's addresses, never followed, since their areas
// may be gone. The set holds top-level areas only, so a sub-area in current_ is dropped too.
void CRecgArea::AreaListReplaced() {
  std::unordered_set<const Fld*> live;
  forEachArea(head_, [&](Fld* area, int) {
    live.insert(area);
    return true;
  });
  std::erase_if(marks_, [&](const Fld* area) { return live.count(area) == 0; });
  if (live.count(shared_.selected) == 0) {
    shared_.selected = nullptr;
    currentSub_ = nullptr;
  }
  if (live.count(current_) == 0) current_ = nullptr;
  recomputeUnion();
}

// ---- Attribute items

void CRecgArea::reselect(int position, const AreaAttributes& attributes) {
  // A position still means something after the list was rebuilt, while a pointer does not. The
  // attributes follow the selection so that they land in the area now at that position.
  if (commands_ != nullptr) (void)commands_->SelectAreaByNo(position);
  if (shared_.selected != nullptr) ApplyAttributes(attributes);
}

// Returns 1 when an area was selected and took the change, 0 for an unknown item or no selection.
// With two or more marked, each marked area takes just this item and keeps the rest of its record.
int CRecgArea::SetAttributeItem(int item, int value, bool defer) {
  const AttributeItem* entry = findAttributeItem(item);
  if (entry == nullptr) return 0;
  const int marked = CountSelected();
  applyAttributeItem(*entry, value, shared_.current);
  if (marked >= 2) {
    forEachArea(head_, [&](Fld* area, int) {
      if (IsMarked(area)) applyAttributeItem(*entry, value, area->attr);
      return true;
    });
  }
  Fld* selected = shared_.selected;
  const bool layout = entry->kind == AttributeItemKind::kLayout;
  if (selected != nullptr && marked >= 2) {
    // A deferred layout item changes the records only; the engine is not called.
    if (layout && defer) return 1;
    forEachArea(head_, [&](Fld* area, int) {
      if (!IsMarked(area)) return true;
      if (layout) {
        // Clearing laidOut after each deletion keeps AreaRank right for the marked areas that
        // follow.
        UpdateAreaLayout(area, true);
        area->laidOut = 0;
      } else {
        SyncFieldAttribute(area, entry->syncMode);
      }
      return true;
    });
    if (layout && commands_ != nullptr) commands_->LayoutCurrentPage();
    return 1;
  }
  if (selected != nullptr) {
    // The area takes the whole record but keeps its own character kinds.
    AreaAttributes attributes = shared_.current;
    attributes.charKindMask = selected->attr.charKindMask;
    attributes.charKindMask2 = selected->attr.charKindMask2;
    selected->attr = attributes;
    if (!layout) {
      SyncFieldAttribute(selected, entry->syncMode);
      return 1;
    }
    if (defer) return 1;
    // Position and rectangle are read now because the next call may replace the list and leave
    // `selected` pointing at an old area.
    const int position = GetAreaIndex(selected);
    const Rect rect = areaRect(*selected);
    Fld* before = head_;
    UpdateAreaLayout(selected, false);
    // Brings the area's own character kinds into the shared record, which the new layout below is
    // given.
    shared_.current = attributes;
    if (layoutProcessing() && commands_->HasImageView()) {
      (void)LayoutAreaNow(shared_.current, rect, 1);
      if (commands_->Frame().GetLayoutOrder() != kLayoutOrderAppend) reselect(position, attributes);
    } else {
      // `selected` may be touched only if the list is still the same one.
      if (head_ == before) selected->laidOut = 0;
      reselect(position, attributes);
    }
    return 1;
  }
  if (commands_ != nullptr) {
    FrameServices& frame = commands_->Frame();
    // With no area selected, the change goes to the frame's state instead.
    if (commands_->Automated() && !defer) frame.SetAttrStateFromArea(shared_.current);
    frame.GetAreaAttrFromState();
  }
  return 0;
}

// ---- Order mode and the context menu

void CRecgArea::OrderClick(const LabelFontMetrics& font, int x, int y) {
  // orderPosition_ is the 1-based position the next click fills; 0 means order mode is off.
  const int n = orderPosition_;
  if (n < 1) return;
  Fld* clicked = AreaAtPoint(font, head_, hitImagePoint(x, divisor_, scrollX_), hitImagePoint(y, divisor_, scrollY_));
  if (clicked == nullptr) return;
  Fld* target = GetArea(n);
  const int r1 = clicked->laidOut != 0 ? AreaRank(clicked) : 0;
  const int r2 = target != nullptr && target->laidOut != 0 ? AreaRank(target) : 0;
  // The result list follows when it can; the area list keeps the user's
  // order either way.
  if (r1 > 0 && r2 > 0 && r1 != r2 && commands_ != nullptr) (void)commands_->Engine().exchangeFld(r2, r1);
  if (target == nullptr) {
    orderPosition_ = 0;
    return;
  }
  if (target == clicked) {
    // The area already stands last at its position, so nothing moves and the ordering ends.
    if (clicked->next == head_) {
      orderPosition_ = 0;
      if (commands_ != nullptr) commands_->Repaint();
      return;
    }
  } else {
    const int old = GetAreaIndex(clicked);
    unlink(clicked);
    // Unlinking shifts what follows, so the side depends on the direction. In A B C D, moving A to
    // 3 puts it after C: B C A D. Moving D to 2 puts it before B: A D B C.
    Fld* after = n >= old ? target : target->prev;
    clicked->prev = after;
    clicked->next = after->next;
    after->next->prev = clicked;
    after->next = clicked;
  }
  // Filling the last position ends order mode; with 3 areas the third click sets it to 0.
  orderPosition_ = n == GetAreaCount() ? 0 : n + 1;
  if (commands_ != nullptr) {
    commands_->StoreLayoutState();
    commands_->Repaint();
  }
}

// Plays one order click at the point OnRButtonUp stored, which moves that area to position k.
// Order mode is switched off afterwards, so the step to k + 1 is not kept.
void CRecgArea::ReorderArea(const LabelFontMetrics& font, int k) {
  if (k > 0) {
    orderPosition_ = k;
    OrderClick(font, rightX_, rightY_);
    if (commands_ != nullptr) commands_->Repaint();
  }
  orderPosition_ = 0;
}

Fld* CRecgArea::OnRButtonUp(const LabelFontMetrics& font, int x, int y) {
  rightX_ = x;
  rightY_ = y;
  Fld* area = AreaAtPoint(font, head_, hitImagePoint(x, divisor_, scrollX_), hitImagePoint(y, divisor_, scrollY_));
  // In draw mode 1 the selection stays, so the sub-areas' parent is not changed by a right click.
  if (area != nullptr && drawMode_ != 1) {
    selectOnly(area);
    LoadSelectionAttributes();
  }
  return area;
}

AreaMenuState CRecgArea::ContextMenuState(const Fld* under) const {
  AreaMenuState state;
  state.layoutProcessing = layoutProcessing();
  state.drawMode = drawMode_;
  state.areaCount = GetAreaCount();
  // An area not found in the list counts as 0, the same as no area under the pointer.
  state.positionUnderPointer = under != nullptr ? std::max(GetAreaIndex(under), 0) : 0;
  state.numbersShown = showNumbers_;
  return state;
}

}  // namespace quvel::app
