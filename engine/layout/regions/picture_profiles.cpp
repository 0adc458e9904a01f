/*
 * Compares the black pixels per column and row of a candidate box with the extent of the
 * components inside it. The classifier's probabilities decide first, and measureProfiles runs only
 * for what they leave open. Both tests then hold the same end-quarter counts against a share of
 * the box size, and answer picture when no profile can be measured.
 */
#include "engine/layout/regions/picture_profiles.h"

#include "engine/imageprep/bit_blocks.h"
#include "engine/layout/measures/outline_box.h"
#include "platform/alloc/alloc_array.h"

namespace {

// Columns (or rows) in the first and last quarter whose ink is less than
// twice the components' cover.
struct QuarterCounts {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

using Profile = quvel::alloc::AllocArray<std::int32_t>;

// An index without cover never counts, because black < 0 fails. The two ranges can differ in
// length: n = 8 gives 0..1 and 5..7, n = 9 gives 0..2 and 6..8.
QuarterCounts countQuarters(const Profile& black, const Profile& cover, std::int32_t n) {
  QuarterCounts q;
  for (std::int32_t i = 0; i <= (n - 1) / 4; ++i) q.first += black[i] < 2 * cover[i] ? 1 : 0;
  for (std::int32_t i = 3 * (n - 1) / 4; i < n; ++i) q.last += black[i] < 2 * cover[i] ? 1 : 0;
  return q;
}

struct Profiles {
  std::int32_t w, h;
  QuarterCounts columns, rows;
};

// false when an array cannot be had.
bool measureProfiles(const LayoutState& state, const CPICT_INFO* image, const Outline& box, Profiles& out) {
  out.w = box.x2 - box.x1 + 1;
  out.h = box.y2 - box.y1 + 1;
  if (out.w < 1 || out.h < 1) return false;
  Profile cb, rb, cc, rc;
  if (!cb.allocate(out.w) || !rb.allocate(out.h) || !cc.allocate(out.w) || !rc.allocate(out.h)) return false;
  const quvel::Rect r{box.x1, box.y1, box.x2, box.y2};
  countBlackByColumn(cb.data(), image, &r);
  countBlackByRow(rb.data(), image, &r);
  if (const Outline* list = state.outlines) {
    for (const Outline* o = list->next; o != list; o = o->next) {
      // The judged box may itself be a node of this list and would then cover all its own columns.
      // Requiring the others to lie inside keeps the indices below within the arrays.
      if (o == &box || !outlineInside(*o, box)) continue;
      for (std::int32_t x = o->x1; x <= o->x2; ++x) cc[x - box.x1] += o->y2 - o->y1 + 1;
      for (std::int32_t y = o->y1; y <= o->y2; ++y) rc[y - box.y1] += o->x2 - o->x1 + 1;
    }
  }
  out.columns = countQuarters(cb, cc, out.w);
  out.rows = countQuarters(rb, rc, out.h);
  return true;
}

}  // namespace

int checkPictureProfile(const LayoutState& state, const CPICT_INFO* image, const Outline& component, double p1) {
  if (p1 < 0.6) return 0;
  if (p1 >= 0.7) return 1;
  Profiles p{};
  if (!measureProfiles(state, image, component, p)) return 1;
  const bool textLike = p.columns.first > p.w / 8 || p.columns.last > p.w / 8 || p.rows.first > p.h / 8 ||
                        p.rows.last > p.h / 8;
  return textLike ? 0 : 1;
}

int checkPictureProfileBoth(const LayoutState& state, const CPICT_INFO* image, const Outline& component, double p1,
                            double p2) {
  if ((p1 - p2 < 0.05 && p2 < p1 && p2 < 0.6) || p1 < 0.55 || p2 < 0.55) return 0;
  Profiles p{};
  if (!measureProfiles(state, image, component, p)) return 1;
  // Both ends are pooled here: with w = 81 it takes 21 columns out of the 42, while
  // checkPictureProfile needs 11 of the 21 at one end.
  const bool textLike = p.columns.first + p.columns.last > p.w / 4 || p.rows.first + p.rows.last > p.h / 4;
  return textLike ? 0 : 1;
}
