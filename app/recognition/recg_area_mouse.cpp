// The area editor's mouse and keys (recg_area.h, recg_area_mouse.h):
// hover codes, selection by click, Ctrl, Shift range and Shift band,
// drawing new areas, invalid regions and separator lines, moving and
// resizing, Ctrl snapping to ruled-line cells and keeping the layout up to
// date. Nothing is drawn here: the view repaints from the editor's state
// (the track rectangle shows while tracking with the band drawn).

#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/recognition/area_list.h"
#include "app/recognition/recg_area.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// View pixels, and applied only in draw mode 0; a smaller band counts as a click.
constexpr int kMinAreaSize = 15;
constexpr int kClickSlack = 2;

// True for -1, 0 and 1, so an edge can be grabbed in a strip three pixels wide.
bool near(int d) { return d > -2 && d < 2; }

// Keeps the low 16 bits as a signed value, so coordinates must stay within -32768 to 32767; 40000
// would come back as -25536.
std::int32_t cut16(int v) { return static_cast<std::int16_t>(v); }

void setRect(Fld& area, const Rect& r) {
  area.x1 = cut16(r.x1);
  area.y1 = cut16(r.y1);
  area.x2 = cut16(r.x2);
  area.y2 = cut16(r.y2);
}

Rect normalised(const Rect& r) {
  return Rect{std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::max(r.x1, r.x2), std::max(r.y1, r.y2)};
}

bool sameRect(const Rect& a, const Rect& b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }

}  // namespace

// Corners are tested before edges and edges before the body, since their strips overlap. For r =
// (10,10,50,50), point (11,9) is the top-left corner, (11,30) the left edge and (30,30) the body.
// On a rectangle so small that opposite strips meet, left wins over right and top over bottom.
int areaHoverCode(const Rect& r, int x, int y) {
  const bool l = near(x - r.x1), t = near(y - r.y1), rt = near(x - r.x2), b = near(y - r.y2);
  const bool inX = r.x1 < x && x < r.x2, inY = r.y1 < y && y < r.y2;
  if (l && t) return kHoverTopLeft;
  if (l && b) return kHoverBottomLeft;
  if (rt && t) return kHoverTopRight;
  if (rt && b) return kHoverBottomRight;
  if (l && inY) return kHoverLeft;
  if (rt && inY) return kHoverRight;
  if (t && inX) return kHoverTop;
  if (b && inX) return kHoverBottom;
  if (inX && inY) return kHoverMove;
  return kHoverNone;
}

AreaCursor areaHoverCursor(int code, int drawMode) {
  switch (code) {
    case kHoverTopLeft:
    case kHoverBottomRight: return AreaCursor::kSizeNwSe;
    case kHoverBottomLeft:
    case kHoverTopRight: return AreaCursor::kSizeNeSw;
    case kHoverLeft:
    case kHoverRight: return AreaCursor::kSizeWe;
    case kHoverTop:
    case kHoverBottom: return AreaCursor::kSizeNs;
    case kHoverMove: return AreaCursor::kSizeAll;
    case kHoverOutside: return AreaCursor::kArrow;
    default: return drawMode == 1 ? AreaCursor::kInvalidRegion : AreaCursor::kCross;
  }
}

// ---- Selection and new areas

int CRecgArea::SelectArea(Fld* area) {
  // Earlier marks are dropped first. Passing null or the list head leaves nothing marked and
  // current_ null, though the head itself is still stored as the selection.
  marks_.clear();
  shared_.selected = area;
  LoadSelectionAttributes();
  if (area != nullptr && area != head_) {
    marks_.insert(area);
    current_ = area;
  } else {
    current_ = nullptr;
  }
  UpdateTrackRect();
  return 1;
}

// Takes image coordinates and returns -1 without a selection. The track rectangle is derived again
// from the area, so the two agree.
int CRecgArea::SetSelectedRect(const Rect& image) {
  Fld* area = shared_.selected;
  if (area == nullptr) return -1;
  setRect(*area, image);
  current_ = area;
  UpdateTrackRect();
  return 0;
}

// In draw mode 1 editing shifts to the regions inside the selected area. The child list is
// circular with a head node, so a head whose next is itself has no regions; otherwise the first
// region becomes current. Without a child list the area itself stays current.
void CRecgArea::SetDrawMode(int mode) {
  drawMode_ = mode;
  Fld* area = shared_.selected;
  if (mode == 1 && area != nullptr && area->children != nullptr) {
    currentSub_ = area->children->next != area->children ? area->children->next : nullptr;
    current_ = currentSub_;
  } else {
    currentSub_ = nullptr;
    current_ = area;
  }
  UpdateTrackRect();
}

