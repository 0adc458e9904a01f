/*
 * Builds recognised boxes by hand and swaps shared recognition state for plain values, so passes
 * can run on known readings. Boxes link two ways: next runs along the line, while alternatives
 * hangs merge candidates or a ring of parts off one box. addReadBox comes first, since the other
 * two builders attach to boxes that already exist.
 */
#include "recog_jpn/tests/line_boxes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "records/recg_list.h"

namespace quvel::kestrun::test {
namespace {

void setReading(Recg* box, std::uint16_t code, std::int16_t distance) {
  std::fill(std::begin(box->codes), std::end(box->codes), kRecgNoCode);
  std::fill(std::begin(box->distances), std::end(box->distances), kRecgNoDistance);
  box->codes[0] = code;
  // The cast keeps the bit pattern, so a distance of -1 is stored as 65535.
  box->distances[0] = static_cast<std::uint16_t>(distance);
  box->candidateCount = 1;
}

Recg* newBox(const quvel::Rect& r) {
  Recg* box = allocRecg();
  if (box == nullptr) throw std::bad_alloc();
  box->x1 = r.x1, box->y1 = r.y1, box->x2 = r.x2, box->y2 = r.y2;
  return box;
}

}  // namespace

Recg* addReadBox(TextLine* line, const quvel::Rect& rect, std::uint16_t code, std::int16_t distance,
                 std::int16_t segKind) {
  Recg* box = createRecg(&line->recg);
  if (box == nullptr) throw std::bad_alloc();
  box->x1 = rect.x1, box->y1 = rect.y1, box->x2 = rect.x2, box->y2 = rect.y2;
  setReading(box, code, distance);
  box->segKind = segKind;
  return box;
}

Recg* addMergeAlternative(Recg* base, Recg* next, std::uint16_t code, std::int16_t distance) {
  quvel::Rect u{base->x1, base->y1, base->x2, base->y2};
  // next must be reachable from base, or null on a null-ended chain. Boxes spanning x 45..84 and
  // 90..129 give 45..129.
  for (const Recg* b = base; b != next; b = b->next)
    u = {std::min(u.x1, b->x1), std::min(u.y1, b->y1), std::max(u.x2, b->x2), std::max(u.y2, b->y2)};
  Recg* alt = newBox(u);
  setReading(alt, code, distance);
  alt->segKind = kSegMergeAlternative;
  // Following the alternative resumes after the boxes it covers.
  alt->next = next;
  Recg** tail = &base->alternatives;
  while (*tail != nullptr) tail = &(*tail)->alternatives;
  *tail = alt;
  return alt;
}

void addPartRing(Recg* owner, std::initializer_list<quvel::Rect> parts) {
  owner->segKind = kSegRing;
  Recg** link = &owner->alternatives;
  for (const quvel::Rect& r : parts) {
    Recg* part = newBox(r);
    setReading(part, 0x88A0, 500);  // read already: the box pass leaves it
    *link = part;
    // Parts chain through next, so only the first hangs on owner->alternatives; an empty list
    // leaves owner pointing at itself.
    link = &part->next;
  }
  *link = owner;
}

// rcg__ is copied in the initialiser, before the body overwrites it.
RecogTablesForRules::RecogTablesForRules() : savedRcg_(rcg__) {
  std::memcpy(savedAllowed_.data(), getRcgAttrtbl(), savedAllowed_.size());
  std::memcpy(savedFlags_.data(), getCharAttrFlagTable(), savedFlags_.size() * 4);
  std::fill(getRcgAttrtbl(), getRcgAttrtbl() + 65536, std::uint8_t{1});
  std::fill(getCharAttrFlagTable(), getCharAttrFlagTable() + 65536, 0u);
  rcg__ = RcgCommon{};
  rcg__.stdWidth = rcg__.stdHeight = rcg__.meanWidth = rcg__.meanHeight = 40;
  rcg__.fitCount = -1;
}

// Overlapping instances must end in reverse order, or an older snapshot is overwritten by a newer
// one.
RecogTablesForRules::~RecogTablesForRules() {
  rcg__ = savedRcg_;
  std::memcpy(getRcgAttrtbl(), savedAllowed_.data(), savedAllowed_.size());
  std::memcpy(getCharAttrFlagTable(), savedFlags_.data(), savedFlags_.size() * 4);
}

// The list is circular and its head is a sentinel, so the head's code is left out; null gives an
// empty vector.
std::vector<std::uint16_t> firstCodes(const Recg* list) {
  std::vector<std::uint16_t> out;
  if (list == nullptr) return out;
  for (const Recg* b = list->next; b != list; b = b->next) out.push_back(b->codes[0]);
  return out;
}

}  // namespace quvel::kestrun::test
