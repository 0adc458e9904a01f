// The ideographic full stop put back into the empty cells light print left.

#include "recog_jpn/lost_stops.h"

#include <algorithm>
#include <vector>

#include "records/circular_list.h"
#include "records/recg_list.h"
#include "records/records.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/rule_codes.h"

namespace quvel::kestrun {
namespace {

// Fewer neighbouring letters than this give no pitch.
constexpr std::size_t kMinPitchPairs = 4;
// Centres of letters with an empty cell between them stand two pitches
// apart; a letter broken by light print moves its box's centre by up to
// a third of a pitch.
constexpr double kMinCentres = 1.7;
constexpr double kMaxCentres = 2.35;
constexpr double kMinBlank = 0.5;
// A line read letter by letter in its cells has most neighbouring letters
// one pitch apart (within a tenth); a line of a noisy page read as broken
// pieces has not, and its blanks tell nothing.
constexpr double kRegularShare = 0.8;
constexpr double kRegularSpread = 0.1;
// 。 is about three tenths of the pitch.
constexpr double kStopShare = 0.3;

// Twice the centre of a box along the line.
int centre2(const Recg* b) { return b->x1 + b->x2; }

// Calls `visit` with the distance of the centres of every two neighbouring
// boxes that both read Japanese letters.
template <typename Visit>
void forEachLetterPair(const Recg* head, Visit visit) {
  for (const Recg* a = head->next; a != head && a->next != head; a = a->next)
    if (isJapaneseCode(a->codes[0]) && isJapaneseCode(a->next->codes[0])) visit((centre2(a->next) - centre2(a)) / 2);
}

Recg* stopBox(const TextLine* line, const Recg* before, int pitch) {
  const int size = static_cast<int>(kStopShare * pitch);
  const int x1 = before->x2 + 1 + pitch / 8;
  return allocStopBox(Rect{x1, line->y2 - size, x1 + size, line->y2});
}

}  // namespace

Recg* allocStopBox(const Rect& rect) {
  Recg* box = allocRecg();
  if (box == nullptr) return nullptr;
  box->x1 = rect.x1, box->y1 = rect.y1, box->x2 = rect.x2, box->y2 = rect.y2;
  std::fill(std::begin(box->codes), std::end(box->codes), kRecgNoCode);
  std::fill(std::begin(box->distances), std::end(box->distances), kRecgNoDistance);
  box->codes[0] = sj::kIdeoStop;
  box->distances[0] = 0;
  box->candidateCount = 1;
  box->segKind = kSegPlain;
  return box;
}

int letterPitch(const Recg* head) {
  if (head == nullptr) return 0;
  std::vector<int> distances;
  forEachLetterPair(head, [&distances](int d) { distances.push_back(d); });
  if (distances.size() < kMinPitchPairs) return 0;
  auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
  std::nth_element(distances.begin(), middle, distances.end());
  return *middle;
}

bool readInCells(const Recg* head, int pitch) {
  if (head == nullptr || pitch <= 0) return false;
  int pairs = 0, regular = 0;
  forEachLetterPair(head, [&](int d) {
    ++pairs;
    regular += d >= (1 - kRegularSpread) * pitch && d <= (1 + kRegularSpread) * pitch;
  });
  return pairs > 0 && regular >= kRegularShare * pairs;
}

bool lostStopCell(int centres, int blank, int pitch, std::uint16_t prev, std::uint16_t next) {
  if (pitch <= 0 || !isJapaneseCode(prev) || !isJapaneseCode(next)) return false;
  if (isDashCode(prev) || isDashCode(next)) return false;
  return centres >= kMinCentres * pitch && centres <= kMaxCentres * pitch && blank >= kMinBlank * pitch;
}

int restoreLostStops(const TextLine* line, Recg* head) {
  if (line == nullptr || head == nullptr) return 0;
  const int pitch = letterPitch(head);
  if (!readInCells(head, pitch)) return 0;
  int restored = 0;
  for (Recg* a = head->next; a != head && a->next != head; a = a->next) {
    const Recg* b = a->next;
    const int centres = (centre2(b) - centre2(a)) / 2;
    if (!lostStopCell(centres, b->x1 - a->x2 - 1, pitch, a->codes[0], b->codes[0])) continue;
    Recg* stop = stopBox(line, a, pitch);
    if (stop == nullptr) return -1;
    dorvane::listLinkAfter(a, stop);
    a = stop;
    ++restored;
  }
  return restored;
}

}  // namespace quvel::kestrun
