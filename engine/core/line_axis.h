#pragma once
// The axis of writing: horizontal text runs along x and stacks its lines
// down y, vertical text runs along y and stacks its lines across x. Code
// shared by both directions measures boxes through it: along the line a box
// has a start, an end and a length, across it a start, an end and a
// thickness. Any record with inclusive x1, y1, x2, y2 is a box (characters,
// components, lines, blocks).

#include <cstdint>

#include "records/records.h"

struct LineAxis {
  bool vertical = false;

  // Along the line.
  template <class Box> std::int32_t start(const Box& b) const { return vertical ? b.y1 : b.x1; }
  template <class Box> std::int32_t end(const Box& b) const { return vertical ? b.y2 : b.x2; }
  template <class Box> std::int32_t length(const Box& b) const { return end(b) - start(b) + 1; }

  // Across the line.
  template <class Box> std::int32_t acrossStart(const Box& b) const { return vertical ? b.x1 : b.y1; }
  template <class Box> std::int32_t acrossEnd(const Box& b) const { return vertical ? b.x2 : b.y2; }
  template <class Box> std::int32_t thickness(const Box& b) const { return acrossEnd(b) - acrossStart(b) + 1; }

  // gap(a, b) along the line: b's start - a's end + 1.
  template <class Box> std::int32_t gap(const Box& a, const Box& b) const { return start(b) - end(a) + 1; }
  // Centre distance of a and b along the line.
  template <class Box> std::int32_t centreDistance(const Box& a, const Box& b) const {
    return ((start(b) + end(b)) - (start(a) + end(a))) / 2;
  }
  // From a's start to b's end.
  template <class Box> std::int32_t span(const Box& a, const Box& b) const { return end(b) - start(a) + 1; }
  // Whether a and b share a stretch along the line (inclusive ends).
  template <class A, class B> bool overlapAlong(const A& a, const B& b) const {
    return end(a) >= start(b) && start(a) <= end(b);
  }
  // Whether a and b share a stretch across the line.
  template <class A, class B> bool overlapAcross(const A& a, const B& b) const {
    return acrossEnd(a) >= acrossStart(b) && acrossStart(a) <= acrossEnd(b);
  }

  // A text line's standard character size along it: stdWidth or stdHeight.
  int standardLength(const TextLine& l) const { return vertical ? l.stdHeight : l.stdWidth; }
};

inline constexpr LineAxis kHorizontalLine{false};
inline constexpr LineAxis kVerticalLine{true};
