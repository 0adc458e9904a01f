// Pseudo codes: strings of codes learned as one box.

#include "platform/brennick/pseudo_codes.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "records/record_lists.h"
#include "records/records.h"
#include "platform/brennick/box_measures.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/common_state_detail.h"
#include "platform/brennick/pseudo_table.h"
#include "platform/brennick/statuses.h"

namespace {

using quvel::brennick::kPseudoMaxCodes;
using quvel::brennick::PseudoCodeEntry;

// The entry for the string in `codes`, or false when it breaks the rules.
bool stringEntry(const std::uint16_t* codes, std::size_t maxLength, PseudoCodeEntry& e) {
  // Reading ends at a zero code or after kPseudoMaxCodes codes, so a string of full length needs
  // no terminator.
  std::size_t n = 0;
  while (n < kPseudoMaxCodes && codes[n] != 0) ++n;
  if (n < 1 || n > maxLength) return false;
  e.length = static_cast<std::uint16_t>(n);
  std::copy_n(codes, n, e.codes.begin());
  // Codes below 0x8140 are refused, so a false return may leave e already filled in.
  return std::all_of(codes, codes + n, [](std::uint16_t c) { return c >= 0x8140; });
}

// The whole code arrays are compared, so the unused entries past length must match too.
bool sameString(const PseudoCodeEntry& a, const PseudoCodeEntry& b) {
  return a.length == b.length && a.codes == b.codes;
}

// Without a field, the recogniser's global direction decides.
bool isVerticalField(const Fld* field) {
  if (field == nullptr) return rcg__.direction == 1;
  return field->attr.direction == kDirectionVertical || field->attr.direction == kDirectionDecidedVertical;
}

// Piece k of n of the span [a, b], each piece at least one pixel.
void partOfSpan(std::int32_t a, std::int32_t b, std::size_t k, std::size_t n, std::int32_t& from, std::int32_t& to) {
  // Neighbouring pieces meet without gap or overlap: 10 to 19 in three gives 10-12, 13-15 and
  // 16-19. With more pieces than pixels some share one: 5 to 6 in three gives 5-5, 5-5 and 6-6.
  const std::int64_t length = std::int64_t{b} - a + 1;
  from = static_cast<std::int32_t>(a + length * static_cast<std::int64_t>(k) / static_cast<std::int64_t>(n));
  to = static_cast<std::int32_t>(a + length * static_cast<std::int64_t>(k + 1) / static_cast<std::int64_t>(n) - 1);
  from = std::min(from, b);
  to = std::max(to, from);
}

void makePart(Recg& part, const Recg& whole, const PseudoCodeEntry& e, std::size_t k, bool vertical,
              const CPICT_INFO* image) {
  std::fill(std::begin(part.codes), std::end(part.codes), kRecgNoCode);
  std::fill(std::begin(part.distances), std::end(part.distances), kRecgNoDistance);
  std::fill(std::begin(part.flags), std::end(part.flags), 0);
  std::fill(std::begin(part.confidence), std::end(part.confidence), 0);
  part.codes[0] = e.codes[k];
  // The single candidate of each piece inherits the distance and confidence of the whole string's
  // box.
  part.distances[0] = whole.distances[0];
  part.confidence[0] = whole.confidence[0];
  part.candidateCount = 1;
  if (vertical) {
    // Only the side along the writing direction is cut; the other keeps the extent the part
    // already has.
    partOfSpan(whole.y1, whole.y2, k, e.length, part.y1, part.y2);
  } else {
    partOfSpan(whole.x1, whole.x2, k, e.length, part.x1, part.x2);
  }
  if (image != nullptr) fitOutline(image, &part);
}

}  // namespace

using quvel::brennick::detail::commonState;

