#include "langmodel/cell_correction.h"

#include <algorithm>
#include <array>
#include <optional>

#include "langmodel/blob_offers.h"
#include "langmodel/bracket_places.h"
#include "langmodel/colon_dots.h"
#include "langmodel/latin_marks.h"
#include "langmodel/look_alikes.h"
#include "langmodel/rare_signs.h"
#include "langmodel/run_decoder.h"
#include "langmodel/swollen_letters.h"
#include "langmodel/voicing_marks.h"
#include "langmodel/voicing_offers.h"
#include "langmodel/word_lexicon.h"
#include "recog_jpn/letter_script.h"

namespace quvel::langmodel {

namespace {

// Candidates per cell, normally and with accuracy priority, and how far
// (in score units) below the best a candidate may lie.
constexpr std::size_t kCandidates = 5, kCandidatesWide = 10;
constexpr float kScoreMargin = 4.0f, kScoreMarginWide = 6.0f;
// Candidates this near the best (score units) are listed up to the wide
// count even without accuracy priority: on blurred or swollen print the
// right reading often lies among several near ties.
constexpr float kNearMargin = 2.0f;
constexpr int kBeam = 32, kBeamWide = 96;
// A run whose standard size is below this many pixels is small print (a
// 10.5-point line at 200 dpi is about 24, a 9-point one at 300 dpi about
// 33): its boxes' distances spread wider, so its candidates are listed as
// with accuracy priority.
constexpr float kSmallPrintSize = 36.0f;
// How far (score units) below the engine's reading the ring's form of a
// は-row kana is offered where the box shows a ring (voicing_marks.h).
constexpr float kRingFormMargin = 0.3f;
// The shortest word that chooses a swallowed mark: pairs such as パス and
// バス are too short to tell by, and shorter words such as シンポ and
// ブロード turn words the lexicon lacks (シンボリック, アップロード) into
// others.
constexpr std::size_t kMarkWordLength = 5;
// A box whose longer side is below this share of the standard size holds a
// small kana; the score falls by one per kSizeStep beyond it, to kSizeFloor.
constexpr float kSmallRatio = 0.76f, kSizeStep = 0.08f, kSizeFloor = -4.0f;
// A box whose longer side reaches this share of the standard size holds
// more than a small mark (、。，．・, whose ink is a third of a character
// or less, a half when swollen by heavy print); the score falls as for the
// kana.
constexpr float kMarkRatio = 0.6f;
// A box whose longer side reaches this share of the standard size may be
// a kanji printed as a blob (blob_offers.h).
constexpr float kBlobSideRatio = 0.75f;
// How many of the model's likeliest kanji a blob that fits no word is
// offered.
constexpr std::size_t kBlobNgramOffers = 16;
constexpr std::uint16_t kFirstKanji = 0x889F;
constexpr std::uint16_t kFullWidthSpace = 0x8140;
constexpr std::uint16_t kUnderscore = 0x8151;  // ＿
constexpr std::uint16_t kHorizontalBar = 0x815C;  // ―
constexpr std::uint16_t kOpenSquare = 0x816D, kCloseSquare = 0x816E;  // ［ ］
constexpr std::uint16_t kFirstHiragana = 0x829F, kLastHiragana = 0x82F1;  // ぁ .. ん
constexpr std::uint16_t kLastKana = 0x8396;  // ヶ, the last katakana
constexpr std::uint16_t kFirstDigit = 0x824F, kLastLatin = 0x829A;  // ０ .. ｚ
// How many cells either side of a Greek or Cyrillic letter are looked at
// for another letter of its script.
constexpr std::size_t kScriptReach = 1;
// How much likelier (log10) than the engine's reading the model must find
// its same-shape twin (or the kanji of one stroke more) to take it.
constexpr float kTwinMarginDecades = 0.25f;
// The same for the character blur hides behind the engine's reading: the
// engine's reading is a real character too (かわり, 終わる), so the words
// must speak more clearly for the hidden one.
constexpr float kBlurTwinMarginDecades = 1.0f;
// The shortest word, and the fewest of its characters before the box, by
// which a page of paired rows offers a box the character it lost.
constexpr std::size_t kLostWordLength = 5, kLostBefore = 3;
constexpr float kLn10 = 2.3025851f;
// A marker's direction code with this bit set marks vertical text.
constexpr std::uint8_t kVerticalBit = 0x80;

// Small kana and their full-size forms.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 22> kSmallKana = {{
    {0x829F, 0x82A0}, {0x82A1, 0x82A2}, {0x82A3, 0x82A4}, {0x82A5, 0x82A6}, {0x82A7, 0x82A8}, {0x82C1, 0x82C2},
    {0x82E1, 0x82E2}, {0x82E3, 0x82E4}, {0x82E5, 0x82E6}, {0x82EC, 0x82ED}, {0x8340, 0x8341}, {0x8342, 0x8343},
    {0x8344, 0x8345}, {0x8346, 0x8347}, {0x8348, 0x8349}, {0x8362, 0x8363}, {0x8383, 0x8384}, {0x8385, 0x8386},
    {0x8387, 0x8388}, {0x838E, 0x838F}, {0x8395, 0x834A}, {0x8396, 0x8350},
}};

// The marks drawn in a small part of the character cell: 、。，．・
constexpr std::array<std::uint16_t, 5> kSmallMarks = {0x8141, 0x8142, 0x8143, 0x8144, 0x8145};

// The full-size form of a small kana and the small form of a full-size
// one; 0 for other codes.
std::uint16_t kanaSizePartner(std::uint16_t code) {
  for (const auto& [small, full] : kSmallKana) {
    if (code == small) return full;
    if (code == full) return small;
  }
  return 0;
}

struct RunCell {
  std::size_t cell = 0;
  const CellRect* rect = nullptr;  // null: the cell's code is fixed context
  std::uint16_t code = 0;
};

bool isCorrectable(const TextCellFields& f) {
  return f.sort == TextCellSort::Character && f.rectIndex > 0 && f.code >= 0x100;
}

