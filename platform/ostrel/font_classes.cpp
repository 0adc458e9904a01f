#include "platform/ostrel/font_classes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quvel::ostrel {
namespace {

// Settings chosen on rendered lines of training faces (IPA Mincho and IPA
// Gothic, Noto Serif and Noto Sans CJK JP regular and bold, 9 to 12 pt at
// 300 dpi): tools/dictbuild's typeface report prints the figures.
struct PrintKind {
  LineFont font;
  double contrast;    // median stems / bars of a line
  double widthShare;  // median stroke width / median character size
};
constexpr PrintKind kPrintKinds[] = {
    {{kTypefaceMincho, false}, 1.26, 0.083},
    {{kTypefaceMincho, true}, 1.33, 0.133},
    {{kTypefaceGothic, false}, 1.06, 0.114},
    {{kTypefaceGothic, true}, 1.07, 0.181},
};
constexpr double kContrastSpread = 0.10;    // of log contrast, between lines of one kind
constexpr double kWidthSpread = 0.06;       // of log width share
constexpr std::int32_t kMinStrokeRuns = 4;  // bar and stem crossings, each, to show a contrast
constexpr double kStrongMincho = 2.2;       // a character beyond this contrast is Mincho (Gothic: 99.5 % below)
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
  TextLine* line = nullptr;
  std::vector<BoxWork> boxes;
  bool inked = false;
  LineFont font;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
  return values[mid];
}

// The class most boxes have; ties and no votes give Mincho.
int majority(const std::array<int, 2>& votes) {
  return votes[kTypefaceGothic] > votes[kTypefaceMincho] ? kTypefaceGothic : kTypefaceMincho;
}

LineWork measureLine(const CPICT_INFO& image, TextLine* line) {
  LineWork work;
  work.line = line;
  if (line->chosen == nullptr) return work;
  std::vector<double> contrasts, widths, sizes;
  for (Recg* r = line->chosen->next; r != line->chosen; r = r->next) {
    const Rect rect{r->x1, r->y1, r->x2, r->y2};
    BoxWork b;
    b.box = r;
    b.evidence = charEvidence(measureStrokes(image, rect), rect);
    if (b.evidence.inked) {
      widths.push_back(b.evidence.width);
      sizes.push_back(b.evidence.size);
    }
    if (b.evidence.typefaceShown) contrasts.push_back(b.evidence.contrast);
    work.boxes.push_back(b);
  }
  work.inked = !widths.empty();
  if (!work.inked) return work;
  const double lineWidth = median(std::move(widths));
  work.font = nearestLineFont(!contrasts.empty(), median(std::move(contrasts)), lineWidth / median(std::move(sizes)));
  for (BoxWork& b : work.boxes) {
    b.typeface = work.font.typeface;
    if (b.evidence.typefaceShown && b.evidence.contrast > kStrongMincho) b.typeface = kTypefaceMincho;
    b.bold = work.font.bold;
    if (!b.evidence.inked) continue;
    if (b.evidence.width > kHeavier * lineWidth) b.bold = true;
    if (b.evidence.width * kLighter < lineWidth) b.bold = false;
  }
  return work;
}

void writeBox(const BoxWork& b, int lineClass, int fieldClass) {
  const int own = b.typeface != kUnknown ? b.typeface : fieldClass;
  b.box->fontClass = static_cast<std::uint8_t>(own);
  b.box->fontValueA = static_cast<std::uint8_t>(lineClass);
  b.box->fontValueB = static_cast<std::uint8_t>(fieldClass);
  b.box->work[kWeightWorkIndex] = b.bold ? kWeightBold : kWeightRegular;
}

// One field (or table cell): its lines, then the field's class from all of
// their boxes, which also stands in for lines that show none.
void classifyField(const CPICT_INFO& image, Fld& field) {
  if (field.lines == nullptr) return;
  std::vector<LineWork> lines;
  std::array<int, 2> votes{};
  for (TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    lines.push_back(measureLine(image, line));
    for (const BoxWork& b : lines.back().boxes) {
      if (b.typeface != kUnknown) ++votes[static_cast<std::size_t>(b.typeface)];
    }
  }
  const int fieldClass = majority(votes);
  for (const LineWork& work : lines) {
    const int lineClass = work.inked ? work.font.typeface : fieldClass;
    for (const BoxWork& b : work.boxes) writeBox(b, lineClass, fieldClass);
  }
}

}  // namespace

CharEvidence charEvidence(const StrokeMeasure& m, const Rect& box) {
  CharEvidence e;
  e.inked = m.ink > 0;
  if (!e.inked) return e;
  e.width = m.width;
  e.size = std::max(box.x2 - box.x1 + 1, box.y2 - box.y1 + 1);
  e.typefaceShown = m.barRuns >= kMinStrokeRuns && m.stemRuns >= kMinStrokeRuns && m.barThickness > 0;
  if (e.typefaceShown) e.contrast = m.stemThickness / m.barThickness;
  return e;
}

LineFont nearestLineFont(bool contrastKnown, double contrast, double widthShare) {
  const double logContrast = std::log(std::max(contrast, 1e-3));
  const double logWidth = std::log(std::max(widthShare, 1e-4));
  LineFont best;
  double bestDistance = 0;
  bool first = true;
  for (const PrintKind& kind : kPrintKinds) {
    const double dw = (logWidth - std::log(kind.widthShare)) / kWidthSpread;
    const double dc = contrastKnown ? (logContrast - std::log(kind.contrast)) / kContrastSpread : 0;
    const double distance = dw * dw + dc * dc;
    if (first || distance < bestDistance) best = kind.font, bestDistance = distance, first = false;
  }
  return best;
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
