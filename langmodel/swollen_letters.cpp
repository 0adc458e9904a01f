#include "langmodel/swollen_letters.h"

#include <algorithm>

namespace quvel::langmodel {

namespace {

constexpr std::uint16_t kSmallL = 0x828C, kSmallI = 0x8289;  // ｌ ｉ
constexpr float kLn10 = 2.3025851f;

}  // namespace

std::uint16_t swollenLetterOf(std::uint16_t code) { return code == kSmallL ? kSmallI : 0; }

int readSwollenLetters(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                       const DecodeOptions& options) {
  const float margin = kSwollenLetterMarginDecades * model.settings().lmWeight * kLn10;
  PageOffer page;
  page.offer = [margin](Position& position, std::uint16_t engineCode) {
    const std::uint16_t letter = swollenLetterOf(engineCode);
    if (letter == 0 || position.empty()) return;
    const float score = position.front().score - margin;
    auto it = std::find_if(position.begin(), position.end(), [&](const Candidate& c) { return c.code == letter; });
    if (it == position.end()) position.push_back({letter, score});
    else it->score = std::max(it->score, score);
  };
  page.isOffer = [](std::uint16_t engineCode, std::uint16_t code) {
    return code != 0 && code == swollenLetterOf(engineCode);
  };
  page.placesOnPage = kSwollenLettersOnPage;
  return readPageOffers(runs, model, lexicon, options, page);
}

}  // namespace quvel::langmodel
