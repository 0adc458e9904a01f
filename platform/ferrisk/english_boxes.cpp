// Letters of the English recogniser as character boxes.

#include "platform/ferrisk/english_boxes.h"

#include <algorithm>
#include <array>

#include "records/recg_list.h"
#include "platform/ferrisk/english_codes.h"
#include "platform/ferrisk/ferrisk.h"
#include "platform/ferrisk/letter_spans.h"

namespace quvel::ferrisk {
namespace {

constexpr std::int16_t kSpaceAttribute = 2;  // a space made at a gap

void clearCandidates(Recg& box) {
  std::fill(std::begin(box.codes), std::end(box.codes), std::uint16_t{kRecgNoCode});
  std::fill(std::begin(box.distances), std::end(box.distances), std::uint16_t{kRecgNoDistance});
  std::fill(std::begin(box.flags), std::end(box.flags), std::uint8_t{0});
  std::fill(std::begin(box.confidence), std::end(box.confidence), std::uint8_t{0});
  box.candidateCount = 0;
}

void setRect(Recg& box, const Rect& r) {
  box.x1 = r.x1;
  box.y1 = r.y1;
  box.x2 = r.x2;
  box.y2 = r.y2;
}

// A space box between two words, across the middle half of the box's
// other direction.
void fillSpace(Recg& space, const Recg& before, const Recg& after, const BoxPicture& picture) {
  // The space holds kRecgNoCode yet counts as one candidate at distance 0, which sets it apart
  // from a refused letter, whose count is 0.
  space.codes[0] = kRecgNoCode;
  space.distances[0] = 0;
  space.candidateCount = 1;
  space.attribute = kSpaceAttribute;
  const Rect& line = picture.box;
  if (!picture.turned) {
    // Box edges are inclusive, hence the + 1: rows 100 to 139 are 40 high, q is 10, and the space
    // takes rows 110 to 129.
    const int q = (line.y2 - line.y1 + 1) / 4;
    const int x1 = before.x2 + 1;
    // Where the letters touch or overlap, the gap has no width; the max then keeps the space one
    // column wide instead of inverted.
    setRect(space, {x1, line.y1 + q, std::max(x1, after.x1 - 1), line.y2 - q});
  } else {
    const int q = (line.x2 - line.x1 + 1) / 4;
    const int y1 = before.y2 + 1;
    setRect(space, {line.x1 + q, y1, line.x2 - q, std::max(y1, after.y1 - 1)});
  }
}

}  // namespace

// A smaller distance gives a higher level: distance 200 makes e 5 and s 660, which passes 645 but
// not 686, so the level is 4; distance 500 makes e 20, s 540 and the level 1.
std::uint8_t letterConfidenceLevel(std::uint16_t distance, int count) {
  if (count == 0) return 0;
  // The error value that the distance stands for (distance = (e + 5) x 20).
  const double e = std::max(0, distance / 20 - 5);
  const int s = static_cast<int>((-0.015407 * e + 0.385869) / 0.001919 + 500);
  constexpr std::array<int, 10> kSteps{0, 461, 573, 621, 645, 686, 702, 702, 702, 702};
  if (s < 0) return 0;
  std::uint8_t level = 0;
  // The steps never descend, so the last one reached gives the level.
  for (std::size_t k = 0; k < kSteps.size(); ++k)
    if (s >= kSteps[k]) level = static_cast<std::uint8_t>(k);
  return level;
}

LetterCode englishLetterCode(const std::uint8_t* kindMap) {
  // The lambda keeps only the pointer, so the table must outlive the returned function. The map is
  // indexed by the converted Shift-JIS code, not by the code point.
  return [kindMap](std::uint32_t c) -> std::uint16_t {
    const std::uint16_t code = englishCodeToSjis(c);
    return kindMap != nullptr && kindMap[code] == 0 ? 0 : code;
  };
}

void fillLetterCandidates(Recg& box, const ReadLetter& letter, const DistanceMap& map, const std::uint8_t* kindMap) {
  fillLetterCandidates(box, letter, map, englishLetterCode(kindMap));
}

void fillLetterCandidates(Recg& box, const ReadLetter& letter, const DistanceMap& map, const LetterCode& codeOf) {
  clearCandidates(box);
  int n = 0;
  // Running maximum of the distances taken so far: 200, 150, 300 are stored as 200, 200, 300.
  // Skipped choices do not raise it.
  std::uint16_t last = 0;
  for (const LetterChoice& choice : letter.choices) {
    if (n == kRecgCandidates) break;
    const std::uint16_t code = codeOf(choice.code);
    if (code == 0) continue;
    // Different code points can share one code, as 0x2013 and 0x2014 both become 0x815D; the first
    // one keeps its place.
    if (std::find(box.codes, box.codes + n, code) != box.codes + n) continue;
    // Candidates stay in order of their distances.
    last = std::max(last, distanceOfConfidence(map, choice.confidence));
    box.codes[n] = code;
    box.distances[n] = last;
    ++n;
  }
  box.segKind = kSegPlain;
  if (n == 0) {
    box.codes[0] = kRecgNoCode;
    box.distances[0] = kRefusedDistance;
    return;
  }
  box.candidateCount = static_cast<std::int16_t>(n);
  box.confidence[0] = letterConfidenceLevel(box.distances[0], n);
}

int appendLetterBoxes(Recg** list, std::span<const ReadWord> words, const BoxPicture& picture,
                      const DistanceMap& map, const std::uint8_t* kindMap, bool wordSpaces) {
  return appendLetterBoxes(list, words, picture, map, englishLetterCode(kindMap), wordSpaces);
}

int appendLetterBoxes(Recg** list, std::span<const ReadWord> words, const BoxPicture& picture,
                      const DistanceMap& map, const LetterCode& codeOf, bool wordSpaces) {
  if (*list == nullptr) {
    // The sentinel alone: an empty reading is a list without boxes.
    Recg* first = createRecg(list);
    if (first == nullptr) return kEnglishNoMemory;
    freeRecgBp(first);
  }
  const std::vector<LetterSpan> spans = separateLetterSpans(words, picture);
  // The spans lie flat over all words in reading order, so next advances once per letter and must
  // not restart with a word.
  std::size_t next = 0;
  Recg* lastOfWord = nullptr;
  for (const ReadWord& word : words) {
    Recg* space = nullptr;
    // The space is created before the word's first letter to take its place in the list, but its
    // rectangle waits until that letter's box is known.
    if (wordSpaces && lastOfWord != nullptr && (space = createRecg(list)) == nullptr) return kEnglishNoMemory;
    for (std::size_t i = 0; i < word.letters.size(); ++i) {
      const ReadLetter& letter = word.letters[i];
      Recg* box = createRecg(list);
      if (box == nullptr) return kEnglishNoMemory;
      const LetterSpan& span = spans[next++];
      setRect(*box, pictureRectToPage(picture, span.left, span.top, span.right, span.bottom));
      fillLetterCandidates(*box, letter, map, codeOf);
      if (picture.turned) box->workMark = kReadRotated;
      if (i == 0 && space != nullptr) fillSpace(*space, *lastOfWord, *box, picture);
      lastOfWord = box;
    }
  }
  return 1;
}

}  // namespace quvel::ferrisk