// In draw mode 1 the new region is cut to the selected area and image is changed to the cut
// rectangle; no selection or no overlap gives -1. In the other modes a new area takes a copy of
// the current attributes and becomes the selection, so callers must save the old selection
// beforehand if they want it back on refusal.
int CRecgArea::AddArea(Rect& image) {
  if (drawMode_ == 1) {
    Fld* area = shared_.selected;
    Rect clipped;
    if (area == nullptr || !intersectRect(clipped, image, areaRect(*area))) return -1;
    image = clipped;
    Fld* region = create_userfld(&area->children);
    if (region == nullptr) return -1;
    setRect(*region, image);
    currentSub_ = region;
    current_ = region;
    return 0;
  }
  Fld* area = create_userfld(&head_);
  if (area == nullptr) return -1;
  setRect(*area, image);
  area->laidOut = 0;
  area->attr = shared_.current;
  area->fieldNo = GetAreaIndex(area);
  shared_.selected = area;
  current_ = area;
  recomputeUnion();
  return 0;
}

// The shared attributes are altered only for the duration of the call: the draw mode picks the
// code and the frame setting may force one field. Both values are put back afterwards, otherwise
// the user's own settings would change with each drawn rectangle.
int CRecgArea::layOutWithCodes(const Rect& image) {
  AreaAttributes& attributes = shared_.current;
  const std::uint8_t code = attributes.code;
  const std::uint8_t join = attributes.oneField;
  if (drawMode_ == 1) attributes.code = kRecgAreaDeleteRange;
  if (drawMode_ == 2) attributes.code = kRecgAreaSeparator;
  if (mouse_ != nullptr && mouse_->LayoutFieldConnect()) attributes.oneField = 1;
  const int result = LayoutAreaNow(attributes, image, 1);
  attributes.code = code;
  attributes.oneField = join;
  return result;
}

// In layout processing the rectangle goes straight to the layout and 0 is returned whatever its
// result; -1 means there is no image view. Otherwise the old selection is saved before AddArea
// replaces it, so that a refusal can restore it.
int CRecgArea::CreateAreaFromRect(const Rect& image) {
  if (layoutProcessing()) {
    if (!commands_->HasImageView()) return -1;
    (void)layOutWithCodes(image);
    return 0;
  }
  if (drawMode_ == 1) {
    savedSub_ = currentSub_;
  } else {
    savedSelected_ = shared_.selected;
    Mark(savedSelected_, false);
  }
  Rect rect = image;
  if (AddArea(rect) != 0) {
    restoreSavedSelection();
    UpdateTrackRect();
    if (commands_ != nullptr) commands_->Frame().FillAreaNumberCombo();
    return -1;
  }
  if (drawMode_ != 1) Mark(shared_.selected, true);
  UpdateTrackRect();
  return GetSelectedIndex();
}

// The range follows list order, not screen position, and either end may come first: with area 4
// selected, a click on 2 marks 2, 3 and 4. The selected area stays the anchor and earlier marks
// remain. Without a selection both ends are the clicked area, which alone is marked and then
// selected.
void CRecgArea::SelectRange(Fld* clicked) {
  Fld* other = shared_.selected != nullptr ? shared_.selected : clicked;
  bool inside = false;
  forEachArea(head_, [&](Fld* area, int) {
    const bool end = area == clicked || area == other;
    if (end || inside) marks_.insert(area);
    if (end) {
      // The range closes at its second end (or at once when both are one).
      if (inside || clicked == other) return false;
      inside = true;
    }
    return true;
  });
  if (shared_.selected == nullptr) {
    shared_.selected = clicked;
    current_ = clicked;
    LoadSelectionAttributes();
  }
  UpdateTrackRect();
}

// The band is in view pixels and may have been dragged in any direction. An area must lie wholly
// inside it, touching edges included. The first match becomes the selection if there is none.
void CRecgArea::SelectInBand(const Rect& band) {
  const Rect b = normalised(band);
  forEachArea(head_, [&](Fld* area, int) {
    const Rect v = toView(areaRect(*area));
    if (v.x1 < b.x1 || v.y1 < b.y1 || v.x2 > b.x2 || v.y2 > b.y2) return true;
    marks_.insert(area);
    if (shared_.selected == nullptr) {
      shared_.selected = area;
      current_ = area;
      LoadSelectionAttributes();
    }
    return true;
  });
  if (currentSub_ != nullptr) current_ = currentSub_;
  UpdateTrackRect();
}

