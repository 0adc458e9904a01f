#pragma once
// LayoutState: the working record of one area's layout.
//
// The layout main makes one per call and reuses it for every area; trial
// layouts make short-lived ones of their own. The record holds the area's
// rectangles, every component list, the measured character statistics, two
// copies of the area's attributes, the two separator arrays, the table cell
// grid and borrowed references to the page images and ruled lines.
//
// Life of a record: initLayoutState (which can fail and must be tested),
// clearLayoutState before each area, resetLayoutState and filling by the
// pipeline, freeLayoutState at the end. Freeing twice is harmless.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "engine/layout/measures/trial_layout.h"
#include "records/records.h"
#include "records/keisen.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// One separator of a region: a column cut (x-separator) or a row cut
// (y-separator). Ends are inclusive.
struct SeparatorItem {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
  std::int16_t kind;  // kSeparator* below
  std::int16_t flag;  // 2 derived, 1 given (never pruned), or the mark of a ruled line
};

enum : std::int16_t {
  kSeparatorWhiteGap = 10,
  kSeparatorCandidate = 20,
  kSeparatorRuledLine = 30,
  kSeparatorBorder = 40,
};

// Entries of each separator array; the segmentation steps stop adding there.
inline constexpr std::int32_t kSeparatorCapacity = 3000;

// One cell of the table cell grid: its rectangle and a value of the cell
// steps (0 when the grid is built).
struct CellGridCell {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
  std::int16_t value;
};

struct LayoutState {
  quvel::Rect workRect;  // where components are extracted, clipped to the image
  quvel::Rect areaRect;  // the area's own rectangle, clipped to the image

  // Component lists (sentinel pointers, null = no list), all owned.
  Outline* outlines;         // characters; becomes the block/line/character tree
  Outline* pictures;         // picture candidates, kind 101
  Outline* tables;           // table regions, kind 103
  Outline* hLines;           // horizontal line-like components, kind 1
  Outline* vLines;           // vertical line-like components, kind 2
  Outline* hVirtualSeps;     // horizontal virtual separators, kind 16
  Outline* vVirtualSeps;     // vertical virtual separators
  Outline* hFrameLines;      // top and bottom edges of dense picture frames
  Outline* vFrameLines;      // left and right edges of dense picture frames
  Outline* tinyOutlines;     // tiny components set aside by the classification
  Outline* reducedOutlines;  // components of the one-eighth image (scratch)
  Outline* gapRecords;       // gaps between neighbouring components of horizontal text

  quvel::Rect textRect;  // bounding box of the region's text
  // Bounds of the area cut shrunk by 10 % on each side: the box of the
  // area's blocks and other objects, else areaRect. Set by the drivers
  // before the fields are made; the caption merge reads it.
  quvel::Rect innerAreaRect;

  // Character statistics in pixels; 0 until measured.
  std::int32_t charWidth;
  std::int32_t charHeight;
  std::int32_t hGap;  // between neighbouring characters of a row
  std::int32_t vGap;  // between neighbouring characters of a column
  std::int32_t lineHeight;
  std::int32_t lineGap;
  std::int32_t columnWidth;
  std::int32_t columnGap;

  AreaAttributes attrs;      // working copy: the run writes its decisions here
  AreaAttributes origAttrs;  // as the caller supplied them

  SeparatorItem* ySeps;  // kSeparatorCapacity entries, owned; rows
  std::int32_t ySepCount;
  SeparatorItem* xSeps;  // kSeparatorCapacity entries, owned; columns
  std::int32_t xSepCount;

  // Table cell grid, owned, cellGridRows x cellGridColumns cells row by row,
  // or null. Make and release it only with allocCellGrid / freeCellGrid,
  // which keep the size it was made with.
  CellGridCell* cellGrid;
  std::int32_t cellGridRows;
  std::int32_t cellGridColumns;

