// GetLines, GetNativeKeisenData, SaveNativeKeisenData, GetKeisenData,
// DeleteHVKeisenInRegion and AddVoidruledLines: the page's ruled lines
// handed to the main program and taken back from it.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/frame/dorvane.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_state.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/pipeline/layout_main.h"
#include "records/box_corners.h"
#include "records/circular_list.h"
#include "records/keisen_exchange.h"
#include "records/record_layouts.h"
#include "platform/base/byte_order.h"

using dorvane::kKeisenDataSize;
using dorvane::kNativeKeisenDataSize;
using dorvane::listNodes;
using dorvane::readNativeKeisenData;
using dorvane::writeKeisenData;
using dorvane::writeNativeKeisenData;

namespace {

// The switches of AddVoidruledLines' kind.
enum : int { kVoidRows = 1, kVoidColumns = 2, kVoidBoth = 3 };
constexpr std::int16_t kPageKeisenMode = 0;
constexpr std::int16_t kValidLine = 1;

std::int16_t cut16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// Frees the lists of a pair when it goes out of scope.
struct OwnedKeisenLists {
  KeisenLists lists{};
  ~OwnedKeisenLists() {
    freeKeisenList(&lists.horizontal);
    freeKeisenList(&lists.vertical);
  }
};

void freePageKeisen() {
  KeisenLists& lines = pageState().keisenLists;
  freeKeisenList(&lines.horizontal);
  freeKeisenList(&lines.vertical);
}

NativeKeisenData nativeRecord(const Keisen& k, std::int16_t orientation) {
  return NativeKeisenData{cut16(k.x1), cut16(k.y1), cut16(k.x2), cut16(k.y2), k.flag, k.attribute, orientation};
}

// A horizontal line straightened onto its mean y, a vertical one onto its mean x.
KeisenData straightRecord(const Keisen& k, bool vertical) {
  if (vertical) {
    const std::int32_t x = (k.x1 + k.x2) / 2;
    return KeisenData{x, k.y1, x, k.y2};
  }
  const std::int32_t y = (k.y1 + k.y2) / 2;
  return KeisenData{k.x1, y, k.x2, y};
}

// Both lists of the page written record by record into a new block: null
// (count 0) without lines or memory.
template <class Write>
quvel::GHandle pageKeisenBlock(std::int16_t* count, std::size_t recordSize, Write write) {
  if (count != nullptr) *count = 0;
  const KeisenLists& lines = pageState().keisenLists;
  const int n = static_cast<short>(numberOfKeisen(lines.horizontal)) + static_cast<short>(numberOfKeisen(lines.vertical));
  if (n <= 0) return nullptr;
  std::vector<std::uint8_t> bytes;
  quvel::ByteWriter w(bytes);
  std::int16_t written = 0;
  for (const bool vertical : {false, true}) {
    for (const Keisen* k : listNodes(vertical ? lines.vertical : lines.horizontal)) {
      if (written == n) break;
      write(w, *k, vertical);
      ++written;
    }
  }
  quvel::GHandle handle = quvel::ghAlloc(static_cast<std::size_t>(n) * recordSize);
  if (handle == nullptr) return nullptr;
  {
    quvel::GLockGuard lock(handle);
    std::copy(bytes.begin(), bytes.end(), lock.as<std::uint8_t>());
  }
  if (count != nullptr) *count = written;
  return handle;
}

// The line's own box, both ends inclusive, as a rectangle with exclusive
// right and bottom edges: a line one pixel thick still covers its pixels.
quvel::Rect lineBox(const Keisen& k) {
  return quvel::Rect{std::min(k.x1, k.x2), std::min(k.y1, k.y2), std::max(k.x1, k.x2) + 1, std::max(k.y1, k.y2) + 1};
}

// Copies the valid lines of `list` that stay clear of `region`. False when
// out of memory.
bool keepLinesOutside(const Keisen* list, const quvel::Rect& region, Keisen** kept) {
  for (const Keisen* k : listNodes(const_cast<Keisen*>(list))) {
    quvel::Rect overlap;
    if (k->flag != kValidLine || quvel::intersectRect(overlap, lineBox(*k), region)) continue;
    if (appendKeisenCopy(kept, *k) == nullptr) return false;
  }
  return true;
}

// A void ruled line as the record the caller adds: stretched over the
// rectangle along its length and straightened across it.
NativeKeisenData voidLineRecord(const Keisen& k, const quvel::Rect& rect, bool vertical) {
  if (vertical) {
    const std::int16_t x = cut16((k.x1 + k.x2) / 2);
    return NativeKeisenData{x, cut16(std::min(k.y1, rect.y1)), x, cut16(std::max(k.y2, rect.y2)), k.flag, k.attribute,
                            kKeisenVertical};
  }
  const std::int16_t y = cut16((k.y1 + k.y2) / 2);
  return NativeKeisenData{cut16(std::min(k.x1, rect.x1)), y, cut16(std::max(k.x2, rect.x2)), y, k.flag, k.attribute,
                          kKeisenHorizontal};
}

}  // namespace

