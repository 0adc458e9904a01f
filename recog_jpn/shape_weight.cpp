// The shape weight of a segmentation candidate, with the rule tables of
// merge alternatives for horizontal and vertical lines.

#include "recog_jpn/shape_weight.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>

#include "records/records.h"
#include "platform/brennick/common_state.h"
#include "platform/brennick/size_tests.h"
#include "recog_jpn/code_classes.h"

namespace quvel::kestrun {
namespace {

constexpr float kForbidden = 100.0f;
constexpr std::int16_t kLanguageWithKanaClasses = 3;

// A box of the line that is missing or is the list head reads as nothing.
bool isNeighbour(const TextLine* line, const Recg* r) { return r != nullptr && (line == nullptr || r != line->recg); }
std::uint16_t codeOf(const TextLine* line, const Recg* r) { return isNeighbour(line, r) ? r->codes[0] : 0; }
std::int16_t distanceOf(const TextLine* line, const Recg* r) {
  return isNeighbour(line, r) ? static_cast<std::int16_t>(r->distances[0]) : std::int16_t{0x7FFF};
}

bool isHyphenLike(std::uint16_t c) { return c == 0x815D || c == kCodeLongVowel || c == kCodeMinus; }  // ‐ ー －
bool isDigitLatinOrKana(std::uint16_t c) { return isLatinOrDigit(c) || isKanaCode(c); }

// What the rules of a merge alternative look at.
struct Candidate {
  const TextLine* line;
  const Recg* cand;
  const Recg* base;
  std::uint16_t k;
  float d;
  float w, h;
  std::uint16_t b1, b2;  // first codes of the first and second box covered
  float stdW, stdH;
  float lineWidth, lineHeight, lineDist;  // the line's stdWidth, stdHeight, goodDistance

