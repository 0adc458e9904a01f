#pragma once
// The training and evaluation corpus of the region classifier: synthetic
// pages of text and of pictures, cut into rectangles of many sizes, each
// measured by the layout engine's own region features.
//
// A page is text (Japanese or Latin, horizontal or vertical, 7 to 24 pt,
// printed and scanned through the builder's degradations) or picture
// (photographs and synthetic grey pictures screened to 1 bit, line
// drawings, tables of ruled lines), at 200 to 600 dpi. Every page is made
// from its own seed, so the samples do not depend on the thread count.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/regions/region_features.h"
#include "platform/base/rect.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/region_pictures.h"

namespace quvel::dictbuild {

enum class RegionSource : std::uint8_t {
  JapaneseText,
  LatinText,
  Photo,
  Gradient,
  Noise,
  LineDrawing,
  Table,
};
inline constexpr int kRegionSourceCount = 7;
const char* regionSourceName(RegionSource s);
bool isPictureSource(RegionSource s);

// One measured rectangle.
struct RegionSample {
  RegionFeatures features{};  // as classifyAreaKind measures them (0..44)
  Rect rect{};                // on its page
  int dpi = 0;
  RegionSource source = RegionSource::JapaneseText;
  bool picture = false;       // the truth
  std::int16_t firstKind = 0; // first-stage answer
  double p1 = 0, p2 = 0;
  std::uint32_t page = 0;     // index of the page that made it
};

// What a page is made of, drawn from the page's seed.
struct RegionPagePlan {
  std::uint32_t index = 0;
  std::uint64_t seed = 0;
  RegionSource source = RegionSource::JapaneseText;
  bool heldOut = false;
  int dpi = 300;
  std::size_t font = 0;   // text and tables: index into RegionResources::fonts
  std::size_t photo = 0;  // photographs: index into RegionResources::photos
  double pointSize = 10.5;
  bool vertical = false;
};

struct RegionResources {
  std::vector<FontFile> fonts;        // training faces first, then held-out ones
  std::size_t trainingFonts = 0;      // fonts[0 .. trainingFonts) are trained on
  std::vector<Photo> photos;
  std::vector<bool> photoHeldOut;     // one per photo
  std::string latinText;              // English prose to set Latin pages from
  std::vector<std::uint16_t> kanji;   // level-1 kanji codes
};

// Fonts from the catalogue, photographs from the wallpaper folders (every
// fourth held out) and Latin text from Debian's licence texts. False with a
// message when no font is installed.
bool loadRegionResources(int threads, RegionResources& out, std::string* error);

struct RegionCorpusOptions {
  std::uint64_t seed = 1;
  std::uint32_t firstPage = 0;  // page indexes firstPage .. firstPage + pages - 1
  std::uint32_t pages = 0;
  bool heldOut = false;         // held-out fonts, photographs and seeds
  int cropsPerPage = 24;
  int threads = 0;              // 0: one per processor
  std::function<void(std::size_t done, std::size_t total)> progress;
};

// The plans of the options' pages.
std::vector<RegionPagePlan> planRegionPages(const RegionCorpusOptions& options, const RegionResources& resources);

// Makes and measures every page of the plan; samples come in page order.
std::vector<RegionSample> buildRegionSamples(const std::vector<RegionPagePlan>& plans,
                                             const RegionResources& resources, const RegionCorpusOptions& options);

// Faces opened by one thread, each on first use.
class FontCache {
 public:
  explicit FontCache(const RegionResources& resources) : resources_(resources) {}
  // Null when the face cannot be opened.
  FontFace* face(std::size_t index);

 private:
  const RegionResources& resources_;
  std::vector<std::unique_ptr<FontFace>> faces_;
};

// A page as a 1-bit picture, and the part of it that crops are taken from
// (the text block, the table or the whole picture).
struct RegionPage {
  BitImage bits;
  Rect usable{};
  double minCropPx = 0;  // crops are at least this large on both sides
};
RegionPage renderRegionPage(const RegionPagePlan& plan, const RegionResources& resources, FontCache& fonts);

// Japanese running text of `count` codes: hiragana, kanji, katakana,
// punctuation and digits in the proportions of ordinary prose, with
// paragraph breaks.
std::vector<std::uint16_t> japaneseText(const std::vector<std::uint16_t>& kanji, std::size_t count,
                                        SeededRandom& rng);

}  // namespace quvel::dictbuild