// Runs of character cells: a line end carries a run on (the text of a field
// flows across its lines) unless it closes a ruby line; field ends, tabs,
// line feeds, commas and spaces end it (the model's text has no spaces).
std::vector<std::vector<RunCell>> textRuns(std::span<const TextCell> cells, std::span<const CellRect> rects) {
  std::vector<std::vector<RunCell>> runs(1);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TextCellFields f = readTextCell(cells[i]);
    const bool carriesOn = f.sort == TextCellSort::LineEnd && f.color != kCellRubyLineEnd;
    const bool space = f.code == kFullWidthSpace || f.code == ' ';
    if (f.sort == TextCellSort::Character && !space) {
      RunCell r{i, nullptr, f.code};
      if (isCorrectable(f) && std::size_t(f.rectIndex) < rects.size()) r.rect = &rects[std::size_t(f.rectIndex)];
      runs.back().push_back(r);
    } else if (!carriesOn && !runs.back().empty()) {
      runs.emplace_back();
    }
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// Whether the run's text is written vertically: the direction of the first
// line-end or field-end marker after its last character.
bool runIsVertical(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  for (std::size_t i = run.back().cell + 1; i < cells.size(); ++i) {
    const TextCellFields f = readTextCell(cells[i]);
    if (f.sort == TextCellSort::LineEnd || f.sort == TextCellSort::FieldEnd) return (f.flag & kVerticalBit) != 0;
  }
  return false;
}

// A table cell's field-end marker keeps the cell's row and column; this
// column marks a field that is not a table cell.
constexpr std::uint8_t kNoTableColumn = 0xFF;

// Whether the run's field is a table cell: its field-end marker names a
// table column.
bool inTableCell(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  for (std::size_t i = run.back().cell + 1; i < cells.size(); ++i) {
    const TextCellFields f = readTextCell(cells[i]);
    if (f.sort == TextCellSort::FieldEnd) return f.position[1] != kNoTableColumn;
  }
  return false;
}

// Whether no character cell stands between the run and its field's start
// (toward the front) or end.
bool opensField(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  for (std::size_t i = run.front().cell; i-- > 0;) {
    const TextCellFields f = readTextCell(cells[i]);
    if (f.sort == TextCellSort::Character) return false;
    if (f.sort == TextCellSort::FieldEnd) break;
  }
  return true;
}

bool closesField(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  for (std::size_t i = run.back().cell + 1; i < cells.size(); ++i) {
    const TextCellFields f = readTextCell(cells[i]);
    if (f.sort == TextCellSort::Character) return false;
    if (f.sort == TextCellSort::FieldEnd) break;
  }
  return true;
}

// Where the run starts and ends: open where it begins or ends a table
// cell, whose text may begin or end inside a word as a table's columns cut
// it (run_decoder.h); at the run edges in any other field, and beside a
// space. A lone character keeps the run edges: without context the model
// knows it only by how many characters it follows, which favours the
// marks (a cell's 。 read as ，).
RunStart runStart(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  if (run.size() < 2) return RunStart::Edge;
  return opensField(cells, run) && inTableCell(cells, run) ? RunStart::Open : RunStart::Edge;
}

RunEnd runEnd(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  if (run.size() < 2) return RunEnd::Edge;
  return closesField(cells, run) && inTableCell(cells, run) ? RunEnd::Open : RunEnd::Edge;
}

// Whether the run is a table cell's one mark (、。，．・): with no word
// around it the model knows a mark only by the text's start and end, which
// a cell's 。 read as ０ fits as well; the engine's reading stays.
bool loneMarkOfTableCell(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  if (run.size() != 1 || std::find(kSmallMarks.begin(), kSmallMarks.end(), run.front().code) == kSmallMarks.end())
    return false;
  return opensField(cells, run) && closesField(cells, run) && inTableCell(cells, run);
}

// A long vowel mark the engine read opening a table cell before katakana
// keeps its reading: the cell's text begins inside a katakana word
// (パッケ|ージ), while the model's text start favours its twin 一 (一般,
// 一部), which body text sets before katakana a few times in a thousand.
void keepOpeningLongVowel(std::vector<Position>& positions, const std::vector<RunCell>& run) {
  constexpr std::uint16_t kLongVowel = 0x815B, kFirstKatakana = 0x8340, kLastKatakana = 0x8394;
  if (run.size() < 2 || run[0].code != kLongVowel || run[1].code < kFirstKatakana || run[1].code > kLastKatakana)
    return;
  positions[0].resize(1);
}

int longerSide(const CellRect& r) { return std::max(r.x2 - r.x1 + 1, r.y2 - r.y1 + 1); }

// The run's standard size: the median longer side of its kanji boxes, or
// with fewer than three kanji the upper quartile of all its boxes. A size
// over fewer than three boxes may be a small mark's own (a lone 。 or the
// ． between two letters), so the marks are not judged by it.
struct RunSize {
  float standard = 0;
  bool judgesMarks = false;
};

RunSize standardSize(const std::vector<RunCell>& run) {
  std::vector<int> kanji, all;
  for (const RunCell& c : run) {
    if (c.rect == nullptr) continue;
    all.push_back(longerSide(*c.rect));
    if (c.code >= kFirstKanji) kanji.push_back(longerSide(*c.rect));
  }
  std::vector<int>& sizes = kanji.size() >= 3 ? kanji : all;
  if (sizes.empty()) return {};
  const std::size_t at = &sizes == &kanji ? sizes.size() / 2 : sizes.size() * 3 / 4;
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(at), sizes.end());
  return {static_cast<float>(sizes[at]), sizes.size() >= 3};
}

// Whether `code` may stand at run[at]: any code but a Greek or Cyrillic
// letter; those only beside another letter the engine read in their script
// (a word of that script), since in Japanese or Latin text they are the
// look-alikes of Latin letters and kana strokes.
bool scriptFits(std::uint16_t code, const std::vector<RunCell>& run, std::size_t at) {
  using kestrun::LetterScript, kestrun::letterScript;
  const LetterScript script = letterScript(code);
  if (script == LetterScript::Other) return true;
  const std::size_t from = at >= kScriptReach ? at - kScriptReach : 0;
  const std::size_t to = std::min(run.size(), at + kScriptReach + 1);
  for (std::size_t i = from; i < to; ++i)
    if (i != at && letterScript(run[i].code) == script) return true;
  return false;
}

