// Joins of the pieces of a horizontal line broken into pieces.

#include "engine/linerecog/broken_pieces.h"

#include "engine/linerecog/box_joins.h"
#include "engine/linerecog/line_box_terms.h"
#include "records/recg_list.h"

namespace {

constexpr int kBrokenBoxesTenths = 19;    // boxes per character size, in tenths, above which a line is broken
constexpr int kShortestJoinPercent = 60;  // a join spans at least this much of the character size
constexpr int kLongestJoinPercent = 110;  // ... and at most this much

struct JoinChoice {
  Recg joined{};
  Recg* last = nullptr;  // the run's last box; null when no run qualifies
};

// The best-reading join of the runs of plain boxes from `first` whose span
// lies within the limits, or none. 1, a recogniser failure or kNoMemory.
int bestJoinFrom(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, Recg* first,
                 int shortest, int longest, JoinChoice* choice) {
  const Recg* head = line->recg;
  for (Recg* last = first->next; last != head && isPlainBox(*last); last = last->next) {
    const int span = spanWidth(*first, *last);
    if (span > longest) break;
    if (span < shortest) continue;
    Recg out{};
    if (const int r = recognizeJoin(recognition, &out, first, last, image, line); r < 1) return r;
    if (out.candidateCount < 1) continue;
    if (choice->last == nullptr || firstDistance(out) < firstDistance(choice->joined)) {
      choice->joined = out;
      choice->last = last;
    }
  }
  return 1;
}

}  // namespace

bool isBrokenLineH(const TextLine& line) {
  const int size = lineHeight(line);
  const int length = line.x2 - line.x1 + 1;
  if (line.recg == nullptr || size <= 0 || length <= 0) return false;
  return static_cast<long long>(numberOfRecgs(line.recg)) * size * 10 >
         static_cast<long long>(length) * kBrokenBoxesTenths;
}

int joinBrokenPieces(const RecognitionPort& recognition, TextLine* line, int threshold, const CPICT_INFO* image) {
  if (line == nullptr || !isBrokenLineH(*line)) return 1;
  Recg* head = line->recg;
  const int size = lineHeight(*line);
  const int shortest = size * kShortestJoinPercent / 100;
  const int longest = size * kLongestJoinPercent / 100;
  for (Recg* b = head->next; b != head;) {
    if (!isPlainBox(*b)) {
      b = b->next;
      continue;
    }
    JoinChoice choice;
    if (const int r = bestJoinFrom(recognition, line, image, b, shortest, longest, &choice); r < 1) return r;
    if (choice.last == nullptr || firstDistance(choice.joined) >= threshold) {
      b = b->next;
      continue;
    }
    Recg* group = groupBoxes(choice.joined, b, choice.last, head);
    if (group == nullptr) return kGroupNoMemory;
    b = group->next;
  }
  return 1;
}
