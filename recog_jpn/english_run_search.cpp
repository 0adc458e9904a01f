// The search for English runs along a chosen list and their re-reading.

#include <algorithm>
#include <vector>

#include "records/recg_list.h"
#include "recog_jpn/bit_picture.h"
#include "recog_jpn/box_thinning.h"
#include "recog_jpn/closed_letters.h"
#include "recog_jpn/code_classes.h"
#include "recog_jpn/english_readers.h"
#include "recog_jpn/english_runs.h"
#include "recog_jpn/bracketed_numbers.h"
#include "recog_jpn/latin_bars.h"
#include "recog_jpn/latin_case.h"
#include "recog_jpn/latin_ink.h"
#include "recog_jpn/latin_underscore.h"
#include "recog_jpn/latin_word_reading.h"
#include "recog_jpn/line_driver.h"
#include "recog_jpn/line_passes.h"
#include "recog_jpn/rule_codes.h"
#include "recog_jpn/settings.h"

namespace quvel::kestrun {
namespace {

constexpr std::int16_t kPassDone = 1;
constexpr std::int16_t kSegExcluded = 5;
constexpr std::int16_t kReadRotated = 90;
constexpr std::uint16_t kOpenBracket = 0x8175;        // 「
constexpr std::uint16_t kOpenDoubleBracket = 0x8177;  // 『
constexpr std::uint16_t kOpenParen = 0x8169;          // （
constexpr std::uint16_t kCloseParen = 0x816a;         // ）
// The distance above which a Japanese box counts against it in the run
// comparison (distanceExcess 'J').
constexpr int kJapaneseBase = 900;
// The height of the small Latin letters (x, o, n) as a share of the line's
// character height, rounded up (percent).
constexpr int kLetterHighPercent = 75;

int firstDistance(const Recg* b) { return b->distances[0]; }
int width(const Recg* b) { return b->x2 - b->x1 + 1; }
int height(const Recg* b) { return b->y2 - b->y1 + 1; }
bool latinOrDigit(const Recg* b, const Recg* head) { return b != head && isLatinOrDigit(b->codes[0]); }

struct Run {
  Recg* start;
  Recg* end;
  int count;
  Rect rect;
  // The run's last box before the swollen letters of a word's tail that
  // close it (swollenWordTailH); null when it has none.
  Recg* beforeTail = nullptr;
};

Rect unionOf(const Recg* first, const Recg* last) {
  Rect r{first->x1, first->y1, first->x2, first->y2};
  for (const Recg* b = first;; b = b->next) {
    r = {std::min(r.x1, b->x1), std::min(r.y1, b->y1), std::max(r.x2, b->x2), std::max(r.y2, b->y2)};
    if (b == last) break;
  }
  return r;
}

int countOf(const Recg* first, const Recg* last) {
  int n = 1;
  for (const Recg* b = first; b != last; b = b->next) ++n;
  return n;
}

// Whether a vertical run's reading would surely be refused, told from a
// reading of the letters' own readings alone, which costs Tesseract about a
// seventh less than the full one: most vertical runs are turned Japanese
// whose reading is refused. Where every box of it holds its candidate
// (ownLettersDecideV), the comparison sees in it what it would see in the
// full reading: the same rectangles, first codes and distances, so it
// decides the same. What the comparison changes on the way is the same
// too: a run box that wins a single comparison gives its reading to the
// reading's box (a plain box from then on when it held a ring of parts),
// as it would in the full comparison, so a run refused here is left as
// the full comparison would leave it, and one that would be taken is
// compared again on the full reading (whose alternatives go with it) with
// the same outcome; that reading of the same picture right after this one
// is decoded from the line network's outputs of this one (Tesseract keeps
// its last line's), so a run taken costs its network once. Anything else
// (a failed or missing reading, a box without a candidate) is not decided
// here.
bool refusedOnOwnLettersV(const Fld* field, const TextLine* line, const CPICT_INFO* image, const Run& run,
                          std::int16_t threshold) {
  const EnglishReaders& readers = englishReaders();
  if (readers.vrecogOneBoxEnglishOwnLetters == nullptr) return false;
  Recg* reading = nullptr;
  const int status = readers.vrecogOneBoxEnglishOwnLetters(image, &run.rect, &field->attr, &reading);
  const bool refused = status == 1 && ownLettersDecideV(reading) &&
                       compareEnglishReadingV(line, reading, run.start, run.end, threshold) == 0;
  freeReading(&reading);
  return refused;
}

// The strokes a run is read on: as printed, or thinned by one pixel on
// every side (heavy print, whose letters swell until their counters close).
enum class RunStrokes { kAsPrinted, kThinned };

// The fewest letters a reading of thinned strokes must give.
constexpr int kThinnedReadingLetters = 2;

// The English recogniser's reading of the run's rectangle on the strokes
// asked for; null when it fails or gives no letter. A reading of thinned
// strokes counts only when it gives at least a letter for each box of the
// run and two in all: swollen letters run together into fewer boxes than
// they are, never more, and a stop or a mark thinned reads as a chance sign
// or two.
Recg* readRunEnglish(const Fld* field, const CPICT_INFO* image, const Run& run, bool vertical, RunStrokes strokes) {
  const EnglishReaders& readers = englishReaders();
  const bool thinned = strokes == RunStrokes::kThinned;
  const auto read = thinned ? (vertical ? readers.vrecogOneBoxEnglishThinned : readers.recogOneBoxEnglishThinned)
                            : (vertical ? readers.vrecogOneBoxEnglish : readers.recogOneBoxEnglish);
  if (read == nullptr) return nullptr;
  Recg* reading = nullptr;
  const int status = read(image, &run.rect, &field->attr, &reading);
  const int letters = status == 1 && reading != nullptr ? numberOfRecgs(reading) : 0;
  if (letters == 0 || (thinned && letters < std::max(kThinnedReadingLetters, run.count))) freeReading(&reading);
  return reading;
}

// Whether the horizontal run takes `*reading`, which the comparison may
// change on the way. A reading the comparison refused may still be a
// Latin word over a misread run (thin and heavy print; latin_word_reading.h).
// The word is judged on the reading as the recogniser gave it too: the
// comparison hands the run's own reading to each of the reading's boxes
// that the run's box matches closer (預 for the i of "buildd" in
// heavy print, ㎏ for the g of "dpkg"), and so can cost a word read right
// the letters that made it one. Such a word is read again (the recogniser
// keeps its readings, so the same list comes back unchanged) and taken
// whole.
bool runTakesReadingH(const Fld* field, TextLine* line, const CPICT_INFO* image, const Run& run, Recg** reading,
                      RunStrokes strokes, std::int16_t threshold) {
  const bool wordAsRead = takesLatinWordReadingH(*reading, run.start, run.end) != 0;
  if (compareEnglishReadingH(line, *reading, run.start, run.end, threshold) != 0 ||
      takesLatinWordReadingH(*reading, run.start, run.end) != 0)
    return true;
  if (!wordAsRead) return false;
  freeReading(reading);
  *reading = readRunEnglish(field, image, run, false, strokes);
  return *reading != nullptr && takesLatinWordReadingH(*reading, run.start, run.end) != 0;
}

// The stroke width, as a share of the line's character size, from which a
// run's letters are swollen. Letters swollen shut measure a sixth and
// more; thickened print a little under it (0.13 to 0.146) loses to the
// thinning what made its letters (the f of "conffiles" read t, the e of
// "required" read |).
constexpr double kSwollenRunShare = 0.15;

// Whether the run's strokes are swollen: thicker than a thick box's
// (box_thinning.h) in pixels and than kSwollenRunShare of the line's
// character size (the run's length says nothing of its letters).
bool swollenRun(const CPICT_INFO* image, const TextLine* line, const Run& run) {
  if (image == nullptr) return false;
  const BoxStrokes strokes = measureBoxStrokes(*image, run.rect.x1, run.rect.y1, run.rect.x2 - run.rect.x1 + 1,
                                               run.rect.y2 - run.rect.y1 + 1);
  const int size = std::max<int>(line->stdHeight, line->stdWidth);
  return strokes.pixels > kThickStrokePixels && strokes.pixels > kSwollenRunShare * size;
}

// Reads the run's rectangle again and, where the run takes the reading,
// leaves it in *reading; else *reading is null. Where the recogniser gives
// no letter for the run's strokes as printed (Tesseract's line reader sees
// no word in letters swollen until their counters closed), or gives a
// horizontal run of swollen strokes a reading the run refuses (swollen
// letters misread), the strokes are read again thinned.
void readRunAndCompare(const Fld* field, TextLine* line, const CPICT_INFO* image, const Run& run, bool vertical,
                       std::int16_t threshold, Recg** reading) {
  *reading = readRunEnglish(field, image, run, vertical, RunStrokes::kAsPrinted);
  if (*reading != nullptr) {
    if (vertical ? compareEnglishReadingV(line, *reading, run.start, run.end, threshold) != 0
                 : runTakesReadingH(field, line, image, run, reading, RunStrokes::kAsPrinted, threshold))
      return;
    freeReading(reading);
    if (vertical || !swollenRun(image, line, run)) return;
  }
  *reading = readRunEnglish(field, image, run, vertical, RunStrokes::kThinned);
  if (*reading == nullptr) return;
  if (!(vertical ? compareEnglishReadingV(line, *reading, run.start, run.end, threshold) != 0
                 : runTakesReadingH(field, line, image, run, reading, RunStrokes::kThinned, threshold)))
    freeReading(reading);
}

// Tesseract's line reader now and then gives a swollen letter the box of
// a part of its ink (the d of "deb" a box of 11 x 13 pixels in a line 43
// pixels high), so small that the box rules take the letter for a mark
// and read it ・. A letter or digit of the reading whose box is under half
// the line's character size both ways, and whose ink runs on past its top
// or bottom, is widened over that ink within the line, across gaps no
// wider than the one under the dot of an i. A stop or a comma read as a
// letter, whose box holds its ink whole, keeps its box, whatever ink of
// the characters beside it lies above or below.

// The widest white gap a letter's ink may have along its columns, as a
// share of the line's character height.
constexpr int kLetterInkGapShare = 8;

bool inkInColumns(const BitPicture& page, int x1, int x2, int y) {
  for (int x = x1; x <= x2; ++x)
    if (page.black(x, y)) return true;
  return false;
}

// The farthest row past `edge`, stepping by `step` (-1 up, 1 down) up to
// `limit`, with ink in columns x1..x2 and no white gap wider than `gap`
// between it and `edge`; `edge` itself when the row next to it holds no
// ink there.
int inkReach(const BitPicture& page, int x1, int x2, int edge, int step, int limit, int gap) {
  const auto within = [step, limit](int y) { return step < 0 ? y >= limit : y <= limit; };
  if (!within(edge + step) || !inkInColumns(page, x1, x2, edge + step)) return edge;
  int reach = edge;
  for (int y = edge + step, white = 0; within(y) && white <= gap; y += step) {
    if (!inkInColumns(page, x1, x2, y)) {
      ++white;
      continue;
    }
    reach = y;
    white = 0;
  }
  return reach;
}

void fitSmallLetterBoxesToInk(Recg* reading, const TextLine* line, const CPICT_INFO* image) {
  if (image == nullptr) return;
  const BitPicture page = BitPicture::fullRows(*image);
  if (page.empty()) return;
  const int top = std::max(line->y1, 0), bottom = std::min(line->y2, page.height - 1);
  const int gap = line->stdHeight / kLetterInkGapShare;
  for (Recg* b = reading->next; b != reading; b = b->next) {
    const bool small = 2 * width(b) <= line->stdWidth && 2 * height(b) <= line->stdHeight;
    if (!small || !isLatinOrDigit(b->codes[0])) continue;
    if (b->x1 < 0 || b->x2 >= page.width || b->y1 < top || b->y2 > bottom) continue;
    // Only the columns of the box's own ink: the box may reach over the
    // edge of the character beside it.
    int x1 = b->x2 + 1, x2 = b->x1 - 1;
    for (int x = b->x1; x <= b->x2; ++x) {
      for (int y = b->y1; y <= b->y2; ++y) {
        if (!page.black(x, y)) continue;
        x1 = std::min(x1, x), x2 = std::max(x2, x);
        break;
      }
    }
    if (x1 > x2) continue;
    b->y1 = inkReach(page, x1, x2, b->y1, -1, top, gap);
    b->y2 = inkReach(page, x1, x2, b->y2, 1, bottom, gap);
  }
}

// Reads the run's rectangle again and puts an accepted reading in its
// place. Returns the box the walk goes on after; null when the line's pass
// ends (a split of the reading failed).
Recg* rereadRun(Fld* field, TextLine* line, const CPICT_INFO* image, const Run& run, bool vertical,
               std::int16_t threshold) {
  if (vertical && refusedOnOwnLettersV(field, line, image, run, threshold)) return run.end;
  Recg* reading = nullptr;
  readRunAndCompare(field, line, image, run, vertical, threshold, &reading);
  if (reading == nullptr) return run.end;
  CPICT_INFO page = lineDriverPageImage();
  const LinePasses& passes = linePasses();
  if (passes.splitMergedBoxes(&page, line, reading, reading->next) != 1) {
    freeReading(&reading);
    return nullptr;
  }
  fitSmallLetterBoxesToInk(reading, line, image);
  passes.applyBoxRules(&page, line, reading, reading->next);
  return replaceRunByReading(run.start, run.end, &reading, line->chosen);
}

std::int16_t runThreshold(const TextLine* line, std::int16_t japaneseMean) {
  return std::max(line->goodDistance, japaneseMean);
}

// ---- Horizontal lines

bool latinLetter(const Recg* b, const Recg* head) { return b != head && isLatinCode(b->codes[0]); }
bool latinLetterBeside(const Recg* b, const Recg* head) {
  return latinLetter(b->prev, head) || latinLetter(b->next, head);
}

bool latinOrMisread(const Recg* b, const Recg* head) {
  return b != head && (isLatinCode(b->codes[0]) || isLatinMisreadCode(b->codes[0]));
}
bool latinOrMisreadBeside(const Recg* b, const Recg* head) {
  return latinOrMisread(b->prev, head) || latinOrMisread(b->next, head);
}

bool hasLatinCandidate(const Recg* b) {
  const int n = std::clamp<int>(b->candidateCount, 0, kRecgCandidates);
  return std::any_of(b->codes, b->codes + n, [](std::uint16_t c) { return isLatinCode(c); });
}

// Codes that Latin letters take in the Japanese classifier's reading
// besides their own: the look-alikes, and in heavy print, where letters run
// together, any Cyrillic letter (ш for "an", ю for "oo", ё for a swollen e)
// and the Roman numerals (Ⅲ for "ll").
bool latinShapedCode(std::uint16_t code) {
  return isLatinLookAlikeCode(code) || codeIn(code, 0x8440, 0x8460) || codeIn(code, 0x8470, 0x8491) ||
         codeIn(code, 0x8754, 0x875D);
}

// Latin-like as the run search sees it: a Cyrillic letter or a Roman
// numeral counts too when the classifier offered a Latin letter for the box
// or one stands beside it (Greek letters are Latin-like already).
bool latinLikeInRun(const Recg* b, const Recg* head) {
  const std::uint16_t code = b->codes[0];
  if (isLatinLikeCode(code)) return true;
  return latinShapedCode(code) && (hasLatinCandidate(b) || latinLetterBeside(b, head));
}

// A Latin letter, a digit or a code the classifier reads them as.
bool latinOrShaped(const Recg* b, const Recg* head) {
  return b != head && (isLatinOrDigit(b->codes[0]) || isLatinMisreadCode(b->codes[0]) || latinShapedCode(b->codes[0]));
}

// `n` is latinOrShaped, or an underscore with `beyond` (the box past it)
// latinOrShaped: an underscore joins the letters of one word ("dh_make").
bool latinOrShapedAcrossUnderscore(const Recg* n, const Recg* beyond, const Recg* head) {
  return latinOrShaped(n, head) || (n != head && n->codes[0] == sj::kLowLine && latinOrShaped(beyond, head));
}

// Heavy print runs two or three Latin letters together into one box that
// the Japanese classifier reads as a kanji (叩 for "om", 豼 for "at"): a
// letter-shaped kanji read above the Japanese base distance beside a Latin
// letter, a digit or one of their misreadings (an underscore between them
// too) is read again as part of a Latin run.
bool touchingLatinLetters(const Recg* b, const Recg* head, const TextLine* line) {
  return firstDistance(b) > kJapaneseBase && isLetterShapedKanji(line, b) &&
         (latinOrShapedAcrossUnderscore(b->prev, b->prev->prev, head) ||
          latinOrShapedAcrossUnderscore(b->next, b->next->next, head));
}

// The height band of the small Latin letters (a, e, o, n) in heavy print,
// as a share of the line's character height (percent): below it stand
// dots, hyphens and underscores, above it the line's kana and kanji.
constexpr int kSmallLetterLowPercent = 45;
constexpr int kSmallLetterHighPercent = 75;
// The width below which a box between Latin letters is shaped like a
// narrow letter (i, l, t, f) rather than like a character of the line
// (percent of its character width).
constexpr int kNarrowLetterPercent = 40;
constexpr std::uint16_t kColon = 0x8146;  // ：

bool smallLetterHigh(const Recg* b, const TextLine* line) {
  const int h = 100 * height(b);
  return h >= kSmallLetterLowPercent * line->stdHeight && h < kSmallLetterHighPercent * line->stdHeight;
}

bool besideWithinReach(const Recg* a, const Recg* b, const TextLine* line) {
  return b->x1 - a->x2 - 1 <= line->stdWidth / 2;
}

// A box of the small letters' height read as anything but a Latin letter,
// a digit or a colon: heavy print fills the counters of e, a and o, and the
// classifier reads them as kana, signs or kanji (あ, ⇔, 毳 for the e of
// "debian") at distances no worse than its Japanese boxes.
bool readAsNoLetter(const Recg* b) { return !isLatinOrDigit(b->codes[0]) && b->codes[0] != kColon; }

bool swollenSmallLetter(const Recg* b, const TextLine* line) { return readAsNoLetter(b) && smallLetterHigh(b, line); }

// A swollen small letter with a Latin letter close on one side and on the
// other one too, or a second swollen small letter and then one: a word
// whose every box may read well enough to start no run.
bool swollenLetterInWordH(const Recg* b, const Recg* head, const TextLine* line) {
  if (!swollenSmallLetter(b, line) || !latinLetter(b->prev, head) || !besideWithinReach(b->prev, b, line))
    return false;
  const Recg* n = b->next;
  if (n == head || !besideWithinReach(b, n, line)) return false;
  if (latinLetter(n, head)) return true;
  return swollenSmallLetter(n, line) && latinLetter(n->next, head) && besideWithinReach(n, n->next, line);
}

// The widest gap between the two halves of a letter that light print cut
// apart, as a share of the line's character width (percent).
constexpr int kSplitLetterGapPercent = 20;
// The widest the two halves together may be: a letter, narrower than the
// line's characters (percent of its character width).
constexpr int kSplitLetterWidthPercent = 85;

// How far the parenthesis half of a cut letter may reach past its stem
// half, above or below: a line's character height over this.
constexpr int kSplitLetterBaseReach = 12;

bool isParen(const Recg* b) { return b->codes[0] == kOpenParen || b->codes[0] == kCloseParen; }

// Whether `left` and `right`, side by side, are the halves of one letter
// that light print cut apart where its thin horizontal strokes were: a
// stem and a bowl read as parentheses (the D of "Debian" as ｌ） or 亅）,
// its b as １）, the d of "dpkg" as （ｌ, an o as （）). At least one
// reads as a parenthesis, both are letter-high, and together they are no
// wider than a letter.
bool splitLetterHalves(const Recg* left, const Recg* right, const Recg* head, const TextLine* line) {
  if (left == head || right == head) return false;
  const bool leftParen = isParen(left);
  const bool rightParen = isParen(right);
  if (!leftParen && !rightParen) return false;
  // A parenthesis printed as one stands taller than the letter beside it
  // (it reaches below the base line) and a pair of them taller than small
  // letters: "(1)", "gentoo)" and "()" are no halves of a letter.
  if (leftParen && rightParen) {
    if (100 * std::max(height(left), height(right)) >= kSmallLetterHighPercent * line->stdHeight) return false;
  } else {
    // The other half is a stem: narrow, and reaching as high as the bowl
    // and as low (the stem of D, the ascender of b and d).
    const Recg* paren = leftParen ? left : right;
    const Recg* other = leftParen ? right : left;
    const int reach = line->stdHeight / kSplitLetterBaseReach;
    if (paren->y2 > other->y2 + reach || other->y1 > paren->y1 + reach ||
        100 * width(other) >= kNarrowLetterPercent * line->stdWidth)
      return false;
  }
  const bool narrow = 100 * (right->x2 - left->x1 + 1) < kSplitLetterWidthPercent * line->stdWidth;
  const bool letterHigh = 100 * height(left) >= kSmallLetterLowPercent * line->stdHeight &&
                          100 * height(right) >= kSmallLetterLowPercent * line->stdHeight;
  return narrow && letterHigh && 100 * (right->x1 - left->x2 - 1) <= kSplitLetterGapPercent * line->stdWidth;
}

// A half of a letter cut in two (splitLetterHalves) with its other half
// beside it.
bool halfOfSplitLetter(const Recg* p, const Recg* head, const TextLine* line) {
  return splitLetterHalves(p->prev, p, head, line) || splitLetterHalves(p, p->next, head, line);
}

// A half of a cut letter with a Latin letter close beside the letter (not
// its other half): a word's letter that the Japanese classifier read as two
// well-read pieces, which no other box of the word may start a run for.
bool splitLetterInWordH(const Recg* b, const Recg* head, const TextLine* line) {
  const auto letterBeside = [&](const Recg* left, const Recg* right) {
    return splitLetterHalves(left, right, head, line) &&
           ((latinLetter(right->next, head) && besideWithinReach(right, right->next, line)) ||
            (latinLetter(left->prev, head) && besideWithinReach(left->prev, left, line)));
  };
  return letterBeside(b->prev, b) || letterBeside(b, b->next);
}

// A kana, a kanji or a misreading of Latin letters (a unit sign, a Greek
// or Cyrillic letter, a Roman numeral) read worse than the Japanese base,
// in a line of at most three boxes with no other kana or kanji. A short
// table cell may hold a fragment of a Latin word or of a number ("it",
// "4]:", "apt-"), whose letters the Japanese segmentation joins into one
// box; no Latin letter beside it may be read as one, so no neighbour starts
// a run over it, and the line's mean distance is mostly its own, so the
// threshold rises with it. A mark or stop read poorly is no word.
bool japaneseLetter(std::uint16_t code) { return isKanjiCode(code) || isKanaCode(code); }

bool poorLetterOfShortLineWithoutJapanese(const Recg* b, const Recg* head) {
  const std::uint16_t code = b->codes[0];
  if (!(japaneseLetter(code) || isLatinMisreadCode(code)) || firstDistance(b) <= kJapaneseBase) return false;
  int boxes = 0;
  for (const Recg* o = head->next; o != head; o = o->next) {
    if (++boxes > 3 || (o != b && japaneseLetter(o->codes[0]))) return false;
  }
  return true;
}

// The circled numbers ① .. ⑳.
constexpr std::uint16_t kCircledOne = 0x8740;
constexpr std::uint16_t kCircledTwenty = 0x8753;

// A circled number read worse than the Japanese base: two digits or a pair
// of brackets set close together ("10", "13", "()") run into one box that
// the Japanese classifier reads as the circled number nearest its shape.
// Nothing beside it need be Latin (a table cell cut before "10行目"), so no
// other box starts a run over it; a circled number printed as one reads
// well.
bool poorCircledNumber(const Recg* b) {
  return codeIn(b->codes[0], kCircledOne, kCircledTwenty) && firstDistance(b) > kJapaneseBase;
}

// A box read worse than the Japanese base at either end of a line, shaped
// like Latin letters run together: a letter-shaped kanji, or a Greek or
// Cyrillic letter, a Roman numeral or a unit sign. A table cell cut before
// or after the letters of a word ("up" before に設定, read 丱) has no Latin
// letter beside them that would start a run over them.
bool poorLettersAtLineEnd(const Recg* b, const Recg* head, const TextLine* line) {
  if (firstDistance(b) <= kJapaneseBase || (b->prev != head && b->next != head)) return false;
  return isLetterShapedKanji(line, b) || isLatinMisreadCode(b->codes[0]);
}

// The signs heavy print turns Latin letters into when their counters close
// or two of them run together: ● ■ ◎ for an e or an o, ∝ for "es", ∽ for
// "co", ∞ for "oo", ≡ ∋ ∈ ∪ ∨. None of them stands beside a Latin letter
// in Japanese text. They start a run but do not widen one: a run widened
// over them reaches across the words beside them, and is refused whole.
// ∥ is left out: a swollen slash reads so, between the words of a path.
constexpr std::initializer_list<std::uint16_t> kSwollenLetterSigns = {
    0x819C, 0x81A1, 0x819D, 0x81E5, 0x81E4, 0x8187, 0x81DF, 0x81B9, 0x81B8, 0x81BE, 0x81C9};

bool swollenLetterSign(const Recg* b, const Recg* head) {
  return b != head && codeOneOf(b->codes[0], kSwollenLetterSigns);
}

// A swollen-letter sign close beside a Latin letter or one of its
// misreadings.
bool swollenLetterSignInWordH(const Recg* b, const Recg* head, const TextLine* line) {
  if (!swollenLetterSign(b, head)) return false;
  return (latinOrMisread(b->prev, head) && besideWithinReach(b->prev, b, line)) ||
         (latinOrMisread(b->next, head) && besideWithinReach(b, b->next, line));
}

// A kanji between two Latin letters: a ligature of serif print (fi, ffi,
// fl) that the Japanese classifier reads as one kanji (谺 in "Make谺e" for
// "Makefile"), the letters beside it often in Greek or Cyrillic. Japanese
// text sets no kanji inside a Latin word.
bool kanjiInsideLatinWord(const Recg* p, const Recg* head) {
  return isKanjiCode(p->codes[0]) && latinOrMisread(p->prev, head) && latinOrMisread(p->next, head);
}

// Whether a run starts on `b`; with `swollen`, on a swollen small letter
// in a word too.
bool startsRunH(const Recg* b, const Recg* head, const TextLine* line, int t, int t13, bool swollen) {
  const std::uint16_t code = b->codes[0];
  if (latinLikeInRun(b, head) && firstDistance(b) > t) return true;
  // Heavy print reads a whole line poorly and lifts its threshold over the
  // Japanese base; a Latin letter read worse than the base starts a run
  // there all the same (the D of "Debian" read at 920 on a line at 1,156).
  if (swollen && latinLikeInRun(b, head) && firstDistance(b) > kJapaneseBase) return true;
  if (swollen && swollenLetterInWordH(b, head, line)) return true;
  if (swollen && swollenLetterSignInWordH(b, head, line)) return true;
  if (touchingLatinLetters(b, head, line)) return true;
  if (kanjiInsideLatinWord(b, head)) return true;
  if (poorLetterOfShortLineWithoutJapanese(b, head)) return true;
  if (poorCircledNumber(b)) return true;
  if (poorLettersAtLineEnd(b, head, line)) return true;
  if (splitLetterInWordH(b, head, line)) return true;
  if (firstDistance(b) >= t13) return true;
  // A Greek or Cyrillic letter or a Roman numeral beside a Latin letter is
  // a Latin word read in two scripts, however good its distances.
  if (latinShapedCode(code) && latinLetterBeside(b, head)) return true;
  // So is a unit sign beside a Latin letter or one of its misreadings: the
  // Latin letters of heavy print run together into ㎞ or ㎝.
  if (isLatinUnitSign(code) && latinOrMisreadBeside(b, head)) return true;
  return isSpecialSymbolCode(code) && latinOrDigit(b->prev, head) && latinOrDigit(b->next, head);
}

// A kanji box no taller than the small Latin letters of the line: however
// well read, the letters of one word that ran together.
bool letterHighKanji(const Recg* b, const TextLine* line) {
  return isKanjiCode(b->codes[0]) && 100 * height(b) < kLetterHighPercent * line->stdHeight;
}

// The height below which a box is shaped like Latin letters rather than
// like a character of the line (percent of its character height).
constexpr int kLetterShapedHeightPercent = 88;

// A box read worse than the Japanese base and lower than the line's
// characters, with a Latin letter, a digit or a misreading of Latin letters
// on its far side from the run: a letter of the same word that heavy print
// swelled into a kana or a sign (ゅ for the e of "test", ⇔ for the e of
// "debian", め for the "eb" before ㎞). Left out, it cuts the word, and the
// English recogniser reads the pieces apart or not at all.
bool misreadBetweenLetters(const Recg* p, const Recg* beyond, const Recg* head, const TextLine* line) {
  return firstDistance(p) > kJapaneseBase && 100 * height(p) < kLetterShapedHeightPercent * line->stdHeight &&
         (latinOrDigit(beyond, head) || latinOrMisread(beyond, head));
}

// A box shaped like a letter of a word: a swollen small letter, or one
// as high or higher, narrower than the line's characters (┠ for an i).
// Dots, hyphens and underscores between letters are no letters.
bool letterShaped(const Recg* p, const TextLine* line) {
  if (swollenSmallLetter(p, line)) return true;
  return readAsNoLetter(p) && 100 * height(p) >= kSmallLetterLowPercent * line->stdHeight &&
         100 * width(p) < kNarrowLetterPercent * line->stdWidth;
}

// A letter-shaped box between the run and a Latin letter or a misreading
// of Latin letters (`beyond`: ┌ ㎝ for the "ian" of "Debian"), or between
// the run and a second letter-shaped box with a Latin letter past it
// (┠ 毳 ｎ for the "ian" of "debian").
bool letterShapedBetweenLetters(const Recg* p, const Recg* beyond, const Recg* head, const TextLine* line) {
  if (!letterShaped(p, line) || beyond == head) return false;
  if (latinOrMisread(beyond, head)) return true;
  const Recg* past = beyond == p->next ? beyond->next : beyond->prev;
  return letterShaped(beyond, line) && latinLetter(past, head);
}

// A box beside a run joins it when it reads as Latin, reads poorly, is a
// kanji of touching letters, one no taller than small letters or one
// between two Latin letters, or a misread or letter-shaped box between the run and a Latin letter
// (`beyond`, the box past it). While the run may widen over swollen
// letters, any Greek or Cyrillic letter, Roman numeral or unit sign joins
// too: heavy print runs the letters of a word together into them (ф for
// "dp" beside ㎏ for "kg"), and no Latin letter need be offered for them.
bool extendsRunH(const Recg* p, const Recg* beyond, const Recg* head, const TextLine* line, int t, bool swollen) {
  return latinLikeInRun(p, head) || firstDistance(p) >= t || touchingLatinLetters(p, head, line) ||
         letterHighKanji(p, line) || halfOfSplitLetter(p, head, line) || kanjiInsideLatinWord(p, head) ||
         (swollen && (isLatinMisreadCode(p->codes[0]) || misreadBetweenLetters(p, beyond, head, line) ||
                      letterShapedBetweenLetters(p, beyond, head, line)));
}

// The brackets （ ） 〔 〕 ［ ］ ｛ ｝ 〈 〉 《 》 「 」 『 』 【 】.
constexpr std::uint16_t kFirstBracket = 0x8169;
constexpr std::uint16_t kLastBracket = 0x817A;

// A swollen small letter read as a small kana or a sign, no bracket.
// Full-size kana and kanji are no tail: a short kana of the line (に, コ)
// often follows a Latin word.
bool tailLetterShaped(const Recg* b, const TextLine* line) {
  const std::uint16_t code = b->codes[0];
  if (!swollenSmallLetter(b, line) || codeIn(code, kFirstBracket, kLastBracket)) return false;
  return !isJapaneseCode(code) || isSmallKanaCode(code);
}

// A tail-shaped letter (above) right after the run's last box, where that
// box is a Latin letter or a misreading of one, or is itself such a letter
// after one: the tail of a word that heavy print swelled into small kana or
// signs before the Japanese text goes on (ョョ or ‐ for the "an" of
// "Debian", read at distances no worse than the line's own). No Latin
// letter lies beyond it, so the rules above leave it out, and the English
// recogniser then reads the word cut short.
bool swollenWordTailH(const Recg* q, const Recg* runEnd, const Recg* head, const TextLine* line) {
  if (!tailLetterShaped(q, line)) return false;
  if (latinOrMisread(runEnd, head)) return true;
  const Recg* before = runEnd->prev;
  return tailLetterShaped(runEnd, line) && latinOrMisread(before, head) && besideWithinReach(before, runEnd, line);
}

// The first box of starter..runEnd that starts a run without swollen
// letters; null when none does.
Recg* firstPlainStarterH(Recg* starter, const Recg* runEnd, const Recg* head, const TextLine* line, int t, int t13) {
  for (Recg* b = starter;; b = b->next) {
    if (startsRunH(b, head, line, t, t13, false)) return b;
    if (b == runEnd) return nullptr;
  }
}

Run findRunH(Recg* b, Recg* head, const TextLine* line, int t, int leftLimit, const Recg* lastRunEnd, bool swollen) {
  const int reach = line->stdWidth / 2;
  Recg* start = b;
  for (Recg* p = start->prev; p != head && p->segKind != kSegExcluded && p != lastRunEnd &&
                              start->x1 - p->x2 - 1 <= reach && p->x1 >= leftLimit &&
                              extendsRunH(p, p->prev, head, line, t, swollen);
       p = start->prev)
    start = p;
  Recg* end = b;
  Recg* beforeTail = nullptr;
  for (Recg* q = end->next; q != head && q->segKind != kSegExcluded && q->x1 - end->x2 - 1 <= reach;
       q = end->next) {
    // Past a word's tail only the rest of the tail joins.
    if (beforeTail == nullptr && extendsRunH(q, q->next, head, line, t, swollen)) {
      end = q;
    } else if (swollen && swollenWordTailH(q, end, head, line)) {
      if (beforeTail == nullptr) beforeTail = end;
      end = q;
    } else {
      break;
    }
  }
  return {start, end, countOf(start, end), unionOf(start, end), beforeTail};
}

// The run without the word's tail that closes it; the run itself when it
// has none.
Run withoutTail(const Run& run) {
  if (run.beforeTail == nullptr) return run;
  return {run.start, run.beforeTail, countOf(run.start, run.beforeTail), unionOf(run.start, run.beforeTail)};
}

bool dropRunH(const Run& run, const TextLine* line, const Recg* head) {
  if (run.count != 1) return false;
  const Recg* b = run.start;
  if (3 * width(b) < height(b) && 3 * width(b) < line->stdWidth) return true;
  const bool bracket = b->codes[0] == kOpenBracket || b->codes[0] == kOpenDoubleBracket;
  const bool latinBeside = (b->prev != head && isLatinCode(b->prev->codes[0])) ||
                           (b->next != head && isLatinCode(b->next->codes[0]));
  return bracket && !latinBeside && b->y1 < line->y1 + (line->y2 - line->y1) / 4;
}

bool lineHasLatinOrDigit(const Recg* head, bool rotatedOnly) {
  for (const Recg* b = head->next; b != head; b = b->next)
    if (isLatinOrDigit(b->codes[0]) && (!rotatedOnly || b->workMark == kReadRotated)) return true;
  return false;
}

// ---- Vertical lines

bool rightQuarter(const Recg* b, const TextLine* line) { return b->x2 >= line->x2 - (line->x2 - line->x1) / 4; }

// 「, and 『 in the right quarter of the line, take part in a run only when
// the line ends after them or a badly read rotated misread follows.
bool openingBracketV(const Recg* b, const TextLine* line) {
  return b->codes[0] == kOpenBracket || (b->codes[0] == kOpenDoubleBracket && rightQuarter(b, line));
}

bool bracketMayJoinV(const Recg* b, const Recg* head, int t) {
  const Recg* n = b->next;
  return n == head || (isRotatedMisread(n->codes[0]) && firstDistance(n) >= t);
}

bool startsRunV(const Recg* b, const Recg* head, const TextLine* line, int t, int t13) {
  const bool start = firstDistance(b) > t || firstDistance(b) >= t13 || isRotatedMisread(b->codes[0]);
  if (start && openingBracketV(b, line)) return bracketMayJoinV(b, head, t);
  return start;
}

Run findRunV(Recg* b, Recg* head, const TextLine* line, int t, int upperLimit) {
  const bool misread = isRotatedMisread(b->codes[0]);
  Recg* start = b;
  for (Recg* p = start->prev; p != head && p->y1 >= upperLimit && !isRotatedMisread(p->codes[0]) &&
                              (isKanjiCode(p->codes[0]) || firstDistance(p) >= t || misread);
       p = start->prev)
    start = p;
  Recg* end = b;
  for (Recg* q = end->next; q != head && (firstDistance(q) >= t || isRotatedMisread(q->codes[0])) &&
                            (!openingBracketV(q, line) || bracketMayJoinV(q, head, t));
       q = end->next)
    end = q;
  Run run{start, end, countOf(start, end), unionOf(start, end)};
  // Boxes beside the run that lie inside its rectangle join it.
  auto inside = [&run](const Recg* x) {
    return x->x1 >= run.rect.x1 && x->x2 <= run.rect.x2 && x->y1 >= run.rect.y1 && x->y2 <= run.rect.y2;
  };
  while (run.start->prev != head && inside(run.start->prev)) run.start = run.start->prev, ++run.count;
  while (run.end->next != head && inside(run.end->next)) run.end = run.end->next, ++run.count;
  return run;
}

bool dropRunV(const Run& run, const TextLine* line) {
  if (run.count != 1) return false;
  const Recg* b = run.start;
  return 3 * height(b) < width(b) && 3 * height(b) < line->stdHeight;
}

// A run that starts on a rotated misread reaches up over every box back to
// the last misread, so in ordinary Japanese columns (の, し, ー, 。 are
// misreads) it covers whole stretches of well-read text. The comparison
// weighs only what a run box's distance has above the Japanese base
// (distanceExcess 'J'): against a run without any such excess the reading
// can win only by boxes read at a distance free of excess too, which the
// English recogniser gives turned Japanese characters as chance letters.
// Turned Latin letters seldom match a Japanese character that closely, so
// a run over a turned word holds a box with excess; a run without one is
// not read.
bool readsWellAsJapaneseV(const Run& run) { return distanceExcess(run.start, run.end, 'J') == 0; }

// A run of vertical Japanese text reaches far up over the kanji above its
// misread (above), so a run ten character widths long or more stands over
// a stretch of Japanese text rather than over a turned word, which seldom
// runs that long. Such runs are not read: their readings cost the most
// (Tesseract's work grows with the picture's length) and were refused but
// for one in three hundred on the development and check pages, where
// reading none of them left every page's text as before or better.
constexpr int kLongRunWidths = 10;

bool longRunV(const Run& run, const TextLine* line) {
  return run.rect.y2 - run.rect.y1 + 1 >= kLongRunWidths * std::max(1, static_cast<int>(line->stdWidth));
}

// A turned word's letters read poorly as Japanese one and all, so a run
// over one carries excess over the Japanese base along its whole length.
// A run that reaches more than two character widths while its excess comes
// to under kExcessPerWidth for each width past the second stands over
// Japanese text read well but for a box or two (a misread reaching up over
// the kana and kanji above it). Such runs are not read: over the vertical
// pages of the development and check sets they were a third of the runs
// read (2,713 of 7,897) and were taken but for 59, and over pages printed
// with turned Latin words 5 of 307, leaving every set's text as good or
// better.
constexpr int kExcessPerWidth = 100;
constexpr int kWidthsWithoutExcess = 2;

bool thinExcessForLengthV(const Run& run, const TextLine* line) {
  const int widthPx = std::max(1, static_cast<int>(line->stdWidth));
  const int lengthPx = run.rect.y2 - run.rect.y1 + 1;
  const auto excess = static_cast<long>(distanceExcess(run.start, run.end, 'J'));
  return excess * widthPx < static_cast<long>(kExcessPerWidth) * (lengthPx - kWidthsWithoutExcess * widthPx);
}

bool leftAlone(const Fld* field, const Recg* head, bool vertical) {
  if (recogSettings().mixedGrade != 1 || field->attr.european != 0) return false;
  return !lineHasLatinOrDigit(head, vertical);
}

// After the runs are read: the strokes of l and I read as bar signs, the
// case of the Latin letters the classifiers see alike in both cases, the
// underscores the boxes lost and the square brackets around numbers, from
// the line's ink, and the e of heavy print read as a blob.
void settleLatinWordsH(TextLine* line) {
  const BitPicture page = BitPicture::fullRows(lineDriverPageImage());
  Recg* head = line->chosen;
  const LatinHeights heights = latinHeights(page, line, head);
  (void)readBarsAsLettersH(page, line, head, heights);
  (void)decideLatinCaseH(page, line, head, heights);
  const int unit = heights.xHeight > 0 ? heights.xHeight : heights.capitalHeight * 7 / 10;
  (void)restoreUnderscoresH(page, line, head, unit);
  (void)readBracketedNumbersH(page, line, head);
  (void)readClosedLetters(lineDriverPageImage(), line, head);
}

// The underscores a vertical line's Latin words lost, from its ink, and
// the e of heavy print read as a blob.
void settleLatinWordsV(TextLine* line) {
  const CPICT_INFO page = lineDriverPageImage();
  (void)restoreUnderscoresV(BitPicture::fullRows(page), line, line->chosen);
  (void)readClosedLetters(page, line, line->chosen);
}

// The fewest kana and kanji a line needs for its own reading level to
// count.
constexpr int kLineLevelBoxes = 6;

// The median distance of the kana and kanji of a line's chosen list; 0 when
// it has too few of them.
int lineJapaneseLevel(const Recg* head) {
  std::vector<int> d;
  for (const Recg* b = head->next; b != head; b = b->next)
    if (japaneseLetter(b->codes[0])) d.push_back(firstDistance(b));
  if (static_cast<int>(d.size()) < kLineLevelBoxes) return 0;
  auto mid = d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2);
  std::nth_element(d.begin(), mid, d.end());
  return *mid;
}

// The threshold of a horizontal line's runs: no lower than the line's own
// level of reading its kana and kanji. Speckled print reads every one of
// them poorly (1,300 and worse against a good distance of 1,100), and a
// fixed threshold there starts and widens runs over Japanese words.
int runThresholdH(const TextLine* line, std::int16_t japaneseMean) {
  return std::max<int>(runThreshold(line, japaneseMean), lineJapaneseLevel(line->chosen));
}

}  // namespace