  CPICT_INFO* image;        // borrowed: the 1-bit image laid out
  CPICT_INFO* closedImage;  // borrowed, or null: its closed twin
  CPICT_INFO* rcgImage;     // borrowed: the recognition work image
  KeisenLists* keisen;      // borrowed, or null: the page's ruled lines

  Fld* excludedFlds;  // owned copy of the area's child fields
  Recg* ownRecgs;     // owned copy of the area's own boxes, relative to areaRect

  // The page being laid out: its recognisers and page answers, as the
  // layout main was given them. A trial layout of its own copies its
  // parent's. Kept by resetLayoutState.
  PageContext page;
  // The region pipeline's trial layouts, for the steps below it that lay an
  // area out again (trial_layout.h); borrowed, or null. Kept by
  // resetLayoutState.
  const TrialLayout* trialLayout = nullptr;
};

// The recognisers of the page a record lays out.
inline const RecognitionPort& recognitionOf(const LayoutState& state) { return recognitionOf(state.page); }

// A trial or scratch record of `parent`'s area reads the same page and lays
// out again with the same trials.
inline void sharePageOf(LayoutState& child, const LayoutState& parent) {
  child.page = parent.page;
  child.trialLayout = parent.trialLayout;
}

// Zeroes the record and allocates both separator arrays zero-filled.
// Returns 1, or kNoMemory when memory runs out; the record then holds no array
// and must not be used by any step (freeLayoutState on it is harmless).
[[nodiscard]] int initLayoutState(LayoutState& state);

// Starts a new area: releases what the record still owns (as
// clearLayoutState), then zeroes both separator arrays and every other
// field, keeping the two arrays, the page context and the trial layouts.
void resetLayoutState(LayoutState& state);

// Starts `state` on an area to lay out: resetLayoutState, then the images
// (closedImage and keisen may be null), the attributes as given and as the
// original ones, the work rectangle rects[0] and the area rectangle
// rects[1], copies of the excluded fields and of the area's own boxes, and
// the thresholds for the image's working resolution
// (prepareLayoutThresholds). Returns 1, or kNoMemory when a copy fails.
[[nodiscard]] int startAreaLayout(LayoutState& state, const quvel::Rect* rects, CPICT_INFO* image,
                                  CPICT_INFO* rcgImage, CPICT_INFO* closedImage, KeisenLists* keisen,
                                  const AreaAttributes& attrs, const Fld* excludedFlds, const Recg* ownRecgs);

// Releases every component list, the cell grid, excludedFlds and ownRecgs
// and leaves their references null; everything else stays.
void clearLayoutState(LayoutState& state);

// clearLayoutState, then releases both separator arrays.
void freeLayoutState(LayoutState& state);

// Replaces the cell grid by a zeroed grid of rows x columns cells.
// Returns 1, or kNoMemory when memory runs out (the record then has no grid).
[[nodiscard]] int allocCellGrid(LayoutState& state, std::int32_t rows, std::int32_t columns);

// Releases the cell grid, if any.
void freeCellGrid(LayoutState& state);

// Clamps a rectangle in place to a 1-bit picture and returns it. The right
// limit is the padded row width (bytes per row * 8 - 1), not the picture
// width; the bottom limit is height - 1. Only the sides that stick out move.
quvel::Rect& clipRectToImage(quvel::Rect& rect, const CPICT_INFO& image);

// Owns a LayoutState for one scope: initialise with init(), released on exit.
class ScopedLayoutState {
 public:
  ScopedLayoutState() = default;
  ~ScopedLayoutState() { freeLayoutState(state_); }
  ScopedLayoutState(const ScopedLayoutState&) = delete;
  ScopedLayoutState& operator=(const ScopedLayoutState&) = delete;

  [[nodiscard]] int init() { return initLayoutState(state_); }
  LayoutState& operator*() { return state_; }
  LayoutState* operator->() { return &state_; }

 private:
  LayoutState state_{};
};
