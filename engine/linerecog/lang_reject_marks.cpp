#include "engine/linerecog/lang_reject_marks.h"

#include "records/circular_list.h"

namespace dorvane {

namespace {

constexpr std::uint16_t kFullWidthSpace = 0x8140;
// Bigram rule: a rare pair next to a pair seen more than this often.
constexpr std::int32_t kBigramRare = 10;

bool isMarked(const Recg& box) { return (box.confidence[0] & kUnlikelyCharMark) != 0; }
void mark(Recg& box) { box.confidence[0] |= kUnlikelyCharMark; }

// The trigram group of class `cls`, or -1.
int groupOfClass(int cls) {
  for (int k = 0; k < kLangRejectGroups; ++k)
    if (kLangRejectGroupClass[k] == cls) return k;
  return -1;
}

// The counts of one examined window, by dictionary index.
class WindowCounts {
 public:
  explicit WindowCounts(const LangRejectTables& t) : t_(t) {}

  std::int32_t bigram(int first, int second) const {
    return t_.bigram[static_cast<std::size_t>(first) * static_cast<std::size_t>(t_.columns) +
                     static_cast<std::size_t>(second)];
  }
  std::int32_t frequency(const Recg& box) const { return t_.frequency[box.codes[0]]; }
  int classOf(int index) const { return t_.classOf[index]; }

  // Trigram count of table `table` (0 = T1 .. 2 = T3) of group k, the three
  // indices mapped into the group's class.
  std::int32_t trigram(int k, int table, int a, int b, int c) const {
    const std::size_t d = static_cast<std::size_t>(t_.trigramSide(k));
    return t_.trigrams[k][table][(mapped(k, a) * d + mapped(k, b)) * d + mapped(k, c)];
  }
  bool belowMaximum(int k, int table, int a, int b, int c) const {
    return trigram(k, table, a, b, c) < kLangRejectTrigramMaximum[k];
  }

 private:
  // An index of the group's class maps to its place in the class, any
  // other to the class size plus its own class.
  std::size_t mapped(int k, int index) const {
    const LangRejectClassRange& r = t_.classes[kLangRejectGroupClass[k]];
    const int cls = t_.classOf[index];
    return static_cast<std::size_t>(cls == kLangRejectGroupClass[k] ? index - r.first : r.last - r.first + 1 + cls);
  }

  const LangRejectTables& t_;
};

constexpr int kT1 = 0, kT2 = 1, kT3 = 2;

// The test of the window's first character x, with v and w the two
// characters before it (null in the first two windows).
bool firstIsUnlikely(const LangRejectTables& t, const WindowCounts& n, int ix, int iy, int iz, const Recg* v,
                     const Recg* w) {
  if (n.bigram(ix, iy) < kBigramRare && n.bigram(iy, iz) > kBigramRare) return true;
  const int k = groupOfClass(n.classOf(ix));
  if (k < 0) return false;
  if (n.belowMaximum(k, kT3, ix, iy, iz) && n.bigram(iy, iz) > kLangRejectBigramMinimum) return true;
  if (v == nullptr || w == nullptr) return false;
  const int iv = langRejectIndex(t, *v), iw = langRejectIndex(t, *w);
  if (iv < 0 || iw < 0) return false;
  return n.belowMaximum(k, kT2, iv, ix, iy) && n.bigram(iw, iv) > kLangRejectBigramMinimum &&
         n.bigram(iy, iz) > kLangRejectBigramMinimum;
}

// The test of the window's last character z.
bool lastIsUnlikely(const WindowCounts& n, int ix, int iy, int iz) {
  if (n.bigram(iy, iz) < kBigramRare && n.bigram(ix, iy) > kBigramRare) return true;
  const int k = groupOfClass(n.classOf(iz));
  return k >= 0 && n.belowMaximum(k, kT1, ix, iy, iz) && n.bigram(ix, iy) > kLangRejectBigramMinimum;
}

}  // namespace

int langRejectIndex(const LangRejectTables& tables, const Recg& box) {
  if (box.candidateCount <= 0 || box.codes[0] == kFullWidthSpace) return -1;
  const std::uint16_t index = tables.codeIndex[box.codes[0]];
  return index == kLangRejectNoIndex ? -1 : index;
}

void markUnlikelyInList(const LangRejectTables& tables, Recg* chosen) {
  if (chosen == nullptr || listCount(chosen) < 3) return;
  const WindowCounts counts(tables);
  Recg* w = nullptr;
  Recg* v = nullptr;
  for (Recg* x = chosen->next; x->next != chosen && x->next->next != chosen; w = v, v = x, x = x->next) {
    Recg* y = x->next;
    Recg* z = y->next;
    const int ix = langRejectIndex(tables, *x), iy = langRejectIndex(tables, *y), iz = langRejectIndex(tables, *z);
    if (ix < 0 || iy < 0 || iz < 0) continue;
    // From the third window on (w set), a marked x is not tested again.
    const bool laterWindow = w != nullptr;
    if (counts.frequency(*x) >= kLangRejectMinFrequency && !(laterWindow && isMarked(*x)) &&
        firstIsUnlikely(tables, counts, ix, iy, iz, v, w))
      mark(*x);
    if (counts.frequency(*z) >= kLangRejectMinFrequency && lastIsUnlikely(counts, ix, iy, iz)) mark(*z);
  }
}

void markUnlikelyInFld(const LangRejectTables& tables, Fld& field) {
  if (field.lines == nullptr) return;
  for (TextLine* line = field.lines->next; line != field.lines; line = line->next)
    markUnlikelyInList(tables, line->chosen);
}

}  // namespace dorvane