// An underscore beside a Latin letter or digit (ｄｈ＿ｍａｋｅ) is kept as the
// recogniser placed it: it and the dashes (－ ー 一) differ only by their
// height on the line, which the box cut around the bar does not show, and
// the model, which has seen far more dashes, would take a dash. Elsewhere
// the model weighs it (an ellipsis read as bars).
bool underscoreInLatinWord(const std::vector<RunCell>& run, std::size_t at) {
  if (run[at].code != kUnderscore) return false;
  const auto latin = [](std::uint16_t c) { return c >= kFirstDigit && c <= kLastLatin; };
  return (at > 0 && latin(run[at - 1].code)) || (at + 1 < run.size() && latin(run[at + 1].code));
}

// A full-width bar ― after hiragana or a space is kept as the recogniser
// placed it: there the recogniser reads it where the page sets a long, thin
// bar apart from the character before it, which the box cut around the bar
// does not show, and the model, which has seen far more long vowels, would
// take ー. Elsewhere (a kana word's bar in heavy print) the model weighs it.
bool barBetweenWords(const std::vector<RunCell>& run, std::size_t at) {
  if (run[at].code != kHorizontalBar || at == 0) return false;
  const std::uint16_t prev = run[at - 1].code;
  return (prev >= kFirstHiragana && prev <= kLastHiragana) || prev == kFullWidthSpace || prev == 0x20;
}

// The brackets of a footnote mark (［１２］) are kept as the recogniser
// placed them: it paired them by their height against the digits', and
// the model, which has seen few such marks, would take a dash or a digit
// for the closing one.
bool footnoteBracket(const std::vector<RunCell>& run, std::size_t at) {
  constexpr std::size_t kMostDigits = 3;
  const std::uint16_t code = run[at].code;
  if (code != kOpenSquare && code != kCloseSquare) return false;
  const auto digit = [](std::uint16_t c) { return c >= kFirstDigit && c <= kFirstDigit + 9; };
  const bool forward = code == kOpenSquare;
  const std::uint16_t partner = forward ? kCloseSquare : kOpenSquare;
  std::size_t digits = 0;
  for (std::size_t i = at; digits <= kMostDigits;) {
    if (forward ? i + 1 >= run.size() : i == 0) return false;
    i = forward ? i + 1 : i - 1;
    if (run[i].code == partner) return digits > 0;
    if (!digit(run[i].code)) return false;
    ++digits;
  }
  return false;
}

// How many cells either side of a box are looked at for the kana and
// kanji of its line.
constexpr std::size_t kLineReach = 3;

// The rows of the full-size kana and kanji (their longer side at least
// kSmallRatio of the standard size) within kLineReach cells of run[at]
// that share rows with its box: the line it stands on, in a horizontal
// run. None when no such character stands near.
std::optional<LineSpan> lineSpanAround(const std::vector<RunCell>& run, std::size_t at, const RunSize& size) {
  const CellRect& box = *run[at].rect;
  std::optional<LineSpan> span;
  const std::size_t from = at >= kLineReach ? at - kLineReach : 0;
  const std::size_t to = std::min(run.size(), at + kLineReach + 1);
  for (std::size_t i = from; i < to; ++i) {
    const RunCell& c = run[i];
    const bool japanese = c.code >= kFirstKanji || (c.code >= kFirstHiragana && c.code <= kLastKana);
    if (i == at || c.rect == nullptr || !japanese) continue;
    const CellRect& r = *c.rect;
    if (r.y2 < box.y1 || r.y1 > box.y2 || longerSide(r) < kSmallRatio * size.standard) continue;
    if (!span) span = LineSpan{r.y1, r.y2};
    span->top = std::min(span->top, r.y1);
    span->bottom = std::max(span->bottom, r.y2);
  }
  return span;
}

bool keptAsPlaced(const std::vector<RunCell>& run, std::size_t at) {
  return barBetweenWords(run, at) || underscoreInLatinWord(run, at) || footnoteBracket(run, at);
}

// Whether the box's voicing mark rules out `candidate` for the engine's
// reading of run[at] (voicing_marks.h); the box is looked at only when
// some mark would.
class MarkCheck {
 public:
  MarkCheck(const MarkReader& marks, const RunCell& cell, bool pairedRows)
      : marks_(marks), cell_(cell), pairedRows_(pairedRows) {}
  bool refuses(std::uint16_t candidate) {
    const auto anyMark = [&] {
      for (const CornerMark m : {CornerMark::None, CornerMark::Ring, CornerMark::Ticks, CornerMark::BrokenRing})
        if (voicingMarkRefuses(cell_.code, candidate, m)) return true;
      return false;
    };
    if (!marks_ || !anyMark()) return false;
    // On a page of paired rows the fax breaks the bar of す and ス into
    // pieces, and the one at its end stands in ゛'s place (生成する read
    // 生成ずる): two strokes there do not rule the plain kana out, the
    // words choose.
    if (pairedRows_ && barEndsInCorner(candidate) && mark() == CornerMark::Ticks) return false;
    return voicingMarkRefuses(cell_.code, candidate, mark());
  }
  // The ring's form the box asks for beside the engine's reading
  // (ringFormOf), or 0.
  std::uint16_t ringForm() {
    if (!marks_ || ringFormOf(cell_.code, CornerMark::BrokenRing) == 0) return 0;
    return ringFormOf(cell_.code, mark());
  }

 private:
  CornerMark mark() {
    if (!looked_) mark_ = marks_(*cell_.rect);
    looked_ = true;
    return mark_;
  }

  static bool barEndsInCorner(std::uint16_t code) {
    constexpr std::uint16_t kHiraganaSu = 0x82B7, kKatakanaSu = 0x8358;  // す ス
    return code == kHiraganaSu || code == kKatakanaSu;
  }

  const MarkReader& marks_;
  const RunCell& cell_;
  bool pairedRows_ = false;
  CornerMark mark_ = CornerMark::Other;
  bool looked_ = false;
};

