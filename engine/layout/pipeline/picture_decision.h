#pragma once
// The decision on a region's picture candidates (LayoutState::pictures):
// each becomes a picture (kind 101, or 104 when it may hold text), a table
// region (moved to LayoutState::tables with its style as mark and its
// writing direction in aux) or text (the candidate is dropped and its
// components stay for the segmentation). Tables close to each other are
// merged, pictures near a table dropped, and small pictures next to larger
// ones merged when the union does not read as text.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"

// Decision codes of one candidate.
enum : int {
  kCandidatePicture = 1,
  kCandidateTable = 2,
  kCandidateText = 3,
  kCandidateFramedPicture = 4,  // a picture that may be a frame around text
};

// Kind of a picture that may hold text.
inline constexpr std::int16_t kPictureWithTextKind = 104;

// Judges one candidate. In a caller's area or an automatic table area the
// region classifier and the reading of its components decide picture or
// not (*firstScore 1 when the reading called it a picture, 0 when it called
// it text); an automatic area otherwise goes straight to the table test.
// A table (code 2) gets its style as mark. *direction is the writing
// direction the table test may refine. 1, or kNoMemory when memory runs out.
int judgePictureCandidate(Outline& candidate, LayoutState& state, int* code, double* firstScore, double* secondScore,
                          std::uint8_t* direction);

// Settles every candidate of state.pictures; nothing to do without any.
// Candidates wider or higher than 80 % of the page never stay pictures;
// tables are made only in text areas (code 0) and automatic areas (255).
// 1, or kNoMemory when memory runs out (the lists then hold what was done).
int decidePictureCandidates(LayoutState& state);
