#include "platform/ostrel/font_classes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/base/median.h"

namespace quvel::ostrel {
namespace {

// Settings chosen on rendered lines of training faces (IPA Mincho and IPA
// Gothic; Noto Serif and Noto Sans CJK JP light, regular, medium and bold;
// 9 to 12 pt at 300 dpi): tools/dictbuild's typeface report prints the
// figures. Medium weights count as regular.
constexpr double kContrastSplit = 1.21;     // a line's stems / bars above this: Mincho
constexpr std::int32_t kMinLineRuns = 8;    // bar and stem crossings, each, for a line to show a contrast
constexpr std::int32_t kMinStrokeRuns = 4;  // the same for one character
constexpr double kStrongMincho = 2.4;       // a character beyond this contrast is Mincho (Gothic: 99.5 % below)
constexpr std::array<double, 2> kBoldShare{0.117, 0.163};  // per class: line width / size above which it is bold
constexpr double kHeavier = 1.4;            // a box this much above its line's median width is bold
constexpr double kLighter = 2.0;            // and this much below it regular

constexpr int kUnknown = -1;

struct BoxWork {
  Recg* box = nullptr;
  CharEvidence evidence;
  int typeface = kUnknown;
  bool bold = false;
};

struct LineWork {
  std::vector<BoxWork> boxes;
  bool inked = false;
  int typeface = kUnknown;  // shown by the line's own strokes
  double width = 0;         // median stroke width
  double widthShare = 0;    // that over the median character size
};

// The class most boxes have; ties and no votes give Mincho.
int majority(const std::array<int, 2>& votes) {
  return votes[kTypefaceGothic] > votes[kTypefaceMincho] ? kTypefaceGothic : kTypefaceMincho;
}

LineWork measureLine(const CPICT_INFO& image, TextLine* line) {
  LineWork work;
  if (line->chosen == nullptr) return work;
  std::vector<double> widths, sizes;
  double barSum = 0, stemSum = 0;
  std::int32_t bars = 0, stems = 0;
  for (Recg* r = line->chosen->next; r != line->chosen; r = r->next) {
    const Rect rect{r->x1, r->y1, r->x2, r->y2};
    BoxWork b;
    b.box = r;
    b.evidence = charEvidence(measureStrokes(image, rect), rect);
    const StrokeMeasure& m = b.evidence.strokes;
    if (b.evidence.inked) {
      widths.push_back(b.evidence.width);
      sizes.push_back(b.evidence.size);
    }
    bars += m.barRuns, barSum += m.barRuns * m.barThickness;
    stems += m.stemRuns, stemSum += m.stemRuns * m.stemThickness;
    work.boxes.push_back(b);
  }
  work.inked = !widths.empty();
  if (!work.inked) return work;
  work.width = upperMedian(widths);
  work.widthShare = work.width / upperMedian(sizes);
  if (bars >= kMinLineRuns && stems >= kMinLineRuns && barSum > 0) {
    work.typeface = (stemSum / stems) / (barSum / bars) > kContrastSplit ? kTypefaceMincho : kTypefaceGothic;
  }
  return work;
}

// The classes and weights of a line's boxes, its class known.
void judgeLine(LineWork& work, int lineClass) {
  const bool lineBold = work.widthShare > kBoldShare[static_cast<std::size_t>(lineClass)];
  for (BoxWork& b : work.boxes) {
    b.typeface = lineClass;
    if (b.evidence.typefaceShown && b.evidence.contrast > kStrongMincho) b.typeface = kTypefaceMincho;
    b.bold = lineBold;
    if (!b.evidence.inked) continue;
    if (b.evidence.width > kHeavier * work.width) b.bold = true;
    if (b.evidence.width * kLighter < work.width) b.bold = false;
  }
}

void writeBox(const BoxWork& b, int lineClass, int fieldClass) {
  b.box->fontClass = static_cast<std::uint8_t>(b.typeface);
  b.box->fontValueA = static_cast<std::uint8_t>(lineClass);
  b.box->fontValueB = static_cast<std::uint8_t>(fieldClass);
  b.box->work[kWeightWorkIndex] = b.bold ? kWeightBold : kWeightRegular;
}

// One field (or table cell): its lines, the field's class from the
// characters of the lines that show one, which also stands in for the lines
// that do not.
void classifyField(const CPICT_INFO& image, Fld& field) {
  if (field.lines == nullptr) return;
  std::vector<LineWork> lines;
  std::array<int, 2> votes{};
  for (TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    lines.push_back(measureLine(image, line));
    const LineWork& work = lines.back();
    if (work.typeface != kUnknown) votes[static_cast<std::size_t>(work.typeface)] += static_cast<int>(work.boxes.size());
  }
  const int fieldClass = majority(votes);
  for (LineWork& work : lines) {
    const int lineClass = work.typeface != kUnknown ? work.typeface : fieldClass;
    judgeLine(work, lineClass);
    for (const BoxWork& b : work.boxes) writeBox(b, lineClass, fieldClass);
  }
}

}  // namespace

CharEvidence charEvidence(const StrokeMeasure& m, const Rect& box) {
  CharEvidence e;
  e.strokes = m;
  e.inked = m.ink > 0;
  if (!e.inked) return e;
  e.width = m.width;
  e.size = std::max(box.x2 - box.x1 + 1, box.y2 - box.y1 + 1);
  e.typefaceShown = m.barRuns >= kMinStrokeRuns && m.stemRuns >= kMinStrokeRuns && m.barThickness > 0;
  if (e.typefaceShown) e.contrast = m.stemThickness / m.barThickness;
  return e;
}

void classifyFieldList(const CPICT_INFO& image, Fld* fields) {
  if (fields == nullptr) return;
  for (Fld* f = fields->next; f != fields; f = f->next) {
    if (f->attr.code == kAreaCodePicture || f->attr.kind == kFldKindPicture) continue;
    if (f->attr.code == kAreaCodeAuto && f->attr.kind == kFldKindTable) {
      if (f->cells == nullptr) continue;
      for (Fld* cell = f->cells->next; cell != f->cells; cell = cell->next) classifyField(image, *cell);
    } else {
      classifyField(image, *f);
    }
  }
}

}  // namespace quvel::ostrel