Position positionOf(const std::vector<RunCell>& run, std::size_t at, bool vertical, const CandidateReader& read,
                    const MarkReader& marks, const RunSize& size, const NgramSettings& s, bool wide,
                    bool pairedRows, std::vector<ReadCandidate>& scratch, bool& wasRead) {
  const RunCell& c = run[at];
  Position p;
  wasRead = false;
  if (c.rect != nullptr && !keptAsPlaced(run, at)) {
    scratch.clear();
    read(*c.rect, scratch);
    wasRead = !scratch.empty();
  }
  if (!wasRead) {
    p.push_back({c.code, 0.0f});
    return p;
  }
  const float best = scratch.front().distance;
  const float ratio = size.standard > 0 ? longerSide(*c.rect) / size.standard : 0.0f;
  const float markRatio = size.judgesMarks ? ratio : 0.0f;
  const bool widen = wide || (size.judgesMarks && size.standard < kSmallPrintSize);
  const std::size_t most = widen ? kCandidatesWide : kCandidates;
  const float margin = widen ? kScoreMarginWide : kScoreMargin;
  // The engine's own reading comes first, at the best distance when the
  // box alone does not offer it; a letter out of its script's text earns
  // no bonus, and the box's other such letters are not offered.
  auto distanceScore = [&](float d) { return -(d - best) / s.distanceScale; };
  const float bonus = scriptFits(c.code, run, at) ? s.engineBonus : 0.0f;
  const std::uint16_t twin = shapeTwin(c.code, vertical);
  const std::uint16_t fuller = strokeShortTwin(c.code);
  const std::uint16_t hidden = blurTwin(c.code, at > 0 ? run[at - 1].code : 0);
  const float twinBonus = bonus - kTwinMarginDecades * s.lmWeight * kLn10;
  const float blurBonus = bonus - kBlurTwinMarginDecades * s.lmWeight * kLn10;
  p.push_back({c.code, bonus});
  // Places taken in the box's list: a letter left out still takes its own,
  // so the list reaches no deeper into the box than with it.
  std::size_t listed = 1;
  MarkCheck markCheck(marks, c, pairedRows);
  const std::optional<LineSpan> line = vertical ? std::nullopt : lineSpanAround(run, at, size);
  for (const ReadCandidate& r : scratch) {
    if (r.code == c.code) {
      p.front().score += distanceScore(r.distance);
      continue;
    }
    const float score = distanceScore(r.distance);
    // The engine's same-shape twin is kept however far it lies, with the
    // engine's bonus less kTwinMarginDecades of the model: the shape cannot
    // tell them apart, so the text around them decides, and a near tie
    // stays with the engine.
    if (r.code == twin) {
      p.push_back({r.code, score + twinBonus});
      continue;
    }
    if (r.code == fuller || r.code == hidden) continue;
    // A mark beside a Latin word keeps the engine's reading against the
    // marks the model would put for it (latin_marks.h).
    if (latinMarkRefuses(c.code, at > 0 ? run[at - 1].code : 0, at + 1 < run.size() ? run[at + 1].code : 0, r.code))
      continue;
    // Nor the small form of a capital that starts a Latin word after
    // Japanese text in a horizontal line: the box alone does not tell the
    // case, the engine told it by the line's heights (latin_marks.h).
    // Vertical lines set their words turned, and there the engine does not
    // tell the case: the words do.
    if (!vertical && latinCaseRefuses(c.code, at > 0 ? run[at - 1].code : 0, r.code)) continue;
    // Nor the capital of the small letter ending a two-letter word after
    // its capital ("To" read TO).
    if (!vertical && at > 0 &&
        latinTwoLetterCaseRefuses(c.code, at > 1 ? run[at - 2].code : 0, run[at - 1].code,
                                  at + 1 < run.size() ? run[at + 1].code : 0, r.code))
      continue;
    // Nor a corner bracket where the box of a Latin letter or digit stands
    // apart from the bracket's place on the line (bracket_places.h).
    if (line && bracketPlaceRefuses(c.code, r.code, *c.rect, *line)) continue;
    // Nor a bar for an upright box on a horizontal line (bracket_places.h).
    if (!vertical && uprightBoxRefusesBar(r.code, *c.rect, size.standard)) continue;
    // A voicing mark the box does not show, or a ring read as ticks, is
    // not offered (voicing_marks.h).
    if (markCheck.refuses(r.code)) continue;
    // Nor a stroke a swollen 、 reads as (look_alikes.h).
    if (commaStroke(r.code)) continue;
    // The other size of the engine's kana is kept however far it lies: the
    // box's size decides between them, not its shape.
    const bool sizePartner = kanaSizePartner(c.code) == r.code;
    const bool near = listed < kCandidatesWide && score >= -kNearMargin;
    if (!(sizePartner || near || (listed < most && score >= -margin)) || r.code < 0x100) continue;
    // A small mark in a box too large for it is not offered and takes no
    // place: swollen print reads as blots, and the marks would push the
    // box's other readings out of the list.
    if (markSizeScore(r.code, markRatio) < 0) continue;
    ++listed;
    if (scriptFits(r.code, run, at)) p.push_back({r.code, score});
  }
  // The ring's form of a は-row reading whose box shows a ring stands just
  // below the engine's reading: the words choose between them.
  if (const std::uint16_t ring = markCheck.ringForm(); ring != 0) {
    const float score = p.front().score - kRingFormMargin;
    auto it = std::find_if(p.begin(), p.end(), [&](const Candidate& k) { return k.code == ring; });
    if (it == p.end()) p.push_back({ring, score});
    else it->score = std::max(it->score, score);
  }
  // A twin the box does not offer stands at the engine's reading's distance.
  if (twin != 0 && std::none_of(p.begin(), p.end(), [&](const Candidate& k) { return k.code == twin; }))
    p.push_back({twin, p.front().score - bonus + twinBonus});
  // The kanji of one stroke more stands at the engine's reading's distance
  // wherever the box places it: the box reading misses the stroke.
  if (fuller != 0) p.push_back({fuller, p.front().score - bonus + twinBonus});
  // So do the thin letters for an upright box beside a word's letter
  // (bracket_places.h).
  if (!vertical)
    for (const std::uint16_t letter : uprightLettersOf(c.code, at > 0 ? run[at - 1].code : 0,
                                                       at + 1 < run.size() ? run[at + 1].code : 0, *c.rect, size.standard))
      if (letter != 0 && std::none_of(p.begin(), p.end(), [&](const Candidate& k) { return k.code == letter; }))
        p.push_back({letter, p.front().score - bonus + twinBonus});
  // So does the character blur hides behind the engine's reading.
  if (hidden != 0) p.push_back({hidden, p.front().score - bonus + blurBonus});
  if (ratio > 0)
    for (Candidate& k : p)
      k.score += s.sizeWeight * (kanaSizeScore(k.code, ratio) + markSizeScore(k.code, markRatio));
  return p;
}

