#pragma once
// Steps on a region's picture candidates (LayoutState::pictures, components
// of kind 101 marked kPictureConfirmed or kPictureDetected).

#include <cstdint>

#include "engine/layout/measures/layout_state.h"

// Marks of picture candidates.
inline constexpr std::int16_t kPictureConfirmed = 552;
inline constexpr std::int16_t kPictureDetected = 553;
inline constexpr std::int16_t kPictureKind = 101;

// Makes the whole area a picture candidate: appends a component with the box
// state.areaRect, kind 101, mark kPictureDetected and pixel count 0 to
// state.pictures. Nothing happens when state.outlines is null or empty.
// Returns 1, or kNoMemory when memory runs out.
int addAreaAsPicture(LayoutState& state);

// Deletes every unconfirmed picture candidate P for which the box areas of
// the components of state.outlines overlapping P (borders included, each box
// counted whole) add up to more than 70 % of P's box area. Returns 1.
int deleteCoveredPictures(LayoutState& state);
