/*
 * Loads the source picture, paints the caller's rectangles and then the layout file's styled lines
 * over it, and cuts the target region out of the result. Every step works on the same in-memory
 * picture, so the painting has to come before the cut. A failed load ends the work with 0; the
 * painting steps drop their results, so a page without layout lines is still saved.
 */
#include "app/document/image_region_without_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/core/picture_holder.h"
#include "app/document/page_layout_file.h"
#include "engine/frame/dorvane.h"

namespace quvel::app {

namespace {

// Layout lines of kinds above 100 (the marked, styled lines).
constexpr int kStyledLines = 2;
// Painted over with the picture's own letters as the mask, so any page
// image may be cut, not only the one the engine holds.
constexpr int kFill = 1;
constexpr int kOwnMask = 1;

std::vector<Rect> grownLineRects(const std::string& layoutPath, const CPICT_INFO& picture) {
  std::vector<LayoutLineRecord> lines;
  std::vector<Rect> rects;
  // A count of 0 and a negative result both give an empty list, which paintRects takes as nothing
  // to do.
  if (ReadLayoutLineRecords(lines, layoutPath, kStyledLines) <= 0) return rects;
  for (const LayoutLineRecord& line : lines) {
    // In a picture 100 wide, a line from x 4 to 95 grows to -6 and 105 and is kept at 0 and 99.
    rects.push_back(Rect{std::max(line.rect.x1 - kLineMargin, 0), std::max(line.rect.y1 - kLineMargin, 0),
                         std::min(line.rect.x2 + kLineMargin, picture.width - 1),
                         std::min(line.rect.y2 + kLineMargin, picture.height - 1)});
  }
  return rects;
}

void paintRects(CPICT_INFO& picture, const std::vector<Rect>& rects) {
  if (rects.empty()) return;
  const UniqueGHandle block(ghAlloc(rects.size() * sizeof(Rect)));
  if (!block) return;
  // The guard is a temporary, so the lock ends with this statement, before the handle is passed on
  // below.
  std::memcpy(GLockGuard(block.get()).data(), rects.data(), rects.size() * sizeof(Rect));
  (void)SetBackgroundColor(&picture, block.get(), static_cast<int>(rects.size()), kFill, kOwnMask, nullptr);
}

}  // namespace

int SaveImageRegionWithoutText(const ImageFileFacts& source, const RegionTarget& target, GHandle areas,
                               int areaCount, const std::string& layoutPath) {
  PictureHolder picture;
  if (loadRegionSource(source, picture.p) != kImgOk) return 0;
  if (areas != nullptr && areaCount > 0) {
    (void)SetBackgroundColor(&picture.p, areas, areaCount, kFill, kOwnMask, nullptr);
  }
  paintRects(picture.p, grownLineRects(layoutPath, picture.p));
  return saveRegionOfPicture(picture.p, source, target);
}

}  // namespace quvel::app
