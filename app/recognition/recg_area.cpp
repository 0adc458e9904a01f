// The recognition-area editor's model (recg_area.h).

#include "app/recognition/recg_area.h"

#include <algorithm>
#include <cstring>

#include "app/core/system_probes.h"
#include "app/recognition/area_list.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {
namespace {

// Window-system point test: left and top inclusive, right and bottom
// exclusive.
bool containsPoint(const Rect& r, int x, int y) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; }

// Writes the low 16 bits, least significant byte first, whatever the host's byte order or the
// alignment of `out`. Going through unsigned keeps the shifts well defined for negative values: -2
// becomes FE FF.
void putLe16(std::uint8_t* out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out[0] = static_cast<std::uint8_t>(u);
  out[1] = static_cast<std::uint8_t>(u >> 8);
}

void putLe32(std::uint8_t* out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace

// Positions 1 to 9 also get two digits, so labels keep one width up to 99.
int labelDigits(int position) { return position <= 99 ? 2 : 3; }

int labelWidth(const LabelFontMetrics& font, int position) {
  return labelDigits(position) * font.averageWidth + 2;
}

int labelHeight(const LabelFontMetrics& font) { return font.height + font.externalLeading + 2; }

// A divisor of 0 or below becomes 1, because every image-to-view mapping divides by it. The
// selection lives in the shared state, so constructing an editor clears it for every view.
CRecgArea::CRecgArea(RecgAreaShared& shared, RecgAreaHost& host, int divisor, bool showNumbers)
    : shared_(shared), host_(host), divisor_(divisor > 0 ? divisor : 1), showNumbers_(showNumbers) {
  shared_.selected = nullptr;
  shared_.current = host_.DefaultAreaAttributes();
}

CRecgArea::~CRecgArea() {
  // The list belongs to the page: it is neither freed nor kept here.
  head_ = nullptr;
  // The shared state outlives this object, so it must not keep a pointer into this page's list.
  shared_.selected = nullptr;
  marks_.clear();
}

// The head is set first because the union is computed by walking it. Clearing the selection then
// drops the marks and pointers that still refer to the previous list.
void CRecgArea::SetAreaList(Fld* head) {
  head_ = head;
  recomputeUnion();
  ClearSelection();
}

void CRecgArea::recomputeClamp(int clientWidth, int clientHeight) {
  clientWidth_ = clientWidth;
  clientHeight_ = clientHeight;
  // The smaller of window and zoomed image, in view pixels: an image 1000 wide at divisor 4 gives
  // 250, so a client width of 300 is cut to 250.
  clamp_ = Rect{0, 0, std::min(clientWidth, imageWidth_ / divisor_), std::min(clientHeight, imageHeight_ / divisor_)};
}

void CRecgArea::SetImageSize(int clientWidth, int clientHeight, int imageWidth, int imageHeight) {
  imageWidth_ = imageWidth;
  imageHeight_ = imageHeight;
  if (imageWidth_ > 0 && imageHeight_ > 0) recomputeClamp(clientWidth, clientHeight);
}

void CRecgArea::SetViewSize(int clientWidth, int clientHeight) {
  if (imageWidth_ > 0 && imageHeight_ > 0) recomputeClamp(clientWidth, clientHeight);
}

void CRecgArea::SetScale(int divisor) {
  if (divisor <= 0) return;
  divisor_ = divisor;
  UpdateTrackRect();
}

void CRecgArea::SetScrollX(int scroll) {
  // The shift must be taken before the stored scroll is overwritten. View plus scroll stays
  // constant, so the press point, last point and track rectangle keep their image position:
  // scrolling from 10 to 30 moves a press at 50 to 30.
  const int d = scrollX_ - scroll;
  pressX_ = static_cast<std::int16_t>(pressX_ + d);
  lastX_ = static_cast<std::int16_t>(lastX_ + d);
  track_.x1 += d;
  track_.x2 += d;
  scrollX_ = scroll;
}

void CRecgArea::SetScrollY(int scroll) {
  const int d = scrollY_ - scroll;
  pressY_ = static_cast<std::int16_t>(pressY_ + d);
  lastY_ = static_cast<std::int16_t>(lastY_ + d);
  track_.y1 += d;
  track_.y2 += d;
  scrollY_ = scroll;
}

Rect CRecgArea::toView(const Rect& image) const {
  return Rect{imageToView(image.x1, divisor_, scrollX_), imageToView(image.y1, divisor_, scrollY_),
              imageToView(image.x2, divisor_, scrollX_), imageToView(image.y2, divisor_, scrollY_)};
}

void CRecgArea::UpdateTrackRect() { track_ = current_ != nullptr ? toView(areaRect(*current_)) : Rect{}; }

// Writes the track rectangle back in image pixels. The view mapping divides with truncation, so
// coordinates come back as multiples of the divisor: 103 at divisor 4 and scroll 0 is shown at 25
// and stored as 100.
void CRecgArea::StoreTrackRect() {
  if (current_ != nullptr) {
    // Image coordinates stay 16-bit.
    auto cut = [](int v) { return static_cast<std::int32_t>(static_cast<std::int16_t>(v)); };
    current_->x1 = cut(viewToImage(track_.x1, divisor_, scrollX_));
    current_->y1 = cut(viewToImage(track_.y1, divisor_, scrollY_));
    current_->x2 = cut(viewToImage(track_.x2, divisor_, scrollX_));
    current_->y2 = cut(viewToImage(track_.y2, divisor_, scrollY_));
  }
  recomputeUnion();
}

void CRecgArea::recomputeUnion() { (void)UnionAllAreas(union_); }

// The area selected before keeps its mark, and null clears only the selected area; ClearSelection
// drops both.
void CRecgArea::SetSelectedArea(Fld* area) {
  shared_.selected = area;
  if (area != nullptr) marks_.insert(area);
}

void CRecgArea::Mark(Fld* area, bool on) {
  if (area == nullptr) return;
  if (on) {
    marks_.insert(area);
  } else {
    marks_.erase(area);
  }
}

void CRecgArea::ClearSelection() {
  shared_.selected = nullptr;
  current_ = nullptr;
  currentSub_ = nullptr;
  marks_.clear();
  shared_.current = host_.DefaultAreaAttributes();
  host_.AreaAttributesReset(shared_.current);
}

// `rank` counts the laid-out areas kept so far, plus one. It does not advance on a deletion: with
// A, B and C laid out and only A kept, B and C are both removed at rank 2. The list is circular
// and its head is no area, so the walk starts behind it and ends on reaching it again.
void CRecgArea::DeleteUnselected() {
  if (head_ == nullptr) return;
  int rank = 1;
  Fld* p = head_->next;
  while (p != head_) {
    // Read before unlinking, since `p` is freed below.
    Fld* next = p->next;
    if (marks_.count(p) == 0 && p != shared_.selected) {
      if (p->laidOut != 0) host_.DeleteLaidOutField(rank, p->attr.code);
      p->prev->next = next;
      next->prev = p->prev;
      p->prev = p->next = nullptr;
      if (current_ == p) current_ = nullptr;
      (void)free_userfld(p);
    } else if (p->laidOut != 0) {
      ++rank;
    }
    p = next;
  }
  recomputeUnion();
}

int CRecgArea::HitTestArea(int x, int y) const {
  const int px = hitImagePoint(x, divisor_, scrollX_);
  const int py = hitImagePoint(y, divisor_, scrollY_);
  // Two view pixels on each side, expressed in image pixels. At divisor 4 an area from 100 to 200
  // is hit from 108 to 191, and one 16 pixels wide or less is not hit at all.
  const int inset = 2 * divisor_;
  int found = 0;
  forEachArea(head_, [&](Fld* area, int position) {
    const Rect shrunk{area->x1 + inset, area->y1 + inset, area->x2 - inset, area->y2 - inset};
    if (!containsPoint(shrunk, px, py)) return true;
    found = position;
    return false;
  });
  return found;
}

// Takes image pixels, unlike HitTestArea. A label is tested only when the point lies outside its
// area's rectangle, which matters for areas smaller than their label. Such a hit ends the walk and
// wins over a rectangle found earlier.
Fld* CRecgArea::AreaAtPoint(const LabelFontMetrics& font, Fld* list, int x, int y) const {
  Fld* candidate = nullptr;
  Fld* labelHit = nullptr;
  forEachArea(list, [&](Fld* area, int position) {
    const Rect r = areaRect(*area);
    if (containsPoint(r, x, y)) {
      if (candidate == nullptr || IsRectInside(areaRect(*candidate), r)) candidate = area;
      return true;
    }
    // Label sizes are view pixels; the divisor brings them to the image pixels of `x` and `y`.
    const int w = labelWidth(font, position) * divisor_;
    const int h = labelHeight(font) * divisor_;
    if (x >= r.x1 && x <= r.x1 + w && y >= r.y1 && y <= r.y1 + h) {
      labelHit = area;
      return false;
    }
    return true;
  });
  return labelHit != nullptr ? labelHit : candidate;
}

Fld* CRecgArea::GetArea(int n) const {
  Fld* found = nullptr;
  if (n < 1) return nullptr;
  forEachArea(head_, [&](Fld* area, int position) {
    if (position != n) return true;
    found = area;
    return false;
  });
  return found;
}

int CRecgArea::GetAreaCount() const {
  int count = 0;
  forEachArea(head_, [&](Fld*, int position) {
    count = position;
    return true;
  });
  return count;
}

int CRecgArea::GetAreaIndex(const Fld* area) const {
  int index = -1;
  forEachArea(head_, [&](Fld* p, int position) {
    if (p != area) return true;
    index = position;
    return false;
  });
  return index;
}

// Counts by walking the list, not by the size of the mark set, so a mark on a node outside this
// list does not count.
int CRecgArea::CountSelected() const {
  int count = 0;
  forEachArea(head_, [&](Fld* area, int) {
    count += marks_.count(area) != 0 ? 1 : 0;
    return true;
  });
  return count;
}

int CRecgArea::GetSelectedRect(Rect& out) const {
  if (shared_.selected == nullptr) {
    out = Rect{};
    return 0;
  }
  out = areaRect(*shared_.selected);
  return 1;
}

// Gives -1 also when the shared selection is an area of another view's list.
int CRecgArea::GetSelectedIndex() const {
  return shared_.selected == nullptr ? -1 : GetAreaIndex(shared_.selected);
}

int CRecgArea::GetAreaViewRect(int n, Rect& out) const {
  const Fld* area = GetArea(n);
  if (area == nullptr) return 0;
  out = toView(areaRect(*area));
  return 1;
}

int CRecgArea::GetAreaAttributes(int n, AreaAttributes& out) const {
  const Fld* area = GetArea(n);
  if (area == nullptr) return 0;
  out = area->attr;
  return 1;
}

void CRecgArea::GetCurrentAttributes(AreaAttributes& out) const {
  out = shared_.current;
  if (shared_.selected != nullptr) {
    out.charKindMask = shared_.selected->attr.charKindMask;
    out.charKindMask2 = shared_.selected->attr.charKindMask2;
  }
}

// The returned pointer is the live shared state: writing through it changes the attributes of the
// next new area in every view.
AreaAttributes* CRecgArea::GetSelection(Fld*& head, Fld*& selected) {
  head = head_;
  selected = shared_.selected;
  return &shared_.current;
}

int CRecgArea::UnionAllAreas(Rect& out) const {
  bool any = false;
  Rect u{};
  forEachArea(head_, [&](Fld* area, int) {
    const Rect r = areaRect(*area);
    if (!any) {
      u = r;
    } else {
      u = Rect{std::min(u.x1, r.x1), std::min(u.y1, r.y1), std::max(u.x2, r.x2), std::max(u.y2, r.y2)};
    }
    any = true;
    return true;
  });
  out = u;
  return any ? 1 : 0;
}

bool CRecgArea::IntersectsSelected(const Rect& r) const {
  if (shared_.selected == nullptr) return false;
  Rect overlap;
  return intersectRect(overlap, r, areaRect(*shared_.selected));
}

int CRecgArea::GetSpecialAreaRects(GHandle block, int capacity) const {
  if (block == nullptr || head_ == nullptr || capacity <= 0) return 0;
  // Never past the block, whatever the caller claims.
  const int fits = static_cast<int>(std::min<std::size_t>(ghSize(block) / kSpecialAreaRecordSize, capacity));
  GLockGuard lock(block);
  auto* out = static_cast<std::uint8_t*>(lock.data());
  if (out == nullptr) return 0;
  int written = 0;
  forEachArea(head_, [&](Fld* area, int position) {
    const std::uint8_t code = area->attr.code;
    if (code != kRecgAreaPicture && code != kRecgAreaTable) return true;
    if (written >= fits) return false;
    std::uint8_t* rec = out + static_cast<std::size_t>(written) * kSpecialAreaRecordSize;
    // Positions count from 1 over all areas in the walk, not just the reported ones, and are
    // stored from 0.
    putLe16(rec, position - 1);
    putLe32(rec + 2, area->x1);
    putLe32(rec + 6, area->y1);
    // The sign tells the two kinds apart: a right edge of 200 is stored as -200 for a table and
    // 200 for a picture.
    putLe32(rec + 10, code == kRecgAreaTable ? -area->x2 : area->x2);
    putLe32(rec + 14, area->y2);
    ++written;
    return true;
  });
  return written;
}

void CRecgArea::FillPageAreaInfo(PageImageInfo& info) {
  info.areaList = head_;
  info.areaData = areaFileName_;
  info.areaCount = pageNo_;
}

// Dropping really frees the unselected areas of the page's list, so it comes before the request is
// filled. The request gets the address of the head pointer, not the head itself, so the callee can
// replace the list; both pointers are valid only while this editor and the shared state exist.
void CRecgArea::FillLayoutRequest(RecognitionRequest& request, bool dropUnselected) {
  if (dropUnselected) DeleteUnselected();
  request.attributes = &shared_.current;
  request.areaList = &head_;
}

}  // namespace quvel::app