void CRecgArea::ClipSubAreas(Fld* area) {
  if (area == nullptr || area->children == nullptr) return;
  Fld* list = area->children;
  for (Fld* p = list->next; p != list;) {
    // Read before p may be unlinked and freed below.
    Fld* next = p->next;
    Rect cut;
    if (intersectRect(cut, areaRect(*p), areaRect(*area))) {
      setRect(*p, cut);
    } else {
      // A region with no overlap left is unlinked and its own links are cleared before it is
      // freed; currentSub_ and current_ are reset so that neither points at freed memory.
      p->prev->next = next;
      next->prev = p->prev;
      p->prev = p->next = nullptr;
      if (currentSub_ == p) currentSub_ = nullptr;
      if (current_ == p) current_ = nullptr;
      (void)free_userfld(p);
    }
    p = next;
  }
  // Only the head node is left. The list is released and children set to null, because other
  // methods take a null child list to mean no regions.
  if (list->next == list) {
    free_userfld_all(&area->children);
    area->children = nullptr;
  }
}

// Returns true only when the key was used, so the caller can pass on the others.
bool CRecgArea::OnKeyDown(int key) {
  if (key != kAreaKeyDelete || !HasSelection()) return false;
  DeleteSelected();
  if (commands_ != nullptr) commands_->Repaint();
  return true;
}

// ---- Hover

void CRecgArea::OnMouseMove(int keys, int x, int y) {
  // During a drag hover_ must not change, since it decides which edge or corner dragTo moves.
  if (tracking_) {
    dragTo(keys, x, y);
    return;
  }
  AreaCursor cursor = AreaCursor::kCross;
  const Fld* area = shared_.selected;
  if (IsOrderMode()) {
    if (mouse_ != nullptr) {
      mouse_->ClosePropertyBar();
      mouse_->SetCursor(AreaCursor::kArrow);
    }
    return;
  }
  // Besides setting the arrow, this blocks a press: OnLButtonDown refuses to start while hover_ is
  // kHoverOutside.
  if (x < clamp_.x1 || x > clamp_.x2 || y < clamp_.y1 || y > clamp_.y2) {
    hover_ = kHoverOutside;
    if (mouse_ != nullptr) {
      mouse_->SetCursor(AreaCursor::kArrow);
      mouse_->ClosePropertyBar();
    }
    return;
  }
  if (area == nullptr) {
    hover_ = kHoverNone;
  } else if (drawMode_ == 1 && (area->children == nullptr || currentSub_ == nullptr)) {
    hover_ = kHoverNone;
    cursor = AreaCursor::kInvalidRegion;
  } else {
    hover_ = areaHoverCode(track_, x, y);
    cursor = areaHoverCursor(hover_, drawMode_);
  }
  // Overrides the hit test, so a press here starts a new rectangle instead of moving or resizing
  // the present one.
  if (layoutProcessing() && drawMode_ == 1 && HasAreas()) {
    hover_ = kHoverNone;
    cursor = AreaCursor::kInvalidRegion;
  }
  if (mouse_ == nullptr) return;
  mouse_->SetCursor(cursor);
  if (drawMode_ == 0) mouse_->HoverHint(x, y);
}

// ---- Press

bool CRecgArea::ruledCell(int viewX, int viewY, Rect& cellView) const {
  // The view point is turned into an image point for the engine and the cell it finds is turned
  // back into view pixels. On false cellView is untouched, so callers must not read it.
  if (commands_ == nullptr || commands_->Engine().getSelectedRect == nullptr) return false;
  const std::array<std::int32_t, 2> point{hitImagePoint(viewX, divisor_, scrollX_),
                                          hitImagePoint(viewY, divisor_, scrollY_)};
  std::array<std::int32_t, 4> cell{};
  if (commands_->Engine().getSelectedRect(point.data(), cell.data()) == 0) return false;
  cellView = toView(Rect{cell[0], cell[1], cell[2], cell[3]});
  return true;
}