// The codes of the run as the engine read them.
std::vector<std::uint16_t> runCodes(const std::vector<RunCell>& run) {
  std::vector<std::uint16_t> codes;
  codes.reserve(run.size());
  for (const RunCell& c : run) codes.push_back(c.code);
  return codes;
}

// Offers the kanji the lexicon's words around run[at] allow (or, where
// none fits, the model's likeliest kanji between its neighbours), when its
// box is a blob of a kanji's length: the box's distances to them against
// its distance to its own candidates decide how far below them they stand.
// Small marks are dense too, but short; 一 is a blob of a kanji's length.
void offerBlobKanji(Position& p, const std::vector<RunCell>& run, std::span<const std::uint16_t> codes,
                    std::size_t at, const RunSize& size, const CorrectorModels& models, const BlobReader& blobs) {
  const RunCell& c = run[at];
  if (c.rect == nullptr || size.standard <= 0 || longerSide(*c.rect) < kBlobSideRatio * size.standard) return;
  if (!blobs.isBlob(*c.rect)) return;
  std::vector<std::uint16_t> fits = lexiconFits(models.lexicon, models.blobWords, codes, at);
  // Where no word fits, the model's likeliest kanji are offered, but only
  // to a box the engine read as a kanji: a blob read as a mark or a kana
  // may well be one, and the model alone would put a kanji anywhere.
  if (fits.empty() && c.code >= kFirstKanji) fits = ngramFits(models.ngram, codes, at, kBlobNgramOffers);
  if (fits.empty()) return;
  std::vector<std::uint16_t> asked;
  for (const Candidate& k : p) asked.push_back(k.code);
  const std::size_t own = asked.size();
  if (own == 0) return;
  asked.insert(asked.end(), fits.begin(), fits.end());
  std::vector<std::uint16_t> distances;
  if (!blobs.distances(*c.rect, asked, own, kBlobReach, distances) || distances.size() != asked.size()) return;
  const std::uint16_t ownDistance = *std::min_element(distances.begin(), distances.begin() + std::ptrdiff_t(own));
  std::vector<BlobOffer> offers;
  for (std::size_t i = own; i < asked.size(); ++i) offers.push_back({asked[i], distances[i]});
  offerBlobCodes(p, offers, ownDistance, models.ngram.settings());
}

// Whether `code` is a kana, a kanji or a mark of Japanese text.
bool isJapaneseCode(std::uint16_t code) {
  const std::span<const std::uint16_t> marks = rareSignMarks();
  return code >= kFirstKanji || (code >= kFirstHiragana && code <= kLastKana) ||
         std::find(marks.begin(), marks.end(), code) != marks.end();
}

// How many of the model's likeliest kana and kanji a rare sign's box is
// measured against besides the marks.
constexpr std::size_t kRareSignNgramOffers = 16;
// A box of print that is not swollen lies about this far (recogniser's
// distance units) from its own reading; a rare sign's box lying farther
// weighs its offers' distances by as much less.
constexpr float kRareSignPlainDistance = 250.0f;

// Whether a mark or kana offered to a rare sign's box fits the box's size
// and place on its line: a small mark (、。・) in a box below the mark's
// share of the standard size and, in a horizontal line, in the lower half
// of the line; a kana or kanji in a box of at least the mark's share.
bool fitsRareSignBox(std::uint16_t code, const CellRect& box, float ratio, const std::optional<LineSpan>& line) {
  if (std::find(kSmallMarks.begin(), kSmallMarks.end(), code) != kSmallMarks.end()) {
    if (ratio >= kMarkRatio) return false;
    const bool centred = code == kSmallMarks[4];  // ・ stands mid-line
    return !line || centred || 2 * (box.y1 + box.y2) > line->top + line->bottom;
  }
  const bool japanese = code >= kFirstKanji || (code >= kFirstHiragana && code <= kLastKana);
  return !japanese || ratio >= kMarkRatio;
}

// A rare sign the engine read between kana or kanji (rare_signs.h), in a
// box whose own candidates may hold no Japanese reading at all: the box is
// measured against the marks of Japanese text and the model's likeliest
// kana and kanji between its neighbours, and those that lie near and fit
// its size and place are offered below its own readings by their distance
// (offerBlobCodes). Not in a table cell's rule.
void offerRareSignReadings(Position& p, const std::vector<RunCell>& run, std::span<const std::uint16_t> codes,
                           std::size_t at, const RunSize& size, bool vertical, bool tableCell,
                           const CorrectorModels& models, const BlobReader& blobs) {
  const RunCell& c = run[at];
  if (c.rect == nullptr || p.empty() || size.standard <= 0 || !rareSignAmidJapanese(codes, at)) return;
  if (tableCell && isTableRule(c.code)) return;
  std::vector<std::uint16_t> fits = ngramFits(models.ngram, codes, at, kRareSignNgramOffers, FitCodes::KanaAndKanji);
  const std::span<const std::uint16_t> marks = rareSignMarks();
  fits.insert(fits.end(), marks.begin(), marks.end());
  const float ratio = longerSide(*c.rect) / size.standard;
  const std::optional<LineSpan> line = vertical ? std::nullopt : lineSpanAround(run, at, size);
  std::vector<std::uint16_t> asked;
  for (const Candidate& k : p) asked.push_back(k.code);
  const std::size_t own = asked.size();
  for (const std::uint16_t code : fits)
    if (std::find(asked.begin(), asked.end(), code) == asked.end() && fitsRareSignBox(code, *c.rect, ratio, line))
      asked.push_back(code);
  if (asked.size() == own) return;
  std::vector<std::uint16_t> distances;
  // Every code is read in full: the box's distances may all run far.
  if (!blobs.distances(*c.rect, asked, 0, 0, distances) || distances.size() != asked.size()) return;
  const std::uint16_t ownDistance = *std::min_element(distances.begin(), distances.begin() + std::ptrdiff_t(own));
  std::vector<BlobOffer> offers;
  for (std::size_t i = own; i < asked.size(); ++i) offers.push_back({asked[i], distances[i]});
  const float spread = std::max(1.0f, ownDistance / kRareSignPlainDistance);
  offerBlobCodes(p, offers, ownDistance, models.ngram.settings(), spread);
  // With a Japanese reading near, the sign earns no bonus: the words
  // decide.
  const bool japaneseNear = std::any_of(p.begin() + 1, p.end(), [](const Candidate& k) { return isJapaneseCode(k.code); });
  if (japaneseNear && scriptFits(c.code, run, at)) p.front().score -= models.ngram.settings().engineBonus;
}

