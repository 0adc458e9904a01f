#pragma once
// Steps that the horizontal and the vertical segmentation drivers run
// alike, with the pieces that differ by writing direction passed in.

#include <cstdint>

#include "engine/layout/measures/layout_results.h"
#include "engine/layout/measures/layout_state.h"
#include "records/records.h"
#include "engine/layout/measures/segment_area.h"

// A join distance that no gap reaches.
inline constexpr std::int32_t kNoJoinLimit = 21474836;

// Area codes 0 to 2: the caller fixed the area's kind.
inline bool fixedCode(const SegmentArea& a) { return a.code <= 2; }

// The gates of the steps of other layout parts that both drivers run: the
// picture and table decision (not in areas of the keep-all kind, nor in
// automatic table areas), the small-line removal (fixed areas that ask for
// it) and the table re-layout of the fields (area code 0, and automatic
// areas that are not tables).
bool decidesPictureCandidates(const SegmentArea& a, const AreaAttributes& attrs);
bool removesSmallLines(const SegmentArea& a, const AreaAttributes& attrs);
bool relayoutsTables(const SegmentArea& a, const AreaAttributes& attrs);

// Nothing waits in the pending-area lists of a fixed area with more than one field.
bool pendingIdle(const SegmentArea& a);

// Pictures, frame edges and the candidate areas: the whole area as a
// picture and the candidate decision (automatic areas as the table switch
// says), the frame edges of pictures by `frameEdges` in fixed areas, and
// the candidate areas by `collectAreas` (null: none) when nothing is
// pending. Areas of the keep-all kind look for no pictures.
int pictureSteps(LayoutState& s, const SegmentArea& a, int (*frameEdges)(LayoutState&),
                 int (*collectAreas)(LayoutState&));

// The candidate areas cut the blocks (`split`) and are judged by recognition.
int applyPendingAreas(LayoutState& s, int (*split)(LayoutState&));

// Before the fields are written: the candidate areas applied and freed,
// then, when nothing is pending, built anew on the final blocks (`build`),
// applied and freed again.
int lastPendingAreaSteps(LayoutState& s, const SegmentArea& a, int (*build)(LayoutState&),
                         int (*split)(LayoutState&));

// One field for the whole area: only ruled lines of mark 1 stay, the
// virtual and frame lines go.
void keepGivenRulesOnly(LayoutState& s);

// The post-steps of a fixed area's fields: `mixedRelayout` when the area's
// direction is `mixedDirection`, then line roles, small lines, the splits at
// indents and role changes; the table re-layout for code 0 and for
// automatic areas that are not tables.
int fieldPostSteps(LayoutFlds* out, LayoutState& s, const SegmentArea& a, std::uint8_t mixedDirection,
                   int (*mixedRelayout)(LayoutFlds*, LayoutState&));

// Duplicate, inner and stray fields and separators go.
void cleanUpResultFlds(LayoutFlds* out, const LayoutState& s);