// Ctrl only adds to the marks; a second Ctrl click does not remove one. The first area marked this
// way also becomes the selection, and later ones leave it alone. Shift marks a range, and a plain
// click selects just this area.
void CRecgArea::selectWithModifier(Fld* area) {
  if (modifier_ == kMouseKeyCtrl) {
    marks_.insert(area);
    if (shared_.selected == nullptr) {
      shared_.selected = area;
      current_ = area;
      LoadSelectionAttributes();
    }
    UpdateTrackRect();
  } else if (modifier_ == kMouseKeyShift) {
    SelectRange(area);
  } else {
    selectOnly(area);
    LoadSelectionAttributes();
  }
}

void CRecgArea::OnLButtonDown(int keys, int x, int y) {
  if (imageWidth_ > 0 && imageHeight_ > 0) recomputeClamp(clientWidth_, clientHeight_);
  moved_ = false;
  // Both rectangles are taken before anything moves: layoutReleased clears the layout at
  // pressRect_, and a mere click puts current_ back to pressCurrent_.
  pressRect_ = shared_.selected != nullptr ? areaRect(*shared_.selected) : Rect{};
  pressCurrent_ = current_ != nullptr ? areaRect(*current_) : Rect{};
  if (IsOrderMode()) {
    if (mouse_ != nullptr) OrderClick(mouse_->LabelFont(), x, y);
    return;
  }
  if (!(clamp_.x1 < x && x < clamp_.x2 && clamp_.y1 < y && y < clamp_.y2) || hover_ == kHoverOutside) return;
  pressX_ = lastX_ = static_cast<std::int16_t>(x);
  pressY_ = lastY_ = static_cast<std::int16_t>(y);
  tracking_ = true;
  bandDrawn_ = true;
  modifier_ = 0;
  // The modifiers stay 0 here, so Ctrl and Shift do not turn a move or resize into a selection.
  if (hover_ != kHoverNone) return;  // a move or a resize
  const bool layout = layoutProcessing();
  // Layout processing has no multiple selection by modifier. With both keys down Shift wins.
  if (!layout) {
    if (keys & kMouseKeyShift) {
      modifier_ = kMouseKeyShift;
    } else if (keys & kMouseKeyCtrl) {
      modifier_ = kMouseKeyCtrl;
    }
  }
  const int px = hitImagePoint(x, divisor_, scrollX_);
  const int py = hitImagePoint(y, divisor_, scrollY_);
  const LabelFontMetrics font = mouse_ != nullptr ? mouse_->LabelFont() : LabelFontMetrics{};
  Fld* selected = shared_.selected;
  // Only regions of the selected area are tried. A hit selects the region and ends tracking, so
  // moving it takes another press; empty space starts a new region and remembers the old one in
  // case it is refused.
  if (drawMode_ == 1 && selected != nullptr) {
    Fld* region = AreaAtPoint(font, selected->children, px, py);
    if (region == nullptr) {
      bandDrawn_ = false;
      track_ = Rect{x, y, x, y};
      savedSub_ = currentSub_;
      currentSub_ = nullptr;
      current_ = nullptr;
    } else {
      tracking_ = false;
      currentSub_ = region;
      current_ = region;
      UpdateTrackRect();
    }
    return;
  }
  Fld* area = AreaAtPoint(font, head_, px, py);
  // In layout processing, draw modes 1 and 2 may start a rectangle on top of an area, so the hit
  // is ignored there.
  if (area != nullptr && !(layout && drawMode_ != 0)) {
    // In layout-processing mode the release selects it.
    if (layout) return;
    tracking_ = false;
    selectWithModifier(area);
    return;
  }
  pressNewRect(x, y);
}

void CRecgArea::pressNewRect(int x, int y) {
  Rect cell;
  // Without a cell under the point a Ctrl press is a plain one.
  if (modifier_ == kMouseKeyCtrl && ruledCell(x, y, cell)) {
    // The press point snaps to the cell's top-left corner and dragTo follows the bottom-right
    // corner of later cells, so the band spans whole cells.
    pressX_ = lastX_ = static_cast<std::int16_t>(cell.x1);
    pressY_ = lastY_ = static_cast<std::int16_t>(cell.y1);
    track_ = cell;
  } else {
    bandDrawn_ = false;
    track_ = Rect{x, y, x, y};
  }
  marks_.clear();
  // Kept for restoreSavedSelection, as the selection is emptied while the new rectangle is drawn.
  savedSelected_ = shared_.selected;
  shared_.selected = nullptr;
  current_ = nullptr;
}

// ---- Drag

