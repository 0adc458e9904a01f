#pragma once
// What the layout calls (GetLayout, ImmediateLayout, ReorderLayout) ask of
// the layout, the page set-up and the character kinds below them. The
// exports hand them the engine's own steps (engineLayoutEntrySteps());
// tests hand them a double.

#include <cstdint>

#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"
#include "records/records.h"

struct KeisenLists;

class LayoutEntrySteps {
 public:
  virtual ~LayoutEntrySteps() = default;

  // Lays out one area drawn by the user into the page's layout, then puts
  // the result fields in reading order by `option` (0 chosen, 1 horizontal,
  // 2 vertical, other values order of addition). 1, -111, or a failing
  // result of the layout.
  virtual int layoutOneArea(LayoutFlds* page, quvel::Rect rect, AreaAttributes* attr, std::int16_t option,
                            CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                            CPICT_INFO* closedImage) const = 0;
  // Decides the reading order of result fields: *direction = 1 horizontal,
  // 2 vertical. 1.
  virtual int decideReadingDirection(std::int16_t* direction, Fld* fields) const = 0;
  // Re-sort the result fields of a layout into horizontal- or
  // vertical-writing reading order. 1 or -111.
  virtual int reorderHorizontal(LayoutFlds* flds) const = 0;
  virtual int reorderVertical(LayoutFlds* flds) const = 0;
  // Detects the ruled lines of one rectangle of the page again (the
  // rectangle is clipped to the image in place); mode 0 whole-page rules;
  // flag -2 or -3 only removes the lines inside. 1, -111 or the image
  // layer's failing code.
  virtual int redetectKeisenInRect(KeisenLists* keisen, CPICT_INFO* image, quvel::Rect* rect, std::int16_t mode,
                                   std::int8_t flag) const = 0;
  // Binarises one rectangle of a grey or colour page into the 1-bit
  // `target` (colorSwitch 1: the colour binariser). 1 or -111.
  virtual int binarizeRect(CPICT_INFO* image, const quvel::Rect* rect, CPICT_INFO* target, int colorSwitch) const = 0;
  // Finds the page's text block and, with `erase` 1, whitens what lies
  // outside it. 1, -132 not a 1-bit image, -111, or a step's failing code.
  virtual int removeBorderNoise(CPICT_INFO* image, std::int16_t erase, int* left, int* right, int* top,
                                int* bottom) const = 0;
  // Gives the cells of every numbered table of the current result fields
  // the character kinds stored with form template `templateNumber` of the
  // folder. 1 all applied, 0 a table's record could not be read.
  virtual int applyTableCellCharKinds(const char* templateFolder, int templateNumber) const = 0;
};

// The layout, page set-up and character-kind steps of this library.
const LayoutEntrySteps& engineLayoutEntrySteps();
