#pragma once
// What the skew measurement, the paper direction and the line-driven
// binarisation ask of the layout above them: the kind of a rectangle,
// whether a page is dominated by tables, the writing direction of a
// rectangle, a trial layout and the ruled lines of a page. The frame hands
// down the layout's answers for the page it reads
// (engine/layout/pipeline/page_measures.h); tests give their own.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"
#include "records/records.h"

class LayoutMeasures {
 public:
  virtual ~LayoutMeasures() = default;
  // The kind of a rectangle of a 1-bit page: 100 or 103 text, 101 or 104
  // picture. 1, or kNoMemory when memory runs out.
  virtual int areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const = 0;
  // Whether a page is dominated by tables with little text: *decision 2
  // (letters measure it first) or -1 (contours first). 1, kNoMemory, or -1 when
  // the trial cannot run.
  virtual int pageDensity(std::int16_t* decision, CPICT_INFO* image) const = 0;
  // The writing direction of a rectangle: *direction 0 horizontal or 1
  // vertical. 1 or kNoMemory.
  virtual int textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const = 0;
  // A trial layout by the layout main: lays out the areas of flds->list[0]
  // (a list, maybe empty; consumed) into flds->list[1]..[4]. image and
  // rcgImage are page image slots (the picture, then its reduced image in
  // record 3); keep 0 is a top-level run, other values a nested one.
  // 1, kNoMemory, or -1 when there is no layout.
  virtual int layOutTrial(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                          std::int16_t keep) const = 0;
  // Detects the ruled lines of a page image group (the 1-bit picture in
  // record 0) into *lists (freed first), mode as the layout's ruled-line
  // detection. 1; 0 when the picture has no pixels; kNoMemory.
  virtual int detectRuledLines(KeisenLists* lists, CPICT_INFO* group, std::int16_t mode) const = 0;
};

// The answers without a layout: every rectangle is text (kind 100), letters
// measure first (decision 2), text runs horizontally (0), a trial lays out
// nothing (-1) and a page has no ruled lines (1, both lists empty).
class UnlaidMeasures : public LayoutMeasures {
 public:
  int areaKind(std::int16_t* kind, CPICT_INFO* image, const quvel::Rect& rect) const override;
  int pageDensity(std::int16_t* decision, CPICT_INFO* image) const override;
  int textDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction) const override;
  int layOutTrial(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                  std::int16_t keep) const override;
  int detectRuledLines(KeisenLists* lists, CPICT_INFO* group, std::int16_t mode) const override;
};