void CRecgArea::dragTo(int keys, int x, int y) {
  // Set even when the pointer ends up where it was; a release without it is treated as a click.
  moved_ = true;
  if (mouse_ != nullptr) mouse_->ClosePropertyBar();
  int nx = x, ny = y;
  if (hover_ == kHoverMove) {
    // Each axis is checked alone, so a move blocked at one side can still slide along it. With x1
    // = 5, no scroll, lastX_ = 100 and x = 95 the new edge would be 0, so nx stays at 100.
    if (track_.x1 + scrollX_ - lastX_ + x <= 0 || track_.x2 + scrollX_ - lastX_ + x >= imageWidth_ / divisor_) nx = lastX_;
    if (track_.y1 + scrollY_ - lastY_ + y <= 0 || track_.y2 + scrollY_ - lastY_ + y >= imageHeight_ / divisor_) ny = lastY_;
  } else if (modifier_ == kMouseKeyCtrl) {
    // Over a point without a cell the last point stays.
    Rect cell;
    nx = lastX_;
    ny = lastY_;
    if (ruledCell(x, y, cell)) {
      nx = cell.x2;
      ny = cell.y2;
    }
  } else {
    if (x <= clamp_.x1) nx = clamp_.x1;
    if (x >= clamp_.x2) nx = clamp_.x2 - 1;
    if (y <= clamp_.y1) ny = clamp_.y1;
    if (y >= clamp_.y2) ny = clamp_.y2 - 1;
    // Shift keeps a separator straight along its longer direction: from (100,100) a pointer at
    // (160,110) gives (160,100). Equal distances give a vertical line.
    if (drawMode_ == 2 && (keys & kMouseKeyShift)) {
      if (std::abs(nx - pressX_) > std::abs(ny - pressY_)) {
        ny = pressY_;
      } else {
        nx = pressX_;
      }
    }
  }
  if (nx == lastX_ && ny == lastY_) return;
  bandDrawn_ = true;
  // Resizing changes only track_, and the area follows at release. A move shifts current_ itself
  // in image pixels, a step of 3 view pixels at divisor 4 being 12, and track_ is derived from it.
  switch (hover_) {
    case kHoverLeft: track_.x1 = nx; break;
    case kHoverRight: track_.x2 = nx; break;
    case kHoverTop: track_.y1 = ny; break;
    case kHoverBottom: track_.y2 = ny; break;
    case kHoverTopLeft: track_.x1 = nx; track_.y1 = ny; break;
    case kHoverBottomLeft: track_.x1 = nx; track_.y2 = ny; break;
    case kHoverTopRight: track_.x2 = nx; track_.y1 = ny; break;
    case kHoverBottomRight: track_.x2 = nx; track_.y2 = ny; break;
    case kHoverMove:
      if (current_ != nullptr) {
        const int dx = (nx - lastX_) * divisor_, dy = (ny - lastY_) * divisor_;
        setRect(*current_, Rect{current_->x1 + dx, current_->y1 + dy, current_->x2 + dx, current_->y2 + dy});
        UpdateTrackRect();
      }
      break;
    // The pressed corner stays fixed, so the rectangle may be inverted until the release puts its
    // corners in order.
    default: track_ = Rect{pressX_, pressY_, nx, ny}; break;
  }
  lastX_ = static_cast<std::int16_t>(nx);
  lastY_ = static_cast<std::int16_t>(ny);
}

// ---- Release

void CRecgArea::OnLButtonUp(int, int x, int y) {
  if (IsOrderMode() || !tracking_) return;
  tracking_ = false;
  const int code = hover_;
  const int px = hitImagePoint(x, divisor_, scrollX_);
  const int py = hitImagePoint(y, divisor_, scrollY_);
  const LabelFontMetrics font = mouse_ != nullptr ? mouse_->LabelFont() : LabelFontMetrics{};
  if (code == kHoverMove && std::abs(lastX_ - pressX_) <= kClickSlack && std::abs(lastY_ - pressY_) <= kClickSlack) {
    // A click on the body: the few pixels it moved are taken back.
    if (current_ != nullptr) setRect(*current_, pressCurrent_);
    UpdateTrackRect();
    // Another area lies on top at this point; clearing the hover code lets the next press select
    // that one instead of moving the present one.
    if (AreaAtPoint(font, head_, px, py) != shared_.selected) hover_ = kHoverNone;
    modifier_ = 0;
    return;
  }
  const int width = std::abs(track_.x2 - track_.x1), height = std::abs(track_.y2 - track_.y1);
  // In draw mode 0 both sides must reach the minimum, so a band of 14 by 200 is still a click. The
  // other modes only need the pointer to have moved, as a separator can be very thin.
  if (code == kHoverNone && ((drawMode_ == 0 && (width < kMinAreaSize || height < kMinAreaSize)) || !moved_)) {
    Fld* area = AreaAtPoint(font, head_, px, py);
    if (area == nullptr) {
      LoadSelectionAttributes();
      current_ = nullptr;
      UpdateTrackRect();
    } else {
      selectWithModifier(area);
    }
    modifier_ = 0;
    return;
  }
  // A Shift band selects instead of creating an area, so it must be caught before releaseNewRect.
  if (code == kHoverNone && modifier_ == kMouseKeyShift && !layoutProcessing() && drawMode_ == 0) {
    SelectInBand(track_);
    modifier_ = 0;
    return;
  }
  // A separator keeps the direction in which it was drawn.
  if (drawMode_ != 2) track_ = normalised(track_);
  if (code == kHoverNone && !releaseNewRect()) {
    modifier_ = 0;
    return;
  }
  layoutReleased();
  releaseFinish();
}

