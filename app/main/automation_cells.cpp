// Answers about single characters of a page's cells (automation_cells.h).

#include "app/main/automation_cells.h"

#include "platform/base/byte_order.h"

namespace quvel::app {
namespace {

constexpr std::uint16_t kRejectedBit = 0x80;
constexpr std::uint16_t kRejectLevelMask = 0x7F;
constexpr short kRejectedBase = 1000;

// The cell of character `index`, null when there is none.
const TextCell* characterCell(std::span<const TextCell> cells, int index) {
  if (index < 0) return nullptr;
  int n = 0;
  for (const TextCell& cell : cells) {
    if (isMarkerKind(textCellKind(cell))) continue;
    if (n++ == index) return &cell;
  }
  return nullptr;
}

}  // namespace

short characterRejectInfo(std::span<const TextCell> cells, int index) {
  const TextCell* cell = characterCell(cells, index);
  if (cell == nullptr) return -1;
  const std::uint16_t word = readLe16(cell->bytes + kCellConfidenceOffset);
  const auto level = static_cast<short>(word & kRejectLevelMask);
  return (word & kRejectedBit) != 0 ? static_cast<short>(level + kRejectedBase) : level;
}

int characterConfidenceEntry(std::span<const TextCell> cells, int index) {
  if (index < 0) return -1;
  int n = 0;
  int entry = 0;
  for (const TextCell& cell : cells) {
    const TextCellKind kind = textCellKind(cell);
    if (isMarkerKind(kind)) continue;
    if (n++ == index) return entry;
    // Tabs and line feeds have no recognition distance of their own.
    if (kind != TextCellKind::Tab && kind != TextCellKind::LineFeed) ++entry;
  }
  return -1;
}

short confidenceLevelOfEntry(std::span<const std::uint16_t> distances, int entry) {
  if (entry < 0 || static_cast<std::size_t>(entry) >= distances.size()) return -1;
  return cellConfidenceLevel(distances[static_cast<std::size_t>(entry)]);
}

}  // namespace quvel::app