std::int16_t recogEnglishRunsH(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t japaneseMean) {
  Recg* head = line->chosen;
  if (head == nullptr || head->next == head || leftAlone(field, head, false)) return kPassDone;
  const int t = runThresholdH(line, japaneseMean), t13 = t * 13 / 10;
  int leftLimit = line->x1;
  const Recg* lastRunEnd = nullptr;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (b->x1 < leftLimit || !startsRunH(b, head, line, t, t13, true)) continue;
    const int runLeftLimit = leftLimit;
    const Recg* const runLastEnd = lastRunEnd;
    const Run run = findRunH(b, head, line, t, leftLimit, lastRunEnd, true);
    if (dropRunH(run, line, head)) continue;
    leftLimit = run.rect.x2;
    lastRunEnd = run.end;
    // A single box much wider than high and lower than the line's letters
    // (a rule or a dash) is not read again.
    const Recg* s = run.start;
    if (run.count == 1 && width(s) > 4 * height(s) && 4 * height(s) < line->stdHeight) {
      b = run.end;
      continue;
    }
    Recg* const starter = b;
    b = rereadRun(field, line, image, run, false, static_cast<std::int16_t>(t));
    // A run closed by a word's tail whose reading was refused is read
    // again without the tail: the swollen letters may be kana after all,
    // or the recogniser may read them worse than the word before them.
    // (A run that took its reading is freed: its boxes are not looked at.)
    const bool refusedWithTail = b == run.end && run.beforeTail != nullptr;
    const Run cut = refusedWithTail ? withoutTail(run) : run;
    const bool cutRead = refusedWithTail && !dropRunH(cut, line, head);
    if (cutRead) {
      b = rereadRun(field, line, image, cut, false, static_cast<std::int16_t>(t));
      if (b != cut.end) {
        if (b == nullptr) break;
        lastRunEnd = b;
        continue;
      }
      b = run.end;
    }
    // A run widened over swollen letters whose reading was refused is read
    // again without them, as it stood before: from its first box that
    // starts a run without them, and its own reading may still win.
    Recg* narrowStarter = nullptr;
    if (b == run.end) narrowStarter = firstPlainStarterH(starter, run.end, head, line, t, t13);
    if (narrowStarter != nullptr) {
      const Run narrow = findRunH(narrowStarter, head, line, t, runLeftLimit, runLastEnd, false);
      const bool readAlready = cutRead && narrow.start == cut.start && narrow.end == cut.end;
      if ((narrow.start != run.start || narrow.end != run.end) && !readAlready && !dropRunH(narrow, line, head)) {
        b = rereadRun(field, line, image, narrow, false, static_cast<std::int16_t>(t));
        // Where the narrow run takes its reading, the wide run's boxes past
        // it may start a run of their own (с ｏ taken, ㎡ ［ № read apart).
        if (b == narrow.end) {
          b = run.end;
        } else if (b != nullptr) {
          leftLimit = narrow.rect.x2;
        }
      }
    }
    if (b == nullptr) break;
    lastRunEnd = b;
  }
  settleLatinWordsH(line);
  return kPassDone;
}