// Lets the words choose between バ and パ (and the rest of the は row's
// marked katakana) in a box whose heavy strokes swallowed its mark: the
// form that spells a lexicon word of at least kMarkWordLength characters
// through the box, the other spelling none or one at least two shorter,
// stands kRingFormMargin above the engine's reading when the engine read
// the other, and the other is taken out of the box's candidates when the
// engine read it (the model then cannot turn アンパック into アンバック for
// バック's sake). Anywhere else the candidates stay as they are.
void weighSwallowedMark(Position& p, const RunCell& c, std::span<const std::uint16_t> codes, std::size_t at,
                        const WordLexicon& lexicon, const MarkReader& marks) {
  const std::uint16_t twin = swallowedMarkTwin(c.code);
  if (twin == 0 || !marks || c.rect == nullptr || p.empty() || at >= codes.size() || codes[at] != c.code) return;
  std::vector<std::uint16_t> withTwin(codes.begin(), codes.end());
  withTwin[at] = twin;
  const std::size_t twinWord = longestWordThrough(lexicon, withTwin, at);
  const std::size_t ownWord = longestWordThrough(lexicon, codes, at);
  const bool twinSpells = twinWord >= kMarkWordLength && twinWord >= ownWord + 2;
  const bool ownSpells = ownWord >= kMarkWordLength && ownWord >= twinWord + 2;
  if (!(twinSpells || ownSpells) || marks(*c.rect) != CornerMark::Swallowed) return;
  auto it = std::find_if(p.begin(), p.end(), [&](const Candidate& k) { return k.code == twin; });
  if (ownSpells) {
    if (it != p.end()) p.erase(it);
    return;
  }
  const float score = p.front().score + kRingFormMargin;
  if (it == p.end()) p.push_back({twin, score});
  else it->score = std::max(it->score, score);
}

// A vertical box holding two dots side by side is a colon on its side, no
// bracket: the brackets its short, wide box reads as leave the position,
// and an engine's （ there has ： beside it as its twin (the words decide,
// and a near tie stays with the engine).
void readDotsAsColon(Position& p, const RunCell& c, bool vertical, const DotsReader& dots, const NgramSettings& s) {
  if (!vertical || c.rect == nullptr || p.empty()) return;
  const auto bracket = [](const Candidate& k) { return isBracket(k.code); };
  if (std::none_of(p.begin(), p.end(), bracket) || !dots(*c.rect)) return;
  p.erase(std::remove_if(p.begin() + 1, p.end(), bracket), p.end());
  const std::uint16_t colon = colonBehindParenthesis(c.code, vertical);
  if (colon == 0) return;
  const float score = p.front().score - kTwinMarginDecades * s.lmWeight * kLn10;
  auto it = std::find_if(p.begin(), p.end(), [&](const Candidate& k) { return k.code == colon; });
  if (it == p.end()) p.push_back({colon, score});
  else it->score = std::max(it->score, score);
}

// Offers `code` at the position `margin` decades of the model below the
// engine's reading (the position's first candidate), or raises it there
// when the box already offers it lower.
void offerBelowEngine(Position& p, std::uint16_t code, float margin, const NgramSettings& s) {
  const float score = p.front().score - margin * s.lmWeight * kLn10;
  auto it = std::find_if(p.begin(), p.end(), [&](const Candidate& k) { return k.code == code; });
  if (it == p.end()) p.push_back({code, score});
  else it->score = std::max(it->score, score);
}

// Whether the cell after the run is a space: a word space, set before a
// Latin word or a sign.
bool runEndsAtSpace(std::span<const TextCell> cells, const std::vector<RunCell>& run) {
  const std::size_t next = run.back().cell + 1;
  if (next >= cells.size()) return false;
  const TextCellFields f = readTextCell(cells[next]);
  return f.sort == TextCellSort::Character && (f.code == kFullWidthSpace || f.code == ' ');
}

// In vertical text on a page of paired rows, the kana whose thin strokes
// the fax lost down to their upright stem, which reads as the long vowel
// mark (upright there): し after hiragana or a kanji (its hook gone), ト
// after katakana (its short stroke gone), and ド there too, whose ゛ the
// fax takes along with the stroke (ビルド read ビルー). Each stands
// kBlurTwinMarginDecades of the model below the engine's ー, for the words
// to decide. Returns whether run[at] is such a mark.
bool offerStemKana(Position& p, const std::vector<RunCell>& run, std::size_t at, const NgramSettings& s) {
  constexpr std::uint16_t kLongVowel = 0x815B, kKatakanaTo = 0x8367, kKatakanaDo = 0x8368, kHiraganaShi = 0x82B5;
  constexpr std::uint16_t kFirstKatakana = 0x8340;
  if (run[at].code != kLongVowel || p.empty() || at == 0) return false;
  const std::uint16_t prev = run[at - 1].code;
  if ((prev >= kFirstHiragana && prev <= kLastHiragana) || prev >= kFirstKanji)
    offerBelowEngine(p, kHiraganaShi, kBlurTwinMarginDecades, s);
  if (prev >= kFirstKatakana && prev <= kLastKana) {
    offerBelowEngine(p, kKatakanaTo, kBlurTwinMarginDecades, s);
    offerBelowEngine(p, kKatakanaDo, kBlurTwinMarginDecades, s);
  }
  return true;
}

