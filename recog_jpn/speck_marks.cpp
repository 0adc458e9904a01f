// Specks read as punctuation between two letters of one word removed.

#include "recog_jpn/speck_marks.h"

#include "records/circular_list.h"
#include "records/records.h"
#include "recog_jpn/chosen_list_walks.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/lost_stops.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Letters with a mark's cell between them stand about two pitches apart;
// one pitch and a third still leaves no cell, even when a letter broken by
// noise moved its box's centre.
constexpr double kMaxCentres = 1.35;
// A mark read from a speck is narrow; a letter's stroke read as a mark is
// not this pass's business.
constexpr double kMaxWidth = 0.5;

bool punctuationMark(std::uint16_t c) {
  return c == sj::kIdeoComma || c == sj::kIdeoStop || c == sj::kComma || c == sj::kPeriod || c == sj::kMiddleDot;
}

// Twice the centre of a box along the line.
int centre2(const Recg* b) { return b->x1 + b->x2; }

}  // namespace

bool speckMarkBetween(std::uint16_t mark, int width, int centres, int pitch, std::uint16_t prev, std::uint16_t next) {
  if (pitch <= 0 || !punctuationMark(mark)) return false;
  if (!isJapaneseCode(prev) || !isJapaneseCode(next)) return false;
  return centres <= kMaxCentres * pitch && width <= kMaxWidth * pitch;
}

int dropSpeckMarks(Recg* head) {
  if (head == nullptr) return 0;
  const int pitch = letterPitch(head);
  if (!readInCells(head, pitch)) return 0;
  int dropped = 0;
  for (Recg* b = head->next->next; b != head && b->next != head; b = b->next) {
    const Recg* a = b->prev;
    const Recg* c = b->next;
    const int centres = (centre2(c) - centre2(a)) / 2;
    if (!speckMarkBetween(b->codes[0], b->x2 - b->x1 + 1, centres, pitch, a->codes[0], c->codes[0])) continue;
    Recg* speck = b;
    b = b->prev;
    dorvane::listUnlink(speck);
    freeChosenBox(speck);
    ++dropped;
  }
  return dropped;
}

}  // namespace quvel::kestrun
