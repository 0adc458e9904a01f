// The font size of a character estimated from its box.

#include "app/core/char_font_size.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quvel::app {
namespace {

// The measure of the box that the factor multiplies. Zero gives size 0 whatever the box, so it
// still overwrites the caller's sizes, unlike a character that has no rule.
enum class Side { Height, Width, Larger, Zero };

struct SizeRule {
  Side side;
  double factor;
};

constexpr SizeRule kZero{Side::Zero, 0.0};

bool isSmallKana(std::uint16_t code) {
  constexpr std::uint16_t kSmall[] = {
      // ぁぃぅぇぉっゃゅょゎ
      0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
      // ァィゥェォッャュョヮヵヶ
      0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396,
  };
  return std::find(std::begin(kSmall), std::end(kSmall), code) != std::end(kSmall);
}

// An empty result means no rule, and estimate then leaves the sizes as they were. Code 0 ends up
// there too, because the string views do not include their terminating zero.
std::optional<SizeRule> singleByteRule(std::uint8_t b) {
  const auto in = [b](std::string_view set) { return set.find(static_cast<char>(b)) != std::string_view::npos; };
  if (in(" \"',-.=")) return kZero;
  if (in("!()/[]{|}") || (b >= '0' && b <= '9')) return SizeRule{Side::Height, 1.1};
  if (b >= 'A' && b <= 'Z') return SizeRule{Side::Height, 1.3};
  if (in("&*+:;<>?@\\") || (b >= 'a' && b <= 'z')) return SizeRule{Side::Height, 1.8};
  if ((b >= 0x80 && b <= 0x8F) || (b >= 0xA0 && b <= 0xDF)) return SizeRule{Side::Height, 1.3};
  if ((b >= 0x90 && b <= 0x9F) || b >= 0xE0) return SizeRule{Side::Height, 1.8};
  return std::nullopt;
}

// The first matching range wins, so the narrow ranges within 0x81xx must stay ahead of the
// 0x8100-0x81FF catch-all: 0x81A9 gets 1.05, not 1.1.
SizeRule doubleByteRule(std::uint16_t c, Side otherKatakana) {
  const auto in = [c](std::uint16_t lo, std::uint16_t hi) { return c >= lo && c <= hi; };
  if (in(0x8140, 0x815D) || in(0x8163, 0x8168)) return kZero;
  if (in(0x817B, 0x8182) || in(0x8187, 0x818D)) return {Side::Larger, 1.8};
  if (in(0x81A8, 0x81AB)) return {Side::Larger, 1.05};  // arrows
  if (in(0x8183, 0x8186)) return {Side::Larger, 1.0};
  if (in(0x8100, 0x81FF)) return {Side::Larger, 1.1};
  if (in(0x824F, 0x8258)) return {Side::Height, 1.1};   // ０-９
  if (in(0x8260, 0x8279)) return {Side::Height, 1.3};   // Ａ-Ｚ
  if (in(0x8281, 0x829A)) return {Side::Height, 1.8};   // ａ-ｚ
  // Must precede the katakana range, which also contains the small katakana: 0x8342 would
  // otherwise get 1.05 instead of 1.3.
  if (isSmallKana(c)) return {Side::Larger, 1.3};
  if (in(0x8341, 0x8396)) return {otherKatakana, 1.05};
  // This character is a single flat stroke, so its height says nothing about the font size; a box
  // 50 wide and 5 high gives 55.
  if (c == 0x88EA) return {Side::Width, 1.1};  // 一
  return {Side::Larger, 1.0};
}

void writeSize(const SizeRule& rule, const CellRect& box, std::array<int, 2>& sizes) {
  const double h = static_cast<double>(box.y2) - box.y1 + 1;
  const double w = static_cast<double>(box.x2) - box.x1 + 1;
  double side = 0;
  switch (rule.side) {
    case Side::Height: side = h; break;
    case Side::Width: side = w; break;
    case Side::Larger: side = std::max(h, w); break;
    case Side::Zero: break;
  }
  const int size = static_cast<int>(side * rule.factor);
  sizes = {size, size};
}

void estimate(CellChar c, const CellRect& box, std::array<int, 2>& sizes, Side otherKatakana) {
  if (c[0] == 0) {
    if (const std::optional<SizeRule> rule = singleByteRule(c[1])) writeSize(*rule, box, sizes);
    return;
  }
  writeSize(doubleByteRule(static_cast<std::uint16_t>(c[0] << 8 | c[1]), otherKatakana), box, sizes);
}

}  // namespace

void EstimateCharFontSize(CellChar c, const CellRect& box, std::array<int, 2>& sizes) {
  estimate(c, box, sizes, Side::Height);
}

// Differs from EstimateCharFontSize only for katakana that are not small: 0x8347 in a box 30 wide
// and 20 high gives 31 here and 21 there.
void EstimateCharFontSizeForEditor(CellChar c, const CellRect& box, std::array<int, 2>& sizes) {
  estimate(c, box, sizes, Side::Larger);
}

}  // namespace quvel::app
