// The fold of ruby lines into the line they annotate.

#include "engine/linerecog/ruby_lines.h"

#include <vector>

#include "engine/linerecog/linerecog_results.h"
#include "engine/linerecog/shift_jis_classes.h"
#include "records/circular_list.h"
#include "records/recg_list.h"
#include "records/text_line_list.h"

namespace {

using dorvane::linerecog::kNoMemory;
using dorvane::listLinkAfter;
using dorvane::listUnlink;

constexpr std::int16_t kCodeBoxKind = 30;

// The three markup texts as codes.
struct RubyMarkup {
  std::vector<std::uint16_t> prefix, open, close;
};

RubyMarkup markupOf(const Fld& field) {
  RubyMarkup m;
  const CharKindData* data = field.attr.charKindData;
  if (data == nullptr) return m;
  m.prefix = markupCodes(static_cast<const char*>(data->entries[0]));
  m.open = markupCodes(static_cast<const char*>(data->entries[1]));
  m.close = markupCodes(static_cast<const char*>(data->entries[2]));
  return m;
}

// Coordinates along the line: x in horizontal writing, y in vertical.
struct Axis {
  bool vertical;
  int lo(const Recg& r) const { return vertical ? r.y1 : r.x1; }
  int hi(const Recg& r) const { return vertical ? r.y2 : r.x2; }
};

bool isEnglish(const Fld& f) { return f.attr.european == 1 || (f.attr.european == 0 && f.attr.language == 1); }
bool isRubyLine(const TextLine& l) { return l.lineRole == kLineRoleSmall; }
bool hasBoxes(const Recg* list) { return list != nullptr && list->next != list; }
bool isSpace(const Recg& r) { return r.codes[0] == kRecgNoCode; }

void removeInsertedSpaces(Recg* list) {
  for (Recg* r = list->next; r != list; r = r->next) {
    if (r->codes[0] == kRecgNoCode && r->distances[0] == 0) r = freeRecgBp(r);
  }
}

// Links code boxes for `codes` after `at`, in order; the last one linked
// (at itself when there are none), or null when out of memory.
Recg* insertCodes(Recg* at, const std::vector<std::uint16_t>& codes) {
  for (std::uint16_t code : codes) {
    if (insertCodeBox(at, code) != 1) return nullptr;
    at = at->next;
  }
  return at;
}

// One pair: the ruby line R and the line N after it.
class RubyFold {
 public:
  RubyFold(Recg* ruby, Recg* line, const RubyMarkup& markup, bool vertical)
      : ruby_(ruby), line_(line), markup_(markup), axis_{vertical} {}

  // Moves the ruby groups until none is left or a group's kanji run reaches
  // the line's end; 1, or kNoMemory.
  int run() {
    while (hasBoxes(ruby_)) {
      const int result = moveGroup();
      if (result != 1) return result;
      if (reachedEnd_) break;
    }
    return 1;
  }

 private:
  struct Run {
    Recg* first;
    Recg* last;
  };

  bool entirelyLeftOf(const Recg& box, const Recg& g) const {
    return axis_.hi(box) < axis_.lo(g) && axis_.lo(box) <= axis_.lo(g);
  }
  bool rubyOver(const Recg& kanji) const {
    for (Recg* r = ruby_->next; r != ruby_; r = r->next) {
      if (axis_.lo(*r) <= axis_.hi(kanji) && axis_.hi(*r) >= axis_.lo(kanji)) return true;
    }
    return false;
  }
  Recg* nextNonSpace(Recg* r) const {
    for (r = r->next; r != line_ && isSpace(*r); r = r->next) {
    }
    return r;
  }

  Run kanjiRun(const Recg& g) const {
    Recg* start = nullptr;
    for (Recg* r = line_->next; r != line_ && start == nullptr; r = r->next) {
      if (!isSpace(*r) && isKanjiCode(r->codes[0]) && !entirelyLeftOf(*r, g)) start = r;
    }
    if (start == nullptr) return {line_->prev, line_->prev};
    Recg* last = start;
    for (Recg* r = nextNonSpace(start); r != line_ && isKanjiCode(r->codes[0]) && rubyOver(*r); r = nextNonSpace(r)) {
      last = r;
    }
    return {start, last};
  }