std::uint16_t getPseudoCode(const std::uint16_t* codes, std::int16_t maxLength) {
  using namespace quvel::brennick;
  auto& s = commonState();
  if (codes == nullptr || s.readiness != 1) return kNoPseudoCode;
  // A length outside 1 to 10 is not an error but means 10.
  const std::size_t limit = maxLength >= 1 && maxLength <= 10 ? static_cast<std::size_t>(maxLength) : 10;
  PseudoCodeEntry wanted;
  if (!stringEntry(codes, limit, wanted)) return kNoPseudoCode;
  // A string already in the table keeps its code, so asking again adds no entry.
  for (const PseudoCodeEntry& e : s.pseudoCodes) {
    if (sameString(e, wanted)) return e.code;
  }
  // The table is ascending: the first hole is the lowest free code.
  std::uint32_t next = kPseudoCodeFirst;
  // With the first, second and fourth codes taken, the walk stops at the fourth entry with next at
  // the third code; inserting there keeps the table ascending.
  auto at = s.pseudoCodes.begin();
  while (at != s.pseudoCodes.end() && at->code == next) ++at, ++next;
  if (next > kPseudoCodeLast) return kNoPseudoCode;
  wanted.code = static_cast<std::uint16_t>(next);
  try {
    // Working on a copy leaves the shared table untouched if memory runs out or the save fails.
    // The insert position is carried over as an index, since `at` belongs to the other vector.
    std::vector<PseudoCodeEntry> table = s.pseudoCodes;
    table.insert(table.begin() + (at - s.pseudoCodes.begin()), wanted);
    // The code is given out only once the table that holds it is saved.
    if (writePseudoTableFile(s.pseudoTablePath, table) != kBrennickOk) return kNoPseudoCode;
    s.pseudoCodes = std::move(table);
  } catch (const std::bad_alloc&) {
    return kNoPseudoCode;
  }
  return wanted.code;
}

// Writes each code high byte first and returns the byte count without the closing zero. The buffer
// needs twice the string's length plus one bytes; an unknown code leaves it an empty string.
std::int16_t getCodeStringFromPseudoCode(std::uint16_t code, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  const PseudoCodeEntry* e = quvel::brennick::findCommonPseudoCode(code);
  if (e == nullptr) return 0;
  std::int16_t n = 0;
  for (std::size_t k = 0; k < e->length; ++k) {
    buffer[n++] = static_cast<char>(e->codes[k] >> 8);
    buffer[n++] = static_cast<char>(e->codes[k] & 0xFF);
  }
  buffer[n] = '\0';
  return n;
}

std::int16_t inverseTransPseudoCodeLine(const CPICT_INFO* image, const Fld* field, TextLine* /*line*/,
                                        Recg* listHead, Recg* firstBox) {
  if (listHead == nullptr) return kBrennickFailed;
  const bool vertical = isVerticalField(field);
  for (Recg* box = firstBox != nullptr ? firstBox : listHead->next; box != nullptr && box != listHead;
       box = box->next) {
    if (box->candidateCount < 1 || !quvel::brennick::isPseudoCode(box->codes[0])) continue;
    const PseudoCodeEntry* e = quvel::brennick::findCommonPseudoCode(box->codes[0]);
    if (e == nullptr) continue;
    // Every new box is had before the list changes.
    Recg* parts[kPseudoMaxCodes] = {};
    // The box itself becomes piece 0, so only length - 1 new ones are needed. When one cannot be
    // had, this box stays whole, but boxes split earlier in the walk stay split.
    for (std::size_t k = 1; k < e->length; ++k) {
      parts[k] = dorvane::allocRecord<Recg>();
      if (parts[k] == nullptr) {
        for (Recg* p : parts) dorvane::freeRecord(p);
        return kBrennickNoMemory;
      }
    }
    // A copy is needed because the last makePart overwrites the very box it reads from.
    const Recg whole = *box;
    Recg* last = box;
    for (std::size_t k = 1; k < e->length; ++k) {
      dorvane::copyRecordData(parts[k], whole);
      // The alternatives stay with the first piece alone, so no two boxes point to the same ones.
      parts[k]->alternatives = nullptr;
      parts[k]->segKind = kSegPlain;
      makePart(*parts[k], whole, *e, k, vertical, image);
      dorvane::listLinkAfter(last, parts[k]);
      last = parts[k];
    }
    makePart(*box, whole, *e, 0, vertical, image);
    // The walk goes on after the last new piece, so the pieces are not looked up themselves.
    box = last;
  }
  return kBrennickOk;
}