// Whether a twin of the small mark the engine read as run[at] may be
// offered: not at the run's start, nor after another small mark (a run of
// marks is noise), nor beside a Latin word, where the engine's mark stays
// (latin_marks.h), nor before the word space that sets one apart
// (`endsAtSpace`: the run ends at a space).
bool markTwinFits(const std::vector<RunCell>& run, std::size_t at, std::uint16_t twin, bool endsAtSpace) {
  if (at == 0 || (endsAtSpace && at + 1 == run.size())) return false;
  if (std::find(kSmallMarks.begin(), kSmallMarks.end(), run[at - 1].code) != kSmallMarks.end()) return false;
  return !latinMarkRefuses(run[at].code, run[at - 1].code, at + 1 < run.size() ? run[at + 1].code : 0, twin);
}

// On a page of paired rows, the kana the engine's reading of run[at] may
// hide (pairedRowsKanaTwin) stands kBlurTwinMarginDecades of the model
// below it, as a character blur hides does. So does the mark it may hide
// there (pairedRowsTwin), and in `vertical` text the kanji whose serif
// alone the mark may be (pairedRowsSerifTwin: there the wedge stands at
// the column's right as the comma does; in horizontal text the comma sits
// low in its cell and the wedge at mid-height), but not after another
// small mark (a run of marks is noise) nor beside a Latin word, where the
// engine's mark stays (latin_marks.h), nor before the word space that
// sets one apart (`endsAtSpace`: the run ends at a space).
void offerPairedRowsTwin(Position& p, const std::vector<RunCell>& run, std::size_t at, bool vertical,
                         bool endsAtSpace, const NgramSettings& s) {
  const RunCell& c = run[at];
  if (vertical && offerStemKana(p, run, at, s)) return;
  if (const std::uint16_t kana = pairedRowsKanaTwin(c.code); kana != 0 && !p.empty()) {
    offerBelowEngine(p, kana, kBlurTwinMarginDecades, s);
    return;
  }
  const std::uint16_t twin = pairedRowsTwin(c.code);
  if (twin == 0 || p.empty() || !markTwinFits(run, at, twin, endsAtSpace)) return;
  offerBelowEngine(p, twin, kBlurTwinMarginDecades, s);
  if (const std::uint16_t kanji = pairedRowsSerifTwin(c.code); kanji != 0 && vertical)
    offerBelowEngine(p, kanji, kBlurTwinMarginDecades, s);
}

bool isSmallMark(std::uint16_t code) {
  return std::find(kSmallMarks.begin(), kSmallMarks.end(), code) != kSmallMarks.end();
}

// Whether the model has seen `second` right after `first`.
bool modelFollows(const NgramModel& model, std::uint16_t first, std::uint16_t second) {
  const int w = model.wordOf(first);
  if (w < 0) return false;
  const std::vector<std::uint16_t> next = model.followers(-1, w);
  return std::find(next.begin(), next.end(), second) != next.end();
}

// Whether the mark the engine read as run[at] in horizontal text may be
// the wedge a light threshold left of a serif 一: its box within the middle
// half of its line's rows (the comma and the stop sit low, the wedge at
// mid-height), a kana or kanji either side that the model has seen beside
// 一, and no other small mark within two cells (a scatter of marks and
// letters is noise).
bool horizontalWedgeFits(const std::vector<RunCell>& run, std::size_t at, const RunSize& size,
                         const NgramModel& model) {
  constexpr std::uint16_t kMiddleDot = 0x8145, kKanjiOne = 0x88EA;
  constexpr std::size_t kMarkReach = 2;
  const std::uint16_t code = run[at].code;
  if (lightPrintSerifTwin(code) == 0 && code != kMiddleDot) return false;
  if (at == 0 || at + 1 >= run.size()) return false;
  const auto japanese = [](std::uint16_t c) {
    return c >= kFirstKanji || (c >= kFirstHiragana && c <= kLastKana);
  };
  if (!japanese(run[at - 1].code) || !japanese(run[at + 1].code)) return false;
  const std::size_t from = at >= kMarkReach ? at - kMarkReach : 0;
  const std::size_t to = std::min(run.size(), at + kMarkReach + 1);
  for (std::size_t i = from; i < to; ++i)
    if (i != at && isSmallMark(run[i].code)) return false;
  const std::optional<LineSpan> line = lineSpanAround(run, at, size);
  if (!line) return false;
  const int quarter = (line->bottom - line->top + 1) / 4;
  const CellRect& box = *run[at].rect;
  if (box.y1 < line->top + quarter || box.y2 > line->bottom - quarter) return false;
  return modelFollows(model, run[at - 1].code, kKanjiOne) && modelFollows(model, kKanjiOne, run[at + 1].code);
}

// On a page of light print, the kana the engine's reading of run[at] may
// hide (lightPrintTwin) stands kBlurTwinMarginDecades of the model below
// it, as a character blur hides does. So does the 一 whose serif alone the
// mark may be: in `vertical` text where markTwinFits allows it, in
// horizontal text where horizontalWedgeFits does.
void offerLightPrintTwin(Position& p, const std::vector<RunCell>& run, std::size_t at, bool vertical, bool endsAtSpace,
                         const RunSize& size, const CorrectorModels& models) {
  const NgramSettings& s = models.ngram.settings();
  if (p.empty()) return;
  if (const std::uint16_t kana = lightPrintTwin(run[at].code); kana != 0) {
    offerBelowEngine(p, kana, kBlurTwinMarginDecades, s);
    return;
  }
  constexpr std::uint16_t kKanjiOne = 0x88EA;
  const std::uint16_t kanji = lightPrintSerifTwin(run[at].code);
  if (vertical ? kanji != 0 && markTwinFits(run, at, kanji, endsAtSpace)
               : horizontalWedgeFits(run, at, size, models.ngram))
    offerBelowEngine(p, kKanjiOne, kBlurTwinMarginDecades, s);
}

