/*
 * Runs the engine's recognition over the page it already holds laid out. pageRecgParam sizes the
 * buffers of a RecognizedText and points the parameter block into them, and recognizeLaidOutPage
 * makes the call and brings the counts back. unsureRectShare then grades the result from the
 * levels the engine left.
 */
#include "tools/readpage/page_recognition.h"

#include <algorithm>
#include <cstdint>

#include "engine/frame/dorvane.h"

namespace quvel::readpage {

namespace {

constexpr std::int16_t kSeparatorTab = 0;
constexpr std::int16_t kSeparatorLineFeed = 0;
// The driver's ruby character kind 9, which the engine reads as mode 3.
constexpr std::int16_t kDefaultQualityMode = 9;

}  // namespace

GetRecgParam pageRecgParam(RecognizedText& text, const HalfWidthOutput& halfWidth) {
  // The block below keeps raw pointers into these three vectors, so they get their full size first
  // and must not be resized until the engine has returned.
  text.cells.assign(std::size_t(kPageCellCapacity) * kTextCellBytes, 0);
  text.rects.assign(std::size_t(kPageRectBlock), CellRect{});
  text.levels.assign(std::size_t(kPageRectBlock), 0);
  text.count = 0;
  text.rectCount = 0;
  GetRecgParam p{};
  p.cells = reinterpret_cast<TextCell*>(text.cells.data());
  p.cellCapacity = kPageCellCapacity;
  p.rects = text.rects.data();
  p.rectCapacity = kPageCellCapacity;
  p.confidences = text.levels.data();
  p.cellSeparator = kSeparatorTab;
  p.fieldSeparator = kSeparatorLineFeed;
  // No stop window: nothing is shown while a page is read.
  p.noRepaint = 0;
  p.qualityMode = kDefaultQualityMode;
  p.halfWidth = halfWidth.on ? 1 : 0;
  if (halfWidth.on && !halfWidth.symbols.empty()) {
    // The engine only reads the list.
    p.halfWidthCodes = const_cast<std::uint16_t*>(halfWidth.symbols.data());
    // The field is 16 bits wide: a longer list is cut to its first 32767 codes instead of wrapping
    // to a negative count.
    p.halfWidthCount = static_cast<std::int16_t>(std::min<std::size_t>(halfWidth.symbols.size(), INT16_MAX));
  }
  return p;
}

double unsureRectShare(const RecognizedText& text) {
  constexpr std::uint8_t kSureLevel = 7;
  // Rectangles start at index 1, so rectCount is also the last index. With rectCount 4 and levels
  // 0, 8, 6, 0, 7, three count as read and one as unsure: 1/3.
  const int last = std::min(text.rectCount, int(text.levels.size()) - 1);
  int read = 0, unsure = 0;
  for (int i = 1; i <= last; ++i) {
    const std::uint8_t level = text.levels[std::size_t(i)];
    if (level == 0) continue;  // not a recognised character's rectangle
    ++read;
    if (level < kSureLevel) ++unsure;
  }
  return read == 0 ? 0.0 : double(unsure) / double(read);
}

RecognitionStatus recognizeLaidOutPage(GHandle picture, const HalfWidthOutput& halfWidth, RecognizedText& text,
                                       int& engineResult) {
  GetRecgParam param = pageRecgParam(text, halfWidth);
  engineResult = GetRecg(nullptr, nullptr, picture, nullptr, 0, &param, nullptr, nullptr, 0);
  // Clamped so that later loops over the counts stay inside the buffers, even after a failed call.
  text.count = std::clamp<int>(param.cellCount, 0, kPageCellCapacity);
  text.rectCount = std::clamp<int>(param.rectCount, 0, kPageCellCapacity);
  text.truncated = GetRecgOutputTruncated() == 1;
  return engineResult == 0 ? RecognitionStatus::Done : RecognitionStatus::Failed;
}

}  // namespace quvel::readpage
