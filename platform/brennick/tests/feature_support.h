#pragma once
// Helpers of the feature tests, the golden-vector generator and the
// benchmark: 1-bit boxes, the recogniser's way of taking the fine feature of
// a box, and glyphs rendered with FreeType.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/brennick/brennick.h"
#include "platform/imageio/imageio.h"

#ifdef BRENNICK_WITH_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace quvel::brennick::test {

// A 1-bit picture held by the test: bit 7 leftmost, set = black.
struct BitPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytesPerRow = 0;
  std::vector<std::uint8_t> bits;

  BitPicture() = default;
  BitPicture(std::int32_t w, std::int32_t h) : width(w), height(h), bytesPerRow((w + 31) / 32 * 4) {
    bits.assign(static_cast<std::size_t>(bytesPerRow) * h, 0);
  }
  bool black(std::int32_t x, std::int32_t y) const {
    return (bits[static_cast<std::size_t>(y) * bytesPerRow + x / 8] & (0x80u >> (x % 8))) != 0;
  }
  void set(std::int32_t x, std::int32_t y) {
    bits[static_cast<std::size_t>(y) * bytesPerRow + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  }
  void fill(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    for (std::int32_t y = y1; y <= y2; ++y) {
      for (std::int32_t x = x1; x <= x2; ++x) set(x, y);
    }
  }
  // The picture with its pixels moved `dx` right and `dy` down.
  BitPicture shifted(std::int32_t dx, std::int32_t dy) const {
    BitPicture out(width + dx, height + dy);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        if (black(x, y)) out.set(x + dx, y + dy);
      }
    }
    return out;
  }
  // A record over the pixels (borrowed), as the recogniser builds it.
  CPICT_INFO record() const {
    CPICT_INFO r;
    r.pixels = const_cast<std::uint8_t*>(bits.data());
    r.width = bytesPerRow * 8;
    r.bytesPerRow = bytesPerRow;
    r.height = height;
    r.bitsPerPixel = 1;
    return r;
  }
};

using FineFeature = std::array<std::uint8_t, kFineFeatureBytes>;

// mdlV2, ver2Feat and peripheralFeat on the w x h box at (x, y) of a 1-bit
// picture, with the recogniser's arguments.
inline FineFeature fineFeatureOfBox(const std::uint8_t* pixels, std::int32_t bytesPerRow, std::int32_t x,
                                    std::int32_t y, std::int32_t w, std::int32_t h) {
  std::array<std::uint32_t, kFeaturePlaneEntries> plane{};
  FineFeature f{};
  mdlV2(pixels + static_cast<std::ptrdiff_t>(y) * bytesPerRow + x / 8, bytesPerRow, x % 8, 0, w, h, plane.data(), 60,
        60, 6, 6, 48, 48, 21);
  ver2Feat(plane.data(), 48, f.data(), 127);
  peripheralFeat(plane.data(), 48, f.data() + kFineGradientBytes);
  return f;
}

// The fine feature as the recogniser takes it: a box with a side below 30
// pixels is first zoomed (level 2, threshold 144) and cut to its ink.
inline FineFeature recogniserFineFeature(const BitPicture& picture, std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t h) {
  if (w >= 30 && h >= 30) return fineFeatureOfBox(picture.bits.data(), picture.bytesPerRow, x, y, w, h);
  const CPICT_INFO page = picture.record();
  CPICT_INFO zoomed;
  FineFeature f{};
  if (zoomRect(&page, x, y, x + w - 1, y + h - 1, &zoomed, 48.0 / w, 48.0 / h, 2, 144) == kBrennickOk) {
    std::int32_t zx = 0, zy = 0, zw = 0, zh = 0;
    if (rectangle(&zoomed, &zx, &zy, &zw, &zh) == kBrennickOk) {
      f = fineFeatureOfBox(zoomed.pixels, zoomed.bytesPerRow, zx, zy, zw, zh);
    }
  }
  ClearCPictInfo(&zoomed);
  return f;
}

inline FineFeature recogniserFineFeature(const BitPicture& picture) {
  return recogniserFineFeature(picture, 0, 0, picture.width, picture.height);
}

#ifdef BRENNICK_WITH_FREETYPE
// Fonts found by their Debian paths.
inline constexpr const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline constexpr const char* kIpaMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";

// One font face; empty when the font is missing.
class FontFace {
 public:
  explicit FontFace(const char* path) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, path, 0, &face_) != 0) face_ = nullptr;
  }
  ~FontFace() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  explicit operator bool() const { return face_ != nullptr; }

  // The glyph of `ch` at `pixels` pixels per em, anti-aliased and cut at
  // half grey, as a picture of its ink box. Empty when the font lacks it.
  BitPicture render(char32_t ch, int pixels) const {
    if (face_ == nullptr || FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0) return {};
    const FT_UInt index = FT_Get_Char_Index(face_, ch);
    if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return {};
    const FT_Bitmap& b = face_->glyph->bitmap;
    auto ink = [&](unsigned x, unsigned y) { return b.buffer[y * b.pitch + x] >= 128; };
    int x1 = INT32_MAX, y1 = INT32_MAX, x2 = -1, y2 = -1;
    for (unsigned y = 0; y < b.rows; ++y) {
      for (unsigned x = 0; x < b.width; ++x) {
        if (!ink(x, y)) continue;
        x1 = std::min<int>(x1, x), x2 = std::max<int>(x2, x);
        y1 = std::min<int>(y1, y), y2 = std::max<int>(y2, y);
      }
    }
    if (x2 < 0) return {};
    BitPicture out(x2 - x1 + 1, y2 - y1 + 1);
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (ink(x, y)) out.set(x - x1, y - y1);
      }
    }
    return out;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};
#endif

}  // namespace quvel::brennick::test