// The selection saved when the drawing of a new area began, back after the
// area was refused.
void CRecgArea::restoreSavedSelection() {
  if (drawMode_ == 1) {
    currentSub_ = savedSub_;
    current_ = savedSub_;
    return;
  }
  shared_.selected = savedSelected_;
  Mark(savedSelected_, true);
  current_ = savedSelected_;
}

// False when the release ends here.
bool CRecgArea::releaseNewRect() {
  Rect image{viewToImage(track_.x1, divisor_, scrollX_), viewToImage(track_.y1, divisor_, scrollY_),
             viewToImage(track_.x2, divisor_, scrollX_), viewToImage(track_.y2, divisor_, scrollY_)};
  // The layout is done here; returning false keeps layoutReleased from laying out a second time.
  if (layoutProcessing()) {
    if (commands_->HasImageView()) (void)layOutWithCodes(image);
    return false;
  }
  if (AddArea(image) != 0) {
    restoreSavedSelection();
    if (drawMode_ != 1 && savedSelected_ != nullptr) LoadSelectionAttributes();
    UpdateTrackRect();
    // The caller stops on false, so the closing step has to run here.
    releaseFinish();
    return false;
  }
  if (drawMode_ != 1) Mark(shared_.selected, true);
  return true;
}

void CRecgArea::layoutReleased() {
  const int code = hover_;
  const bool edit = code != kHoverNone;
  // A new region of draw mode 1 is left out: AddArea has already cut it to its area, while track_
  // still holds the band as drawn.
  if (drawMode_ == 0 || edit) StoreTrackRect();
  Fld* area = shared_.selected;
  if (area != nullptr && area->children != nullptr) {
    // The regions did not follow during the drag, so they get the whole distance from press to
    // last point at once, in image pixels. Any other edit cuts them to the area instead.
    if (drawMode_ == 0 && code == kHoverMove) {
      const int dx = (lastX_ - pressX_) * divisor_, dy = (lastY_ - pressY_) * divisor_;
      forEachArea(area->children, [&](Fld* region, int) {
        setRect(*region, Rect{region->x1 + dx, region->y1 + dy, region->x2 + dx, region->y2 + dy});
        return true;
      });
    } else if (edit) {
      ClipSubAreas(area);
    }
  }
  UpdateTrackRect();
  if (area == nullptr) return;
  if (layoutProcessing() && commands_->HasImageView()) {
    // Copied before the old place is cleared, so the area record is not read after that call.
    const Rect rect = areaRect(*area);
    (void)ClearLayoutInRect(pressRect_);
    AreaAttributes& attributes = shared_.current;
    const std::uint8_t join = attributes.oneField;
    if (mouse_ != nullptr && mouse_->LayoutFieldConnect()) attributes.oneField = 1;
    (void)LayoutAreaNow(attributes, rect, 1);
    attributes.oneField = join;
    return;
  }
  UpdateAreaLayout(area, false);
  // Set after UpdateAreaLayout, so the changed area counts as not laid out whatever that call left
  // in the field.
  area->laidOut = 0;
}

void CRecgArea::releaseFinish() {
  Fld* area = shared_.selected;
  if (drawMode_ == 1 && area != nullptr && currentSub_ != nullptr &&
      sameRect(areaRect(*currentSub_), areaRect(*area))) {
    // A region grown to its whole area goes.
    DeleteSelected();
    if (commands_ != nullptr) commands_->Repaint();
  }
  modifier_ = 0;
}

}  // namespace quvel::app