int GetLines(void* window, std::int16_t* horizontalCount, std::int16_t* verticalCount) {
  PageState& state = pageState();
  state.callerWnd = window;
  state.callerDC = window;
  CPICT_INFO* image = state.closedImage[0].pixels != nullptr ? state.closedImage : state.layoutImage;
  (void)extractKeisen(&state.keisenLists, image, kPageKeisenMode, frameRecognisers());
  if (horizontalCount != nullptr) *horizontalCount = cut16(numberOfKeisen(state.keisenLists.horizontal));
  if (verticalCount != nullptr) *verticalCount = cut16(numberOfKeisen(state.keisenLists.vertical));
  state.callerWnd = nullptr;
  state.callerDC = nullptr;
  return 1;
}

quvel::GHandle GetNativeKeisenData(std::int16_t* count) {
  return pageKeisenBlock(count, kNativeKeisenDataSize, [](quvel::ByteWriter& w, const Keisen& k, bool vertical) {
    writeNativeKeisenData(w, nativeRecord(k, vertical ? kKeisenVertical : kKeisenHorizontal));
  });
}

quvel::GHandle GetKeisenData(std::int16_t* count) {
  return pageKeisenBlock(count, kKeisenDataSize, [](quvel::ByteWriter& w, const Keisen& k, bool vertical) {
    writeKeisenData(w, straightRecord(k, vertical));
  });
}

int SaveNativeKeisenData(quvel::GHandle block, int count) {
  const int n = static_cast<short>(count);
  if (n == 0) freePageKeisen();
  if (block == nullptr) return -1;
  freePageKeisen();
  quvel::GLockGuard lock(block);
  if (lock.data() == nullptr) return -1;
  // Only the records the block holds are read, whatever the count says.
  const std::size_t records = std::min<std::size_t>(n > 0 ? static_cast<std::size_t>(n) : 0,
                                                    quvel::ghSize(block) / kNativeKeisenDataSize);
  quvel::ByteReader r(std::span<const std::uint8_t>(lock.as<const std::uint8_t>(), records * kNativeKeisenDataSize));
  KeisenLists& lines = pageState().keisenLists;
  for (std::size_t i = 0; i < records; ++i) {
    NativeKeisenData d{};
    if (!readNativeKeisenData(r, d)) break;
    if (d.x1 < 0 || (d.orientation != kKeisenHorizontal && d.orientation != kKeisenVertical)) continue;
    Keisen* k = createKeisen(d.orientation == kKeisenHorizontal ? &lines.horizontal : &lines.vertical);
    if (k == nullptr) return kEngineNoMemory;
    dorvane::copyCorners(*k, d);
    k->flag = d.flag;
    k->attribute = d.attribute;
  }
  return 0;
}

int DeleteHVKeisenInRegion(const quvel::Rect* region) {
  if (region == nullptr) {
    freePageKeisen();
    return 1;
  }
  KeisenLists& lines = pageState().keisenLists;
  OwnedKeisenLists kept;
  if (!keepLinesOutside(lines.horizontal, *region, &kept.lists.horizontal) ||
      !keepLinesOutside(lines.vertical, *region, &kept.lists.vertical)) {
    return kEngineNoMemory;
  }
  freePageKeisen();
  lines = kept.lists;
  kept.lists = KeisenLists{};
  return 1;
}

short AddVoidruledLines(quvel::GHandle* block, std::int16_t* count, const AreaAttributes* attr,
                        const std::int32_t* rect, int kind) {
  if (block == nullptr || count == nullptr || attr == nullptr || rect == nullptr) return -1;
  const int k = static_cast<short>(kind);
  const bool rows = k != kVoidColumns;
  const bool columns = k == kVoidColumns || k == kVoidBoth;
  const quvel::Rect area{cut16(rect[0]), cut16(rect[1]), cut16(rect[2]), cut16(rect[3])};
  const std::uint8_t d = attr->direction;
  const bool horizontalWriting = d == 0 || d == 2 || d == 4;
  PageState& state = pageState();
  OwnedKeisenLists made;
  if (makeVoidKeisen(&made.lists, area, &state.keisenLists, rows ? 1 : 0, columns ? 1 : 0,
                     horizontalWriting ? kDirectionHorizontal : kDirectionVertical, state.layoutImage,
                     state.closedImage, framePageContext()) == kEngineNoMemory) {
    return kEngineNoMemory;
  }
  const int n = numberOfKeisen(made.lists.horizontal) + numberOfKeisen(made.lists.vertical);
  if (n <= 0) return -1;
  // The new records go after the caller's; a count the block does not hold,
  // or one that would pass the 16-bit count, is refused.
  const std::size_t size = quvel::ghSize(*block);
  const std::size_t at = static_cast<std::size_t>(std::max<std::int16_t>(*count, 0)) * kNativeKeisenDataSize;
  if (*count < 0 || at > size || *count + n > std::numeric_limits<std::int16_t>::max()) return -1;
  if (quvel::ghReAlloc(*block, size + static_cast<std::size_t>(n) * kNativeKeisenDataSize) == nullptr) return -1;
  std::vector<std::uint8_t> bytes;
  quvel::ByteWriter w(bytes);
  for (const bool vertical : {false, true}) {
    for (const Keisen* line : listNodes(vertical ? made.lists.vertical : made.lists.horizontal)) {
      writeNativeKeisenData(w, voidLineRecord(*line, area, vertical));
    }
  }
  quvel::GLockGuard lock(*block);
  if (lock.data() == nullptr) return -1;
  std::copy(bytes.begin(), bytes.end(), lock.as<std::uint8_t>() + at);
  *count = static_cast<std::int16_t>(*count + n);
  return static_cast<short>(n);
}
