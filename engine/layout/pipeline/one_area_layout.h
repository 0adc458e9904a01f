#pragma once
// The layout of one area the user has just drawn on a laid-out page: the
// area is laid out on its own, what it replaces in the page's layout is
// deleted, cut or laid out again (by its area code), its fields join the
// page's and the page is put in reading order again.
//
// The merge operations work on the new area A (a Fld) and a field list of
// the page. Rectangles are inclusive; overlapping includes touching edges.
// A separator field or separator area "crosses" a rectangle when the
// segment test of its longer axis (isVKeisenCrossRect when it is narrower
// than tall, else isHKeisenCrossRect) answers that it runs through it.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/keisen.h"
#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Reading orders asked of layoutOneArea; other values keep the order of
// addition and only renumber the fields of each kind.
enum : std::int16_t {
  kOneAreaOrderChosen = 0,
  kOneAreaOrderHorizontal = 1,
  kOneAreaOrderVertical = 2,
};

// Lays out the area `rect` with `attrs` (its area code in attrs->code) into
// the page's layout and reorders the page by `option`. Nothing changes
// when image or rcgImage has no pixels or attrs->pictureSearch is 1.
// Returns 1, -111 (the page's lists are freed), or the failing result of a
// nested layout (the page's lists are freed when the failure came from a
// layout run by the merge). Every layout it runs carries `context`.
int layoutOneArea(LayoutFlds* page, quvel::Rect rect, AreaAttributes* attrs, std::int16_t option, CPICT_INFO* image,
                  CPICT_INFO* rcgImage, KeisenLists* keisen, CPICT_INFO* closedImage, const PageContext& context);

// kind 0: deletes the fields of `list` (separators) that cross A; kind 101
// or 102: deletes the fields of that kind overlapping A. 1 when one was
// deleted, else 0.
int deleteFldsTouchedByArea(const Fld& area, Fld* list, std::uint8_t kind);

// Deletes the separators of `list` without class bit 0x04 that cross A.
// 1 when one was deleted, else 0.
int deleteSeparatorsCrossingArea(const Fld& area, Fld* list);

// kind 102: deletes the tables overlapping A whose area x 0.7 is less than
// A's area; any other kind (0 every kind): deletes the fields of that
// kind lying wholly inside A. 1.
int deleteFldsInsideArea(const Fld& area, Fld* list, std::uint8_t kind);

// Deletes every box (both box lists) of the field's text lines that
// overlaps A, refits the lines and the field; a table cell by cell.
// Returns the field.
Fld* cutBoxesInArea(const Fld& area, Fld* field);

// Deletes the text fields and cell fields without lines (area code 2
// keeps them) and the tables without cells; a list left empty is freed and
// *list cleared. 1.
int deleteEmptyFlds(Fld** list);

// The page images a nested layout runs on, and the page's context.
struct OneAreaImages {
  CPICT_INFO* image;
  CPICT_INFO* rcgImage;
  KeisenLists* keisen;
  CPICT_INFO* closedImage;
  PageContext context;
};

// Lays out again, each as an area of its own with the separators of `out`
// in force, every table of `list` and every field of `kind` that A touches
// (a separator area: that it crosses; any other: that overlaps it); their
// results go to out's lists [1]..[3] and they leave `list`. 1, -111 or the
// nested layout's failing result.
int relayoutFldsTouchedByArea(const Fld& area, Fld* list, std::uint8_t kind, LayoutFlds* out,
                              const OneAreaImages& images);