// On a page of paired rows, the characters the lexicon's words would put
// at a box whose neighbours offer the rest of such a word (wordCompletions
// over the positions' candidates, a word of at least kLostWordLength
// characters, kLostBefore of them before the box) stand
// kBlurTwinMarginDecades of the model below the engine's reading: the fax
// can leave a kana too little ink to read (ジ of パッケージ as ン or a
// sign), and the word around it tells it, its other kana's marks lost or
// not.
void offerLostCharacters(RunReading& reading, const WordLexicon& lexicon, const NgramSettings& s) {
  std::vector<std::vector<std::uint16_t>> choices(reading.positions.size());
  for (std::size_t i = 0; i < choices.size(); ++i) {
    for (const Candidate& k : reading.positions[i]) choices[i].push_back(k.code);
    // The marked forms the box may have lost its mark from (the words
    // offer them later, readLostVoicingMarks).
    for (const std::uint16_t form : lostMarkForms(reading.engineCodes[i]))
      if (form != 0) choices[i].push_back(form);
  }
  const std::vector<std::vector<std::uint16_t>> fits = wordCompletions(lexicon, choices, kLostBefore, kLostWordLength);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (reading.engineCodes[i] == 0) continue;
    for (const std::uint16_t code : fits[i]) offerBelowEngine(reading.positions[i], code, kBlurTwinMarginDecades, s);
  }
}

}  // namespace

float kanaSizeScore(std::uint16_t code, float ratio) {
  for (const auto& [small, full] : kSmallKana) {
    if (code == small) return std::max(kSizeFloor, -std::max(0.0f, ratio - kSmallRatio) / kSizeStep);
    if (code == full) return std::max(kSizeFloor, -std::max(0.0f, kSmallRatio - ratio) / kSizeStep);
  }
  return 0.0f;
}

float markSizeScore(std::uint16_t code, float ratio) {
  if (std::find(kSmallMarks.begin(), kSmallMarks.end(), code) == kSmallMarks.end()) return 0.0f;
  return std::max(kSizeFloor, -std::max(0.0f, ratio - kMarkRatio) / kSizeStep);
}

CorrectionFigures correctCells(std::span<TextCell> cells, std::span<const CellRect> rects,
                               const CorrectorModels& models, const CandidateReader& read, bool accuracyPriority,
                               const MarkReader& marks, const BlobReader& blobs, const DotsReader& dots,
                               PagePrint print) {
  CorrectionFigures figures;
  const NgramSettings& s = models.ngram.settings();
  DecodeOptions options;
  options.beam = accuracyPriority ? kBeamWide : kBeam;
  std::vector<ReadCandidate> scratch;
  const std::vector<std::vector<RunCell>> runs = textRuns(cells, rects);
  std::vector<RunReading> readings(runs.size());
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::vector<RunCell>& run = runs[r];
    const RunSize size = standardSize(run);
    const bool vertical = runIsVertical(cells, run);
    RunReading& reading = readings[r];
    reading.start = runStart(cells, run);
    reading.end = runEnd(cells, run);
    reading.positions.reserve(run.size());
    const bool keepsMark = loneMarkOfTableCell(cells, run);
    const bool endsAtSpace = (print.pairedRows || print.light) && runEndsAtSpace(cells, run);
    for (std::size_t i = 0; i < run.size(); ++i) {
      bool wasRead = false;
      if (keepsMark) reading.positions.push_back(Position{{run[i].code, 0.0f}});
      else reading.positions.push_back(positionOf(run, i, vertical, read, marks, size, s, accuracyPriority, print.pairedRows, scratch,
                                                wasRead));
      reading.engineCodes.push_back(wasRead ? run[i].code : 0);
      if (wasRead && dots) readDotsAsColon(reading.positions.back(), run[i], vertical, dots, s);
      if (wasRead && print.pairedRows)
        offerPairedRowsTwin(reading.positions.back(), run, i, vertical, endsAtSpace, s);
      if (wasRead && print.light)
        offerLightPrintTwin(reading.positions.back(), run, i, vertical, endsAtSpace, size, models);
      figures.cellsRead += wasRead;
    }
    const std::vector<std::uint16_t> codes = runCodes(run);
    for (std::size_t i = 0; i < run.size(); ++i)
      if (reading.engineCodes[i] != 0)
        weighSwallowedMark(reading.positions[i], run[i], codes, i, models.lexicon, marks);
    if (blobs.isBlob && blobs.distances) {
      for (std::size_t i = 0; i < run.size(); ++i)
        if (reading.engineCodes[i] != 0) offerBlobKanji(reading.positions[i], run, codes, i, size, models, blobs);
    }
    if (blobs.distances) {
      const bool tableCell = inTableCell(cells, run);
      for (std::size_t i = 0; i < run.size(); ++i)
        if (reading.engineCodes[i] != 0)
          offerRareSignReadings(reading.positions[i], run, codes, i, size, vertical, tableCell, models, blobs);
    }
    if (reading.start == RunStart::Open) keepOpeningLongVowel(reading.positions, run);
    if (print.pairedRows) offerLostCharacters(reading, models.lexicon, s);
    reading.chosen = decodeRun(reading.positions, models.ngram, &models.lexicon, options, reading.start, reading.end);
  }
  readLostVoicingMarks(readings, models.ngram, &models.lexicon, options);
  readSwollenLetters(readings, models.ngram, &models.lexicon, options);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::vector<RunCell>& run = runs[r];
    const RunReading& reading = readings[r];
    for (std::size_t i = 0; i < run.size(); ++i) {
      const std::uint16_t code = reading.positions[i][static_cast<std::size_t>(reading.chosen[i])].code;
      if (code == run[i].code) continue;
      // Only the code's two bytes change.
      TextCell& cell = cells[run[i].cell];
      cell.bytes[kCellLeadOffset] = static_cast<std::uint8_t>(code >> 8);
      cell.bytes[kCellCodeOffset] = static_cast<std::uint8_t>(code);
      ++figures.cellsChanged;
    }
  }
  return figures;
}

}  // namespace quvel::langmodel
