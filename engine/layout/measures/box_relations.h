#pragma once
// How the boxes of two records lie to each other, for any records with
// inclusive corners x1, y1, x2, y2 (fields, text lines, character boxes,
// components, quvel::Rect): whether they share a pixel, and whether one lies
// inside the other.

// The boxes share a pixel (touching borders count).
template <class A, class B>
bool boxesMeet(const A& a, const B& b) {
  return a.x2 >= b.x1 && b.x2 >= a.x1 && a.y2 >= b.y1 && b.y2 >= a.y1;
}

// No side of `inner` beyond the same side of `outer` (borders included).
template <class Inner, class Outer>
bool boxInside(const Inner& inner, const Outer& outer) {
  return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}