  const Recg* second() const { return base->next; }
  float stdHeightOfCode() const {
    return static_cast<float>(getStdHeight(k, static_cast<std::int32_t>(h)));
  }
};

Candidate describe(const TextLine* line, const Recg* cand, const Recg* base) {
  Candidate c{};
  c.line = line;
  c.cand = cand;
  c.base = base;
  c.k = cand->codes[0];
  c.d = static_cast<std::int16_t>(cand->distances[0]);
  c.w = static_cast<float>(cand->x2 - cand->x1 + 1);
  c.h = static_cast<float>(cand->y2 - cand->y1 + 1);
  c.b1 = codeOf(line, base);
  c.b2 = base != nullptr ? codeOf(line, base->next) : 0;
  c.stdW = rcg__.stdWidth;
  c.stdH = rcg__.stdHeight;
  if (line != nullptr) {
    c.lineWidth = line->stdWidth;
    c.lineHeight = line->stdHeight;
    c.lineDist = line->goodDistance;
  }
  return c;
}

// ---------------------------------------------------------------------------
// The size factor f and the plain weight r.

struct SizeWeights {
  float f;
  float r;
};

// Classes of the horizontal size error with language code 3.
int kanaClass(const Candidate& c, bool merge) {
  if (merge && (isHorizontalRadical(c.b1, kRadicalLeft) || isHorizontalRadical(c.b2, kRadicalRight))) return 3;
  if (merge && isKanaCode(c.b1) && isKanaCode(c.b2)) return 2;
  if (isKanaCode(c.k)) {
    const bool hasAlternatives = c.cand->alternatives != nullptr;
    const Recg* neighbour = hasAlternatives ? c.cand->next : c.cand->prev;
    if (isKanaCode(codeOf(c.line, neighbour))) return 1;
  }
  return 0;
}

SizeWeights horizontalSize(const Candidate& c, bool merge, bool kanaClasses) {
  const float sw = static_cast<float>(getStdWidth(c.k, static_cast<std::int32_t>(c.w)));
  float e = 2.0f * std::abs(c.stdW - sw);
  if (kanaClasses) {
    switch (kanaClass(c, merge)) {
      case 3:
        e = 1.5f * std::abs(c.stdW - sw);
        break;
      case 2:
        e = 2.0f * std::abs(c.stdW - sw) + 0.5f * c.stdW;
        break;
      case 1: {
        const float ref = rcg__.kanaWidth != 0 ? static_cast<float>(rcg__.kanaWidth) : c.stdW;
        e = std::max(0.0f, 2.0f * (sw - ref));
        break;
      }
      default:
        break;
    }
  }
  const float f = std::min(2.0f, e / c.stdW + 1.0f);
  if (kanaClasses && f > 1.5f) return {1.5f, 1.8f};
  return {f, 1.2f * f};
}

SizeWeights verticalSize(const Candidate& c) {
  float e = c.stdHeightOfCode() - c.stdH;
  if (e <= 0)
    e = std::max(0.0f, -(e + 0.25f * c.stdH));
  else
    e *= (c.line != nullptr && c.line->kanjiSized == 1) ? 3.0f : 2.0f;
  const float f = e / c.stdH + 1.0f;
  if (f > 1.5f) return {1.5f, 2.1f};
  return {f, 1.4f * f};
}

SizeWeights sizeWeights(const Candidate& c, bool merge, bool horizontal, bool kanaClasses) {
  SizeWeights s;
  if (rcg__.japaneseCount == 0 || (rcg__.latinCount > 3 && (isLatinOrDigit(c.k) || isSymbolCode(c.k))))
    s = {1.0f, horizontal ? 1.2f : 1.6f};
  else
    s = horizontal ? horizontalSize(c, merge, kanaClasses) : verticalSize(c);
  if (c.d > 1800) s = {s.f * 1.2f, s.r * 1.2f};
  return s;
}

// ---------------------------------------------------------------------------
// Plain boxes and alternatives other than merges.

// A quote right after a box whose first alternative is that box's voiced
// form: the quote is the voicing mark.
bool quoteIsVoicingMark(const Candidate& c) {
  const Recg* p = c.cand->prev != nullptr ? c.cand->prev : c.base->prev;
  if (!isNeighbour(c.line, p) || p->alternatives == nullptr) return false;
  const std::uint16_t a = p->alternatives->codes[0], pc = p->codes[0];
  const bool voiced = a == pc + 1 || (a == 0x835F && pc == 0x975B) || (a == 0x8368 && pc == 0x966D);  // ダ/夕, ド/卜
  return voiced && 2.0f * static_cast<float>(c.cand->x1 - p->x2) < c.w;
}

float verticalDashWeight(const Candidate& c, float r) {
  constexpr std::int64_t kNone = std::numeric_limits<std::int32_t>::max();
  const Recg* prev = c.cand->prev;
  const Recg* next = c.cand->next;
  const std::int64_t before = isNeighbour(c.line, prev) ? std::int64_t{c.cand->y1} - prev->y2 : kNone;
  const std::int64_t after = isNeighbour(c.line, next) ? std::int64_t{next->y1} - c.cand->y2 : kNone;
  const int gap = c.line != nullptr ? c.line->stdGap : 0;
  const std::int64_t t = gap < 6 ? gap - 1 : gap < 10 ? gap - 2 : gap / 2;
  if (before < t || after < t) return kForbidden;
  if (before > 4 * t && after > 4 * t) return 0.5f;
  return r;
}

float plainWeight(const Candidate& c, bool horizontal, float r) {
  if (horizontal && codeIn(c.k, 0x8165, 0x8168) && quoteIsVoicingMark(c)) return kForbidden;  // ‘ ’ “ ”
  if (horizontal && c.k == 0x8169 && c.cand->alternatives != nullptr &&  // （ that may be に
      c.cand->alternatives->codes[0] == 0x82C9 && c.d < 960)
    return 0.5f;
  if (!horizontal && isDashCode(c.k)) return verticalDashWeight(c, r);
  return r;
}

// ---------------------------------------------------------------------------
// Merge alternatives: the rule tables.

struct CodeRange {
  std::uint16_t first = 0, last = 0;
};

// A rule applies to the codes of its ranges (no range: every code that no
// rule of the table names, tried in table order). When `holds` is true the
// weight is `weight` (times f when timesF); otherwise `otherwise`, where
// kUseF means f.
constexpr float kUseF = -1.0f;
struct MergeRule {
  std::array<CodeRange, 3> codes;
  bool (*holds)(const Candidate&);
  float weight;
  bool timesF;
  float otherwise;
};

constexpr CodeRange one(std::uint16_t code) { return {code, code}; }

bool twoWellReadLatin(const Candidate& c) {
  return isLatinOrDigit(c.b1) && isLatinOrDigit(c.b2) && distanceOf(c.line, c.base) < 1.2f * c.lineDist &&
         distanceOf(c.line, c.second()) < 1.2f * c.lineDist;
}

// Shares of the line's standard size along the line for pieces that thin
// print cut from one character: every piece is shorter than kPieceLongest,
// their union spans kUnionShortest to kUnionLongest, as one character does.
// Two characters side by side span well over one standard size unless both
// are small, and small ones rarely read as one character within the good
// distance.
constexpr float kPieceLongest = 0.6f;
constexpr float kUnionShortest = 0.75f;
constexpr float kUnionLongest = 1.1f;

// The extent of a box along the line (x in a horizontal line, y in a
// vertical one) in pixels.
float extentAlongLine(const Recg& r, bool horizontal) {
  return static_cast<float>(horizontal ? r.x2 - r.x1 + 1 : r.y2 - r.y1 + 1);
}

// The gap along the line from box a to the box b after it, in pixels
// (negative when they overlap).
float gapAlongLine(const Recg& a, const Recg& b, bool horizontal) {
  return static_cast<float>(horizontal ? b.x1 - a.x2 - 1 : b.y1 - a.y2 - 1);
}

// Whether a box reads within the line's good distance as a Latin letter, a
// digit or a corner bracket (「 」 『 』): narrow characters that stand close
// to their neighbours. Round and angle brackets are left out: strokes cut
// from kanji read as them often.
bool readsWellAsLetterOrBracket(const Candidate& c, const Recg& r) {
  const std::uint16_t code = r.codes[0];
  return (isLatinOrDigit(code) || codeIn(code, 0x8175, 0x8178)) && distanceOf(c.line, &r) < c.lineDist;
}

// True when the merge alternative joins pieces of one character that thin
// print cut apart: each box it covers is short along the line, the union
// has a character's extent, reads as kana or kanji within the line's good
// distance, and no piece reads well as a Latin letter, digit or bracket
// (narrow letters and brackets beside a character span a character too,
// and their union matches some kanji).
bool joinsCutPieces(const Candidate& c, bool horizontal) {
  const float standard = horizontal ? c.lineWidth : c.lineHeight;
  if (standard <= 0 || c.lineDist <= 0 || c.d >= c.lineDist || !isJapaneseCode(c.k)) return false;
  const float extent = extentAlongLine(*c.cand, horizontal);
  if (extent < kUnionShortest * standard || extent > kUnionLongest * standard) return false;
  int pieces = 0;
  float widestInnerGap = 0;
  for (const Recg* r = c.base; isNeighbour(c.line, r) && r != c.cand->next; r = r->next, ++pieces) {
    if (extentAlongLine(*r, horizontal) >= kPieceLongest * standard) return false;
    if (readsWellAsLetterOrBracket(c, *r)) return false;
    if (r != c.base) widestInnerGap = std::max(widestInnerGap, gapAlongLine(*r->prev, *r, horizontal));
  }
  // The pieces of one character lie nearer to each other than to the
  // characters beside it; a union that leaves a nearer piece outside is a
  // part of a character, not all of it.
  const Recg* before = c.base->prev;
  const Recg* after = c.cand->next;
  if (isNeighbour(c.line, before) && gapAlongLine(*before, *c.base, horizontal) <= widestInnerGap) return false;
  if (isNeighbour(c.line, after) && gapAlongLine(*c.cand, *after, horizontal) <= widestInnerGap) return false;
  return pieces >= 2;
}

const MergeRule kHorizontalRules[] = {
    // → from a hyphen and a letter, ← from a letter and a hyphen
    {{one(0x81A8)}, [](const Candidate& c) { return isHyphenLike(c.b1) && isDigitLatinOrKana(c.b2); }, 100, false, kUseF},
    {{one(0x81A9)}, [](const Candidate& c) { return isDigitLatinOrKana(c.b1) && isHyphenLike(c.b2); }, 100, false, kUseF},
    // 〃 from two tall ／
    {{one(0x8156)}, [](const Candidate& c) { return c.b1 == 0x815E && c.b2 == 0x815E && c.h > c.lineHeight; }, 2, true, kUseF},
    // ー, 一 from ・・ inside a row of dots
    {{one(kCodeLongVowel), one(kCodeKanjiOne)},
     [](const Candidate& c) {
       return c.b1 == 0x8145 && c.b2 == 0x8145 &&
              (codeOf(c.line, c.cand->next) == 0x8145 || codeOf(c.line, c.base->prev) == 0x8145);
     },
     100, false, kUseF},
    // … of the wrong size
    {{one(0x8163)},
     [](const Candidate& c) { return c.h >= 0.25f * c.stdH || c.w <= 0.8f * c.stdW || c.w >= 1.2f * c.stdW; }, 100,
     false, kUseF},
    // “ from two narrow ‘
    {{one(0x8167)}, [](const Candidate& c) { return c.b1 == 0x8165 && c.b2 == 0x8165 && c.w < c.lineWidth; }, 0.5f, false, kUseF},
    // ∞, the merge code
    {{one(0x8187)}, [](const Candidate&) { return true; }, 100, false, kUseF},
    // ０ Ｏ ｏ only from a bracket pair
    {{one(0x824F), one(0x826E), one(0x828F)},
     [](const Candidate& c) {
       return (codeOneOf(c.b1, {0x8169, 0x816B, 0x816F}) && c.b2 == 0x816A) ||
              (c.b1 == 0x8169 && codeOneOf(c.b2, {0x816A, 0x816C, 0x8170}));
     },
     0.5f, false, 100},
    // Ｈ ｎ from １ Ｉ ｌ and a digit or stroke
    {{one(0x8267), one(0x828E)},
     [](const Candidate& c) {
       return codeOneOf(c.b1, {0x8250, 0x8268, 0x828C}) &&
              (isDigitCode(c.b2) || codeOneOf(c.b2, {0x8268, 0x828C, 0x8289}));
     },
     100, false, kUseF},
    // ｄ from two letters apart
    {{one(0x8284)},
     [](const Candidate& c) {
       return isLatinCode(c.b1) && isLatinOrDigit(c.b2) && c.second()->x1 - c.base->x2 > 1;
     },
     100, false, kUseF},
    // ｕ from １ or ｌ and a digit or ｌ
    {{one(0x8295)},
     [](const Candidate& c) {
       return codeOneOf(c.b1, {0x8250, 0x828C}) && (isDigitCode(c.b2) || c.b2 == 0x828C);
     },
     100, false, kUseF},
    // い from し and its stroke
    {{one(0x82A2)},
     [](const Candidate& c) {
       return c.w > 0.7f * c.stdW && c.w < 1.2f * c.stdW && c.d < 1.2f * c.lineDist && c.b1 == 0x82B5;
     },
     0.5f, false, kUseF},
    // だ from its left part and ご
    {{one(0x82BE)},
     [](const Candidate& c) { return c.w < 1.5f * c.stdW && c.d < 1.2f * c.lineDist && c.b2 == 0x82B2; }, 0.5f, false,
     kUseF},
    // に from its stroke and ： ＝ こ 二 ニ
    {{one(0x82C9)},
     [](const Candidate& c) {
       return c.w > 0.65f * c.stdW && c.w < 1.2f * c.stdW && c.d < 1.2f * c.lineDist &&
              codeOneOf(c.b2, {0x8146, 0x8181, 0x82B1, 0x93F1, 0x836A});
     },
     0.5f, false, kUseF},
    // ト 卜 from a stroke and a dash
    {{one(0x8367), one(0x966D)},
     [](const Candidate& c) {
       return codeOneOf(c.b1, {0x8250, 0x828C, 0x8169, 0x816A}) && (c.b2 == kCodeLongVowel || c.b2 == kCodeMinus);
     },
     100, false, kUseF},
    // ル from ノ and レ, or narrow
    {{one(0x838B)},
     [](const Candidate& c) {
       return c.w > 0.8f * c.stdW && c.w < 1.4f * c.stdW && c.d < 1.2f * c.lineDist &&
              ((c.b1 == 0x836D && c.b2 == 0x838C) || c.w < 1.2f * rcg__.kanaWidth);
     },
     0.5f, false, kUseF},
    // ㎜ to ㎡
    {{CodeRange{0x876F, 0x8775}}, [](const Candidate&) { return true; }, 100, false, kUseF},
    // 皿 血 read poorly
    {{one(0x8E4D), one(0x8C8C)}, [](const Candidate& c) { return c.d > c.lineDist; }, 100, false, kUseF},
    // 川 read well
    {{one(0x90EC)}, [](const Candidate& c) { return c.d < c.lineDist; }, 0.8f, true, kUseF},
    // 田 from 日 and a touching part
    {{one(0x9363)},
     [](const Candidate& c) {
       return (c.b1 == 0x93FA || c.b2 == 0x93FA) && c.second()->x1 == c.base->x2 + 1;
     },
     0.5f, true, kUseF},
    // any other code: two well-read Latin letters or digits stay apart
    {{}, twoWellReadLatin, 2, true, kUseF},
    // any other code: the cut pieces of one character join
    {{}, [](const Candidate& c) { return joinsCutPieces(c, true); }, 0.5f, false, kUseF},
};

const MergeRule kVerticalRules[] = {
    // ぺ ペ from へ ヘ and the mark
    {{one(0x82D8), one(0x8379)},
     [](const Candidate& c) {
       return c.stdHeightOfCode() < 1.1f * c.stdH && c.d < c.lineDist && (c.b2 == 0x82D6 || c.b2 == 0x8377);
     },
     0.5f, false, kUseF},
    // … of three dots
    {{one(0x8163)},
     [](const Candidate& c) { return c.w < 0.25f * c.stdW && c.h > 0.5f * c.stdH && c.h < 1.1f * c.stdH; }, 0.5f,
     false, kUseF},
    // ぱ from は, パ from ハ 八
    {{one(0x82CF)},
     [](const Candidate& c) {
       return c.stdHeightOfCode() < 1.1f * c.stdH && c.d < 1.3f * c.lineDist && c.b2 == 0x82CD;
     },
     0.5f, false, kUseF},
    {{one(0x8370)},
     [](const Candidate& c) {
       return c.stdHeightOfCode() < 1.1f * c.stdH && c.d < 1.3f * c.lineDist && (c.b2 == 0x836E || c.b2 == 0x94AA);
     },
     0.5f, false, kUseF},
    // 二 not between dashes
    {{one(0x93F1)},
     [](const Candidate& c) {
       return !isDashCode(codeOf(c.line, c.base->prev)) && !isDashCode(codeOf(c.line, c.cand->next)) &&
              c.stdHeightOfCode() < 1.1f * c.stdH;
     },
     0.5f, false, kUseF},
    // 三 of normal height
    {{one(0x8E4F)}, [](const Candidate& c) { return c.stdHeightOfCode() < 1.1f * c.stdH; }, 1.0f / 6, false, kUseF},
    // ラ from a dash and フ
    {{one(0x8389)},
     [](const Candidate& c) {
       return c.h > 0.7f * c.stdH && c.h < 1.2f * c.stdH && c.d < 1.2f * c.lineDist && isDashCode(c.b1) &&
              c.b2 == 0x8374;
     },
     0.5f, false, kUseF},
    // 言 of normal height read well
    {{one(0x8CBE)},
     [](const Candidate& c) {
       const float sh = c.stdHeightOfCode();
       return sh > 0.9f * c.stdH && sh < 1.15f * c.stdH && c.d < 1.1f * c.lineDist;
     },
     1.0f / 6, false, kUseF},
    // any other code: well-read brackets stay apart
    {{},
     [](const Candidate& c) {
       return c.b1 == 0x8169 &&
              (distanceOf(c.line, c.base) < 960 || (c.b2 == 0x816A && distanceOf(c.line, c.second()) < 960));
     },
     100, false, kUseF},
    {{}, [](const Candidate& c) { return c.b2 == 0x816A && distanceOf(c.line, c.second()) < 960; }, 100, false, kUseF},
    {{},
     [](const Candidate& c) {
       return c.h > c.lineHeight && ((c.b1 == 0x8175 && distanceOf(c.line, c.base) < 960) ||
                                     (c.b2 == 0x8176 && distanceOf(c.line, c.second()) < 960));
     },
     100, false, kUseF},
    // any other code: the cut pieces of one character join
    {{}, [](const Candidate& c) { return joinsCutPieces(c, false); }, 0.5f, false, kUseF},
};

bool names(const MergeRule& rule, std::uint16_t code) {
  for (const CodeRange& r : rule.codes)
    if (r.first != 0 && codeIn(code, r.first, r.last)) return true;
  return false;
}

bool isAnyCodeRule(const MergeRule& rule) { return rule.codes[0].first == 0; }

float ruleWeight(const MergeRule& rule, bool holds, float f) {
  if (!holds) return rule.otherwise == kUseF ? f : rule.otherwise;
  return rule.timesF ? rule.weight * f : rule.weight;
}

float mergeWeight(const Candidate& c, std::span<const MergeRule> rules, float f) {
  for (const MergeRule& rule : rules)
    if (names(rule, c.k)) return ruleWeight(rule, rule.holds(c), f);
  for (const MergeRule& rule : rules)
    if (isAnyCodeRule(rule) && rule.holds(c)) return ruleWeight(rule, true, f);
  return f;
}

}  // namespace

float getBoxShapeWeight(const AreaAttributes* attributes, const TextLine* line, const Recg* cand, const Recg* base) {
  if (cand == nullptr) return kForbidden;
  if (base == nullptr) base = cand;
  const Candidate c = describe(line, cand, base);
  if (c.k == kCodeFullSpace && c.d == 1500) return 400.0f;
  const bool horizontal = rcg__.direction == 0;
  const bool merge = cand->segKind == kSegMergeAlternative;
  const bool kanaClasses = attributes != nullptr && attributes->language == kLanguageWithKanaClasses;
  const SizeWeights s = sizeWeights(c, merge, horizontal, kanaClasses);
  if (!merge) return plainWeight(c, horizontal, s.r);
  return mergeWeight(c, horizontal ? std::span<const MergeRule>(kHorizontalRules) : std::span<const MergeRule>(kVerticalRules), s.f);
}

}  // namespace quvel::kestrun
