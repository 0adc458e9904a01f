#pragma once
// Sorting an area's components by size after extraction: line-like
// components, page-filling ones and solid blobs are deleted, picture-size
// ones move to state.pictures (kind 101, mark 552 when confirmed, 553
// otherwise), specks move to state.tinyOutlines and the character-size ones
// stay in state.outlines. Sizes come from the scaled layout thresholds
// (layout_thresholds.h), the area's character size and u = dpi x 4 / 100
// of state.image's working resolution.

#include <cstdint>
#include <vector>

#include "engine/layout/measures/layout_state.h"

// Whether a component of w x h is line-like for an area of character size
// cw x ch: a side ratio beyond maxAspectPercent, or longer than
// lineLikeLongPercent and thinner than lineLikeThinPercent of the
// character size.
bool isLineLike(std::int32_t w, std::int32_t h, std::int32_t cw, std::int32_t ch);

// Whether a component of w x h is a run of touching characters for an area
// of character size cw x ch: no thicker than one and a half characters
// across a line (ch) or a column (cw) and at least three times as long
// along it. Heavy print joins whole words into such components; they are
// text, however dark. false while the character size is unknown (0).
bool isTouchingCharacterRun(std::int32_t w, std::int32_t h, std::int32_t cw, std::int32_t ch);

// The common width of an area's columns of touching characters: the
// median width of at least kAgreeingRuns components at least three times
// as high as wide, wider than minCharWidth, at most half pictureMinWidth
// wide and not line-like by their sides alone, of which three in four lie
// within a fifth below and a quarter above it; 0 when fewer agree. Heavy
// vertical print that joins whole columns leaves few separate characters,
// so the area's character width, measured on what stays apart
// (punctuation, pieces), can come out at half the columns' width. Only
// columns: in heavy horizontal print the separate characters still measure
// the line's height right, and wide shaded bands stay with the classifier.
inline constexpr int kAgreeingRuns = 5;
std::int32_t touchingColumnWidth(const Outline* list);

// The thickness agreed by the run thicknesses `sides` (see
// touchingColumnWidth), or 0.
std::int32_t agreedRunThickness(std::vector<std::int32_t> sides);

// Whether a line-like component stays in the Chinese modes 100 and 200 of
// the recogniser (GetGBKLang): unless it is much taller than wide, a tall
// thin stroke, or wider than 3 character sizes.
bool keepsLineLikeInChineseMode(std::int32_t w, std::int32_t h, std::int32_t cw, std::int32_t ch);

// For caller areas. Nothing happens when state.outlines is empty.
// 1. PW = max(row pixels x pageSizePercent / 100, trunc(40 u)) and PH =
//    max(height x pageSizePercent / 100, trunc(20 u)).
// 2. Unless attribute byte 1 is 2, pictures are confirmed in list order:
//    components larger than PW x PH and line-like ones are passed over (see
//    keepsLineLikeInChineseMode); of those higher than pictureMinHeight,
//    wider than pictureMinWidth or of kind 101 or 104, a density (pixel
//    count x 100 / box area) above 80 is a picture, 10 or less is not,
//    otherwise a run of touching characters (isTouchingCharacterRun, for
//    the area's character size, its width widened to the
//    touchingColumnWidth of the components before this pass) is not, and the region classifier
//    decides the others: 100 and 103 are not, 104 is
//    one when p1 lies outside (0.4, 0.6) and checkPictureProfileBoth
//    confirms it, 101 when checkPictureProfile confirms it. A picture gets
//    kind 101 and mark 552, and the components wholly inside it are
//    deleted (in top-edge order, until the first starting below it).
// 3. Every component: page-filling or line-like ones are deleted;
//    picture-size ones move to state.pictures (a run of touching
//    characters, by the same size, is not picture-size unless of kind 101 or 104: a column of
//    heavy print is taller than pictureMinHeight, and once among the
//    candidates it would be confirmed as a picture for holding no
//    character-size component); solid blobs are deleted; ones no larger
//    than tinySize both ways move to state.tinyOutlines.
// 4. The three lists are sorted by top edge.
// Returns 1, or kNoMemory when memory runs out (also in the classifier; the
// lists keep what was done); -150 without state.image.
int classifyOutlineBySize(LayoutState& state);

// For automatic areas (area code 255), with M = min(trunc(10 u), area
// height) and N = min(2 trunc(10 u), area width): line-like components are
// deleted; ones higher than M, wider than N or of kind 101 or 104 move to
// state.pictures; others larger than tinySize are deleted when their box
// exceeds (6.5 u)^2 with more than 90 % ink, else stay; the rest move to
// state.tinyOutlines. The three lists are then sorted by top edge.
// Returns 1, or kNoMemory when memory runs out; -150 without state.image.
int classifyAutomaticOutline(LayoutState& state);
