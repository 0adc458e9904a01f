/*
 * Builds the candidate rule for one page-wide rereading of the runs and hands it to
 * readPageOffers. One callback adds letters to a position's candidates, taking them from
 * swollenLettersOf; the other tells from the two codes alone whether a reading is such an offer.
 * Both use the same code tables, so a shape added to one must be added to the other.
 */
#include "langmodel/swollen_letters.h"

#include <algorithm>
#include <array>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kSmallL = 0x828C, kSmallI = 0x8289;  // ｌ ｉ
// The bars a swollen ｉ on its side reads as: ー ― ‐ －
constexpr std::array<std::uint16_t, 4> kBars = {0x815B, 0x815C, 0x815D, 0x817C};
constexpr float kLn10 = 2.3025851f;

bool isLatinLetter(std::uint16_t code) { return (code >= 0x8260 && code <= 0x8279) || (code >= 0x8281 && code <= 0x829A); }

bool isBar(std::uint16_t code) { return std::find(kBars.begin(), kBars.end(), code) != kBars.end(); }

// The blots a small round letter whose counter closed reads as: ● ■
bool isBlot(std::uint16_t code) { return code == 0x819C || code == 0x81A1; }
// The round letters: ｅ ａ ｏ
constexpr std::array<std::uint16_t, 3> kRoundLetters = {0x8285, 0x8281, 0x828F};

}  // namespace

std::array<std::uint16_t, 3> swollenLettersOf(std::span<const std::uint16_t> codes, std::size_t at) {
  if (at >= codes.size()) return {};
  if (codes[at] == kSmallL) return {kSmallI};
  const bool afterLetter = at > 0 && isLatinLetter(codes[at - 1]);
  if (afterLetter && isBlot(codes[at])) return kRoundLetters;
  // A bar needs a letter on both sides, so one that ends the run yields nothing; a blot needs only
  // the letter before it.
  const bool inWord = afterLetter && at + 1 < codes.size() && isLatinLetter(codes[at + 1]);
  if (inWord && isBar(codes[at])) return {kSmallI};
  return {};
}

int readSwollenLetters(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                       const DecodeOptions& options) {
  // Multiplying by ln 10 turns decades into natural-log units: one decade at an lmWeight of 1
  // costs about 2.30.
  const float margin = kSwollenLetterMarginDecades * model.settings().lmWeight * kLn10;
  PageOffer page;
  page.offer = [margin](Position& position, std::span<const std::uint16_t> engineCodes, std::size_t at) {
    if (position.empty()) return;
    // Taken by value before the loop, since push_back may move the candidates.
    const float score = position.front().score - margin;
    for (const std::uint16_t letter : swollenLettersOf(engineCodes, at)) {
      if (letter == 0) continue;
      auto it = std::find_if(position.begin(), position.end(), [&](const Candidate& c) { return c.code == letter; });
      // A letter already listed keeps the better of its two scores, so no code is added twice.
      if (it == position.end()) position.push_back({letter, score});
      else it->score = std::max(it->score, score);
    }
  };
  page.isOffer = [](std::uint16_t engineCode, std::uint16_t code) {
    if (isBlot(engineCode)) return std::find(kRoundLetters.begin(), kRoundLetters.end(), code) != kRoundLetters.end();
    return code == kSmallI && (engineCode == kSmallL || isBar(engineCode));
  };
  page.placesOnPage = kSwollenLettersOnPage;
  return readPageOffers(runs, model, lexicon, options, page);
}

}  // namespace quvel::langmodel