std::int16_t recogEnglishRunsV(Fld* field, TextLine* line, const CPICT_INFO* image, std::int16_t japaneseMean) {
  Recg* head = line->chosen;
  if (head == nullptr || head->next == head || leftAlone(field, head, true)) return kPassDone;
  const int t = runThreshold(line, japaneseMean), t13 = t * 13 / 10;
  int upperLimit = line->y1;
  for (Recg* b = head->next; b != head; b = b->next) {
    if (b->y1 < upperLimit || !startsRunV(b, head, line, t, t13)) continue;
    const Run run = findRunV(b, head, line, t, upperLimit);
    if (dropRunV(run, line)) continue;
    upperLimit = run.rect.y2;
    // A single box much narrower than high and than the line's letters is
    // not read again, nor a run of boxes read well as Japanese, for its
    // length or as a whole.
    const Recg* s = run.start;
    if ((run.count == 1 && 4 * width(s) < height(s) && 4 * width(s) < line->stdWidth) || readsWellAsJapaneseV(run) ||
        longRunV(run, line) || thinExcessForLengthV(run, line)) {
      b = run.end;
      continue;
    }
    b = rereadRun(field, line, image, run, true, static_cast<std::int16_t>(t));
    if (b == nullptr) return kPassDone;
  }
  settleLatinWordsV(line);
  return kPassDone;
}

}  // namespace quvel::kestrun