  // The group's ruby boxes, taken out of R in order.
  std::vector<Recg*> takeGroupRuby(const Run& run, bool toEnd) {
    std::vector<Recg*> group;
    Recg* lastInGroup = ruby_->next;
    for (Recg* r = ruby_->next; r != ruby_; r = r->next) {
      if (toEnd || axis_.lo(*r) <= axis_.hi(*run.last)) lastInGroup = r;
    }
    for (Recg* r = ruby_->next;;) {
      Recg* next = r->next;
      listUnlink(r);
      group.push_back(r);
      if (r == lastInGroup) break;
      r = next;
    }
    return group;
  }

  int moveGroup() {
    const Run run = kanjiRun(*ruby_->next);
    const bool toEnd = run.last == line_->prev;
    std::vector<Recg*> group = takeGroupRuby(run, toEnd);
    const int result = insertGroup(run, group);
    reachedEnd_ = toEnd;
    return result;
  }

  // Prefix codes before the kanji run, then open codes, the ruby and close
  // codes after it.
  int insertGroup(const Run& run, std::vector<Recg*>& group) {
    if (insertCodes(run.first->prev, markup_.prefix) == nullptr) return putBack(group);
    Recg* at = insertCodes(run.last, markup_.open);
    if (at == nullptr) return putBack(group);
    for (Recg* r : group) {
      listLinkAfter(at, r);
      at = r;
    }
    group.clear();
    return insertCodes(at, markup_.close) == nullptr ? kNoMemory : 1;
  }

  // A group that could not be placed goes back to the front of R.
  int putBack(std::vector<Recg*>& group) {
    Recg* at = ruby_;
    for (Recg* r : group) {
      listLinkAfter(at, r);
      at = r;
    }
    group.clear();
    return kNoMemory;
  }

  Recg* ruby_;
  Recg* line_;
  const RubyMarkup& markup_;
  Axis axis_;
  bool reachedEnd_ = false;
};

}  // namespace

std::vector<std::uint16_t> markupCodes(const char* text) {
  std::vector<std::uint16_t> codes;
  if (text == nullptr) return codes;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && static_cast<int>(codes.size()) < kRubyMarkupCodes) {
    if ((*p & 0x80) == 0) {
      codes.push_back(*p++);
      continue;
    }
    if (p[1] == 0) break;
    codes.push_back(static_cast<std::uint16_t>(p[0] << 8 | p[1]));
    p += 2;
  }
  return codes;
}

int insertCodeBox(Recg* after, std::uint16_t code) {
  Recg* box = allocRecg();
  if (box == nullptr) return kNoMemory;
  box->segKind = kCodeBoxKind;
  box->codes[0] = code;
  box->candidateCount = 1;
  box->distances[0] = 0;
  listLinkAfter(after, box);
  return 1;
}

int moveRubyIntoLines(Fld* field) {
  if (field == nullptr || field->attr.insertRuby == 0 || isEnglish(*field)) return 1;
  if (numberOfTextLines(field->lines) < 2) return 1;
  const RubyMarkup markup = markupOf(*field);
  const bool vertical = field->attr.direction != 0;
  TextLine* lines = field->lines;
  TextLine* ruby = lines->next;
  while (ruby != lines) {
    TextLine* next = ruby->next;
    if (!isRubyLine(*ruby) || next == lines) {
      ruby = next;
      continue;
    }
    if (isRubyLine(*next)) {
      ruby->lineRole = kLineRoleOrdinary;
      ruby = next;
      continue;
    }
    if (!hasBoxes(ruby->chosen) || !hasBoxes(next->chosen)) {
      ruby = next->next;
      continue;
    }
    removeInsertedSpaces(ruby->chosen);
    if (!hasBoxes(ruby->chosen)) {
      ruby = next->next;
      continue;
    }
    const int result = RubyFold(ruby->chosen, next->chosen, markup, vertical).run();
    if (result != 1) return result;
    (void)freeTextLineBp(ruby);
    ruby = next->next;
  }
  return 1;
}
