#include "langmodel/voicing_offers.h"

#include <algorithm>
#include <cstddef>

namespace quvel::langmodel {

namespace {

// How far below the engine's reading (natural-log units of the decoder's
// scores) a voicing form is offered: with the model's weight of 2.3 the
// text must find it about five times likelier before it takes the box.
constexpr float kVoicingMargin = 3.5f;
// How much nearer the engine's reading the ゜ form of a plain は-row
// reading stands than its ゛ form: light print loses the thin ring far more
// often than the two strokes (on light pages of the training faces about
// one ring in eleven against one pair of strokes in a hundred), so a lost
// mark there is likelier ゜ than the words alone say. The edge stays below
// that ratio's log (2.2): in garbled text, where the words cannot tell,
// twice this edge turned true ゛ and plain forms into ゜.
constexpr float kLostRingEdge = 1.0f;
// Places a page's text must ask for a voicing form before the page is
// taken to lose its marks.
constexpr int kLostMarksOnPage = 3;

struct VoicingRow {
  std::uint16_t plain = 0, voiced = 0, halfVoiced = 0;
};

// The kana that take ゛ (and ゜ in the は row), hiragana then katakana.
constexpr std::array<VoicingRow, 40> kVoicingRows = {{
    {0x82A9, 0x82AA, 0},      {0x82AB, 0x82AC, 0},      {0x82AD, 0x82AE, 0},      {0x82AF, 0x82B0, 0},
    {0x82B1, 0x82B2, 0},      {0x82B3, 0x82B4, 0},      {0x82B5, 0x82B6, 0},      {0x82B7, 0x82B8, 0},
    {0x82B9, 0x82BA, 0},      {0x82BB, 0x82BC, 0},      {0x82BD, 0x82BE, 0},      {0x82BF, 0x82C0, 0},
    {0x82C2, 0x82C3, 0},      {0x82C4, 0x82C5, 0},      {0x82C6, 0x82C7, 0},      {0x82CD, 0x82CE, 0x82CF},
    {0x82D0, 0x82D1, 0x82D2}, {0x82D3, 0x82D4, 0x82D5}, {0x82D6, 0x82D7, 0x82D8}, {0x82D9, 0x82DA, 0x82DB},
    {0x834A, 0x834B, 0},      {0x834C, 0x834D, 0},      {0x834E, 0x834F, 0},      {0x8350, 0x8351, 0},
    {0x8352, 0x8353, 0},      {0x8354, 0x8355, 0},      {0x8356, 0x8357, 0},      {0x8358, 0x8359, 0},
    {0x835A, 0x835B, 0},      {0x835C, 0x835D, 0},      {0x835E, 0x835F, 0},      {0x8360, 0x8361, 0},
    {0x8363, 0x8364, 0},      {0x8365, 0x8366, 0},      {0x8367, 0x8368, 0},      {0x836E, 0x836F, 0x8370},
    {0x8371, 0x8372, 0x8373}, {0x8374, 0x8375, 0x8376}, {0x8377, 0x8378, 0x8379}, {0x837A, 0x837B, 0x837C},
}};

// Where a code stands in kVoicingRows, by code from the rows' first code:
// row 0 for a code that is no row's plain form, nor the voiced form of a
// row with a half-voiced one (the codes whose forms are {0, 0}).
struct RowPlace {
  std::uint8_t row = 0;  // index + 1
  bool plain = false;
};

constexpr std::uint16_t kFirstRowCode = kVoicingRows.front().plain;
constexpr std::size_t kRowCodeSpan = kVoicingRows.back().halfVoiced - kFirstRowCode + 1u;

constexpr std::array<RowPlace, kRowCodeSpan> kRowPlaces = [] {
  std::array<RowPlace, kRowCodeSpan> places{};
  for (std::size_t i = 0; i < kVoicingRows.size(); ++i) {
    const VoicingRow& row = kVoicingRows[i];
    places[row.plain - kFirstRowCode] = {static_cast<std::uint8_t>(i + 1), true};
    if (row.halfVoiced != 0) places[row.voiced - kFirstRowCode] = {static_cast<std::uint8_t>(i + 1), false};
  }
  return places;
}();

// へ (hiragana) and ヘ (katakana) print as one shape: a box read as either
// may be the other script's kana.
constexpr std::uint16_t kHiraganaHe = 0x82D6, kKatakanaHe = 0x8377;

std::uint16_t sameShapeKana(std::uint16_t code) {
  if (code == kHiraganaHe) return kKatakanaHe;
  if (code == kKatakanaHe) return kHiraganaHe;
  return 0;
}

}  // namespace

std::array<std::uint16_t, 2> voicingForms(std::uint16_t code) {
  if (code < kFirstRowCode || code >= kFirstRowCode + kRowPlaces.size()) return {0, 0};
  const RowPlace place = kRowPlaces[code - kFirstRowCode];
  if (place.row == 0) return {0, 0};
  const VoicingRow& row = kVoicingRows[place.row - 1u];
  if (place.plain) return {row.voiced, row.halfVoiced};
  return {row.halfVoiced, 0};
}

std::array<std::uint16_t, 4> lostMarkForms(std::uint16_t code) {
  const std::array<std::uint16_t, 2> own = voicingForms(code);
  const std::array<std::uint16_t, 2> other = voicingForms(sameShapeKana(code));
  return {own[0], own[1], other[0], other[1]};
}

void offerVoicingForms(Position& position, std::uint16_t engineCode, float margin) {
  if (position.empty()) return;
  const std::array<std::uint16_t, 4> forms = lostMarkForms(engineCode);
  for (std::size_t k = 0; k < forms.size(); ++k) {
    const std::uint16_t form = forms[k];
    if (form == 0) continue;
    // Odd places hold the ゜ forms of a plain reading.
    const float score = position.front().score - margin + (k % 2 == 1 ? kLostRingEdge : 0.0f);
    auto it = std::find_if(position.begin(), position.end(), [&](const Candidate& c) { return c.code == form; });
    if (it == position.end()) position.push_back({form, score});
    else it->score = std::max(it->score, score);
  }
}

int readLostVoicingMarks(std::vector<RunReading>& runs, const NgramModel& model, const WordLexicon* lexicon,
                         const DecodeOptions& options) {
  PageOffer page;
  page.offer = [](Position& position, std::span<const std::uint16_t> engineCodes, std::size_t at) {
    offerVoicingForms(position, engineCodes[at], kVoicingMargin);
  };
  page.isOffer = [](std::uint16_t engineCode, std::uint16_t code) {
    const std::array<std::uint16_t, 4> forms = lostMarkForms(engineCode);
    return code != 0 && std::find(forms.begin(), forms.end(), code) != forms.end();
  };
  page.placesOnPage = kLostMarksOnPage;
  // A run's first character has no text before it to ask for a mark (a
  // cell of a table often starts inside a word).
  page.firstPosition = 1;
  return readPageOffers(runs, model, lexicon, options, page);
}

}  // namespace quvel::langmodel
