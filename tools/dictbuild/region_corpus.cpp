/*
 * Makes labelled samples for the region classifier by drawing artificial pages of text, tables and
 * pictures, cutting random rectangles out of them and measuring those. loadRegionResources gathers
 * fonts, photos and text, planRegionPages fixes the source, resolution and font of each page, and
 * buildRegionSamples renders and measures the plans on several threads. The random choices of a
 * page come from the seed in its plan, so its content does not depend on which thread takes it or
 * when. The resources are shared between the workers and only read, while each worker has a
 * FontCache of its own.
 */
#include "tools/dictbuild/region_corpus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/layout/regions/region_classifier.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {

namespace {

constexpr double kMmPerInch = 25.4;

// At 300 dpi, 3 mm are about 35.4 pixels; rounding is left to the caller.
double mmToPx(double mm, int dpi) { return mm * dpi / kMmPerInch; }

// English prose shipped with every Debian system.
constexpr const char* kLatinTextFiles[] = {
    "/usr/share/common-licenses/GPL-3",
    "/usr/share/common-licenses/Apache-2.0",
    "/usr/share/common-licenses/GFDL-1.3",
};

std::string readLatinText() {
  std::string text;
  for (const char* path : kLatinTextFiles) {
    // A file that can't be opened is skipped. The result may be empty, and latinText then falls
    // back to made-up words.
    std::ifstream in(path);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    text += ss.str();
    text += "\n";
  }
  return text;
}

// Latin words when no licence text can be read.
std::string syntheticLatin(SeededRandom& rng, std::size_t count) {
  std::string out;
  // The last word and its separators may run past `count`, so `count` is a minimum here.
  while (out.size() < count) {
    const int length = static_cast<int>(1 + rng.below(10));
    for (int i = 0; i < length; ++i) out.push_back(static_cast<char>('a' + rng.below(26)));
    out.push_back(rng.chance(0.1) ? '.' : ' ');
    if (out.back() == '.') out.push_back(' ');
  }
  return out;
}

// A stretch of the Latin text: lines of one paragraph are joined, blank
// lines end paragraphs.
std::vector<std::uint16_t> latinText(const std::string& source, std::size_t count, SeededRandom& rng) {
  std::string slice;
  // The 16 spare characters keep the range of start positions above zero, so the draw below has
  // something to choose from.
  if (source.size() < count + 16) {
    slice = syntheticLatin(rng, count);
  } else {
    const std::size_t start = rng.below(static_cast<std::uint32_t>(source.size() - count));
    slice = source.substr(start, count);
  }
  std::string joined;
  for (std::size_t i = 0; i < slice.size(); ++i) {
    const char c = slice[i];
    if (c == '\n') {
      // "a\nb" becomes "a b", while "a\n\n\nb" becomes "a\nb": the whole run of line ends is
      // consumed as one paragraph end.
      const bool blank = i + 1 < slice.size() && slice[i + 1] == '\n';
      if (blank) {
        joined.push_back('\n');
        while (i + 1 < slice.size() && slice[i + 1] == '\n') ++i;
      } else {
        joined.push_back(' ');
      }
    } else if (c == '\t') {
      joined.push_back(' ');
    } else if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) {
      // Other control characters and bytes outside ASCII are dropped, so the result can be shorter
      // than `count`.
      joined.push_back(c);
    }
  }
  return codesFromUtf8(joined);
}

// One row of a weighted choice. Weights count relative to their sum and need not add up to 1.
struct Weighted {
  double weight;
  int value;
};
int pickWeighted(SeededRandom& rng, std::initializer_list<Weighted> table) {
  double total = 0;
  for (const Weighted& w : table) total += w.weight;
  // The draw walks down the table, taking off the weight of the rows it passes. With weights 0.25,
  // 0.1 and so on summing to 1, a draw of 0.3 passes the first row, leaves 0.05 and stops at the
  // second.
  double r = rng.uniform() * total;
  for (const Weighted& w : table) {
    if (r < w.weight) return w.value;
    r -= w.weight;
  }
  // Reached only when rounding leaves a remainder after the last row. The table must not be empty.
  return table.end()[-1].value;
}

constexpr double kPointSizes[] = {7, 8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 24};

// Box of all black pixels inside `area`, or `area` itself when empty.
Rect inkBoxOr(const BitImage& bits, const Rect& area) {
  // The ink is searched in the whole picture; `area` serves only as the fallback.
  const auto box = inkBox(bits);
  if (!box) return area;
  return *box;
}

// Renders a page of text and, for a table, draws the rules over it. The draws from `rng` happen in
// a fixed order, so adding or moving one changes the rest of the page for the same seed.
RegionPage textPage(const RegionPagePlan& plan, const RegionResources& res, FontCache& fonts, SeededRandom& rng,
                    bool table) {
  RegionPage page;
  FontFace* face = fonts.face(plan.font);
  PageSpec pageSetup;
  pageSetup.dpi = plan.dpi;
  pageSetup.widthInch = rng.uniform(2.6, 3.6);
  pageSetup.heightInch = rng.uniform(2.6, 3.6);
  pageSetup.marginInch = 0.12;
  pageSetup.pointSize = plan.pointSize;
  // Tables are set horizontally because their row rules are placed by the line pitch down the
  // page.
  pageSetup.vertical = plan.vertical && !table;
  pageSetup.linePitchEm = table ? rng.uniform(2.0, 2.6) : rng.uniform(1.3, 2.0);
  pageSetup.trackingEm = rng.chance(0.3) ? rng.uniform(0, 0.15) : 0;
  // Points to pixels: 12 pt at 300 dpi is an em of 50 pixels.
  const double em = pageSetup.pointSize * pageSetup.dpi / 72.0;
  const int width = static_cast<int>(std::lround(pageSetup.widthInch * pageSetup.dpi));
  const int height = static_cast<int>(std::lround(pageSetup.heightInch * pageSetup.dpi));
  // Without a usable face the page keeps its size but gets no text.
  if (face == nullptr) {
    page.bits = BitImage(width, height);
    return page;
  }
  // Enough text to fill the page.
  const double lines = (pageSetup.vertical ? width : height) / (pageSetup.linePitchEm * em) + 2;
  // Latin letters are reckoned at half the advance of Japanese ones. On a 900 pixel line with an
  // em of 50 that is 40 Latin or 20 Japanese characters.
  const double perLine = (pageSetup.vertical ? height : width) / (em * (plan.source == RegionSource::LatinText ? 0.45 : 0.9));
  const auto count = static_cast<std::size_t>(lines * perLine) + 64;
  const std::vector<std::uint16_t> text = plan.source == RegionSource::LatinText ? latinText(res.latinText, count, rng)
                                                                                   : japaneseText(res.kanji, count, rng);
  Degradation degradation = drawDegradation(rng, em);
  if (table) degradation.rotationHundredths = 0;  // the rules are drawn upright
  RenderedText rendered = renderPage(*face, text, pageSetup, degradation, false);
  // Thin print, erosion and a low scan together can wipe small type out:
  // such a page is printed again without them.
  if (static_cast<double>(blackCount(rendered.bits)) < 0.5 * rendered.cleanInk) {
    Degradation mild;
    mild.blurTenths = degradation.blurTenths;
    mild.seed = degradation.seed;
    rendered = renderPage(*face, text, pageSetup, mild, false);
  }
  page.bits = std::move(rendered.bits);
  // At 300 dpi and 12 pt the 1.2 em wins with 60 pixels over 35.4; for small type the 3 mm take
  // over.
  page.minCropPx = std::max(mmToPx(3, plan.dpi), 1.2 * em);
  const Rect whole{0, 0, width - 1, height - 1};
  page.usable = inkBoxOr(page.bits, whole);
  if (!table) return page;

  // Rules between the lines and at column borders, with cell padding
  // cleared around the column rules and some cells left empty.
  const double margin = pageSetup.marginInch * pageSetup.dpi;
  const double pitch = pageSetup.linePitchEm * em;
  const int rule = std::max(1, static_cast<int>(std::lround(mmToPx(rng.uniform(0.1, 0.3), plan.dpi))));
  std::vector<int> rows;
  // The first rule lies half a line gap above the margin. With a margin of 36, an em of 50 and a
  // pitch of 100 the rules fall at 11, 111, 211 and so on, each midway between two lines. A wide
  // pitch can make the first one negative, hence the clamps further down.
  for (double y = margin + (pitch + em) / 2 - pitch; y < height - margin; y += pitch) rows.push_back(static_cast<int>(y));
  std::vector<int> columns{static_cast<int>(margin / 2)};
  while (columns.back() < width - margin) {
    columns.push_back(columns.back() + static_cast<int>(mmToPx(rng.uniform(12, 35), plan.dpi)));
  }
  // The last step may overshoot the page, so the last border is pulled back inside it, which can
  // leave a narrow last column.
  columns.back() = std::min(columns.back(), width - 1 - static_cast<int>(margin / 2));
  // Cells are emptied and the padding cleared before any rule is drawn; done afterwards, both
  // would rub out parts of the rules.
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
      if (!rng.chance(0.3)) continue;
      for (int y = std::max(0, rows[r]); y < std::min(height, rows[r + 1]); ++y) {
        for (int x = columns[c]; x < columns[c + 1]; ++x) page.bits.set(x, y, false);
      }
    }
  }
  const int pad = static_cast<int>(em * 0.3);
  for (int x : columns) {
    for (int y = 0; y < height; ++y) {
      for (int dx = -pad; dx <= pad; ++dx) {
        if (x + dx >= 0 && x + dx < width) page.bits.set(x + dx, y, false);
      }
    }
  }
  const int top = std::max(0, rows.front()), bottom = std::min(height - 1, rows.back());
  // Rules grow right and down from their position. The row rules run on by the thickness of the
  // last column rule, so the bottom right corner is closed.
  for (int y : rows) drawBox(page.bits, columns.front(), y, columns.back() + rule - 1, y + rule - 1);
  for (int x : columns) drawBox(page.bits, x, top, x + rule - 1, bottom + rule - 1);
  // The area starts and ends at the outer rules, so that crops are taken from the table and not
  // from the margin around it.
  page.usable = Rect{columns.front(), top, std::min(width - 1, columns.back() + rule - 1),
                     std::min(height - 1, bottom + rule - 1)};
  // A table rectangle holds at least two cells each way.
  page.minCropPx = std::max(2.2 * pitch, mmToPx(30, plan.dpi));
  return page;
}

RegionPage picturePage(const RegionPagePlan& plan, const RegionResources& res, SeededRandom& rng) {
  RegionPage page;
  const int width = static_cast<int>(std::lround(rng.uniform(2.6, 3.6) * plan.dpi));
  const int height = static_cast<int>(std::lround(rng.uniform(2.6, 3.6) * plan.dpi));
  page.usable = Rect{0, 0, width - 1, height - 1};
  page.minCropPx = mmToPx(3, plan.dpi);
  switch (plan.source) {
    case RegionSource::LineDrawing:
      page.bits = lineDrawing(width, height, std::max(1, static_cast<int>(std::lround(mmToPx(rng.uniform(0.1, 0.5), plan.dpi)))),
                              rng);
      page.minCropPx = mmToPx(5, plan.dpi);
      return page;
    // The photo index is valid because planRegionPages turns a photo page into a noise page when
    // it has no photo to choose from.
    case RegionSource::Photo:
      page.bits = screenPicture(photoPicture(res.photos[plan.photo], width, height, rng), drawScreening(rng, plan.dpi));
      return page;
    case RegionSource::Gradient:
      page.bits = screenPicture(gradientPicture(width, height, rng), drawScreening(rng, plan.dpi));
      return page;
    default:
      page.bits = screenPicture(noisePicture(width, height, rng), drawScreening(rng, plan.dpi));
      return page;
  }
}

// A rectangle of the usable area, its sides drawn log-uniformly between the
// page's minimum and 70 mm (or the area).
Rect drawCrop(const RegionPage& page, int dpi, SeededRandom& rng) {
  const int areaW = page.usable.x2 - page.usable.x1 + 1;
  const int areaH = page.usable.y2 - page.usable.y1 + 1;
  auto side = [&](int area) {
    // A minimum larger than the area shrinks to the area; both limits are then equal and the crop
    // takes the full side.
    const double lo = std::min(page.minCropPx, double(area));
    const double hi = std::max(lo, std::min(mmToPx(70, dpi), double(area)));
    // Drawing in logarithms favours small sides: between 60 and 540 pixels, half of the draws fall
    // below 180.
    return std::max(2, static_cast<int>(std::exp(rng.uniform(std::log(lo), std::log(hi)))));
  };
  // The cap covers rounding and an area of one pixel, where `side` still returns 2.
  const int w = std::min(side(areaW), areaW);
  const int h = std::min(side(areaH), areaH);
  // The + 1 lets a crop touch the far edge, and a crop as wide as the area still has one position
  // to draw.
  const int x = page.usable.x1 + static_cast<int>(rng.below(static_cast<std::uint32_t>(areaW - w + 1)));
  const int y = page.usable.y1 + static_cast<int>(rng.below(static_cast<std::uint32_t>(areaH - h + 1)));
  return Rect{x, y, x + w - 1, y + h - 1};
}

// Crops of one page with their measures. Rectangles with fewer than two
// components are drawn again (up to four times): the classifier is asked
// about regions that hold something.
std::vector<RegionSample> measurePage(const RegionPagePlan& plan, const RegionResources& res, FontCache& fonts,
                                      int crops) {
  // Crops have a random stream apart from the one that renders the page, so a change in the
  // rendering draws leaves the sequence of crop draws as it was.
  SeededRandom rng(seedCombine(plan.seed, 0x5041474555ull));
  const RegionPage page = renderRegionPage(plan, res, fonts);
  std::vector<RegionSample> samples;
  PictureRecord record;
  // A page without a picture gives no samples, which the caller accepts as an empty list.
  if (page.bits.width == 0 || bitImageToPicture(page.bits, plan.dpi, *record.get()) != 1) return samples;
  for (int c = 0; c < crops; ++c) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      RegionSample s;
      s.rect = drawCrop(page, plan.dpi, rng);
      s.dpi = plan.dpi;
      s.source = plan.source;
      s.picture = isPictureSource(plan.source);
      s.page = plan.index;
      const quvel::Rect r{s.rect.x1, s.rect.y1, s.rect.x2, s.rect.y2};
      // A failed measurement gives up this crop at once, while too few components lead to another
      // try. Either way the page may end with fewer samples than `crops`.
      if (measureRegion(s.features, record.get(), r, true, s.firstKind, s.p1, s.p2) != kClassifyOk) break;
      if (s.features[kFeatureComponentCount] < 2) continue;
      samples.push_back(s);
      break;
    }
  }
  return samples;
}

}  // namespace

// The names are looked up by the number of the source, so their order has to follow the
// enumeration.
const char* regionSourceName(RegionSource s) {
  constexpr const char* kNames[kRegionSourceCount] = {"Japanese text", "Latin text", "photograph", "gradient",
                                                      "texture",       "line drawing", "table"};
  const auto i = static_cast<std::size_t>(s);
  return i < std::size(kNames) ? kNames[i] : "?";
}

// Tables and line drawings count as pictures too; this is the label the samples carry.
bool isPictureSource(RegionSource s) { return s != RegionSource::JapaneseText && s != RegionSource::LatinText; }

std::vector<std::uint16_t> japaneseText(const std::vector<std::uint16_t>& kanji, std::size_t count,
                                        SeededRandom& rng) {
  std::vector<std::uint16_t> out;
  out.reserve(count);
  std::size_t sentence = 0;
  std::size_t paragraph = 0;
  while (out.size() < count) {
    // One draw picks the kind of character: half hiragana, 30 % kanji, 12 % katakana, 4 % digits
    // and 4 % marks. With an empty kanji list the kanji share goes to katakana.
    const double r = rng.uniform();
    std::uint16_t code;
    if (r < 0.5) {
      code = static_cast<std::uint16_t>(0x829F + rng.below(0x82F1 - 0x829F + 1));  // hiragana
    } else if (r < 0.8 && !kanji.empty()) {
      code = kanji[rng.below(static_cast<std::uint32_t>(kanji.size()))];
    } else if (r < 0.92) {
      code = static_cast<std::uint16_t>(0x8340 + rng.below(0x8393 - 0x8340 + 1));  // katakana
      // Shift-JIS has no character with the second byte 0x7F, so that draw is moved to the next
      // code.
      if (code == 0x837F) code = 0x8380;
    } else if (r < 0.96) {
      code = static_cast<std::uint16_t>(0x824F + rng.below(10));  // full-width digits
    } else {
      constexpr std::uint16_t kMarks[] = {0x8141, 0x8175, 0x8176, 0x8169, 0x816A, 0x815B};  // 、「」（）ー
      code = kMarks[rng.below(6)];
    }
    out.push_back(code);
    // The limit is drawn anew for each character, so a sentence has 13 to 42 characters before its
    // full stop, with the shorter lengths favoured.
    if (++sentence > 12 + rng.below(30)) {
      out.push_back(0x8142);  // 。
      sentence = 0;
      // Paragraphs end in the same way after 3 to 8 sentences.
      if (++paragraph > 2 + rng.below(6)) {
        out.push_back(kNewlineCode);
        paragraph = 0;
      }
    }
  }
  // The last round may have added a full stop and a line end beyond `count`.
  out.resize(count);
  return out;
}

// Opens a face on first use and keeps ownership of it. A face that failed to open leaves its slot
// empty, so the next call tries again. There is no lock, which is why a cache must stay with one
// thread.
FontFace* FontCache::face(std::size_t index) {
  if (index >= resources_.fonts.size()) return nullptr;
  if (faces_.size() < resources_.fonts.size()) faces_.resize(resources_.fonts.size());
  if (!faces_[index]) {
    std::string error;
    faces_[index] = FontFace::open(resources_.fonts[index], &error);
  }
  return faces_[index].get();
}

bool loadRegionResources(int threads, RegionResources& out, std::string* error) {
  out = RegionResources{};
  const FontDiscovery found = discoverFonts({}, true);
  std::vector<FontFile> heldOut;
  for (const FontFile& f : found.found) {
    if (f.role == FontRole::Training) out.fonts.push_back(f);
    if (f.role == FontRole::HeldOut) heldOut.push_back(f);
  }
  if (out.fonts.empty()) {
    if (error) *error = "no training font is installed (scripts/install-deps.sh installs them)";
    return false;
  }
  // Without a held-out face the last training face is kept out instead.
  if (heldOut.empty() && out.fonts.size() > 1) {
    // Done only with two or more training faces, so at least one remains for the training pages.
    heldOut.push_back(out.fonts.back());
    out.fonts.pop_back();
  }
  // Training faces come first and held-out ones after them; `trainingFonts` is the border that
  // planRegionPages draws its indexes by.
  out.trainingFonts = out.fonts.size();
  out.fonts.insert(out.fonts.end(), heldOut.begin(), heldOut.end());

  out.photos = loadPhotos(photoFolders(), threads);
  // Photos 3, 7, 11 and so on are held out. The split goes by position, so adding or removing a
  // photo can move others across it.
  for (std::size_t i = 0; i < out.photos.size(); ++i) out.photoHeldOut.push_back(i % 4 == 3);
  out.latinText = readLatinText();
  for (const CharClass& c : enumerateCharset()) {
    if (c.group == CharGroup::Kanji1) out.kanji.push_back(c.code);
  }
  return true;
}

std::vector<RegionPagePlan> planRegionPages(const RegionCorpusOptions& options, const RegionResources& res) {
  std::vector<std::size_t> photos;
  for (std::size_t i = 0; i < res.photos.size(); ++i) {
    if (res.photoHeldOut[i] == options.heldOut) photos.push_back(i);
  }
  const std::size_t heldOutFonts = res.fonts.size() - res.trainingFonts;
  std::vector<RegionPagePlan> plans;
  for (std::uint32_t i = 0; i < options.pages; ++i) {
    RegionPagePlan p;
    // The seed depends on the absolute page number: page 100 gets the same seed in a run starting
    // at 0 as in one starting at 100.
    p.index = options.firstPage + i;
    p.heldOut = options.heldOut;
    // Held-out and training pages with the same number get different seeds.
    p.seed = seedCombine(seedCombine(options.seed, options.heldOut ? 0x484F4C44ull : 0x545241494Eull), p.index);
    SeededRandom rng(p.seed);
    // The weights add up to 1, with 0.48 for the two text sources and 0.52 for those labelled as
    // pictures.
    p.source = static_cast<RegionSource>(pickWeighted(rng, {{0.34, int(RegionSource::JapaneseText)},
                                                            {0.14, int(RegionSource::LatinText)},
                                                            {0.24, int(RegionSource::Photo)},
                                                            {0.05, int(RegionSource::Gradient)},
                                                            {0.05, int(RegionSource::Noise)},
                                                            {0.09, int(RegionSource::LineDrawing)},
                                                            {0.09, int(RegionSource::Table)}}));
    p.dpi = pickWeighted(rng, {{0.25, 200}, {0.1, 240}, {0.3, 300}, {0.25, 400}, {0.1, 600}});
    // Held-out pages use the held-out faces half of the time.
    if (options.heldOut && heldOutFonts > 0 && rng.chance(0.5)) {
      p.font = res.trainingFonts + rng.below(static_cast<std::uint32_t>(heldOutFonts));
    } else {
      p.font = rng.below(static_cast<std::uint32_t>(res.trainingFonts));
    }
    p.pointSize = kPointSizes[rng.below(std::size(kPointSizes))];
    p.vertical = p.source == RegionSource::JapaneseText && rng.chance(0.4);
    if (p.source == RegionSource::Photo) {
      // With fewer than four photos none is held out, so the held-out photo pages all become noise
      // pages.
      if (photos.empty()) {
        p.source = RegionSource::Noise;
      } else {
        p.photo = photos[rng.below(static_cast<std::uint32_t>(photos.size()))];
      }
    }
    plans.push_back(p);
  }
  return plans;
}

RegionPage renderRegionPage(const RegionPagePlan& plan, const RegionResources& resources, FontCache& fonts) {
  // A stream separate from the ones used for planning and cropping, all three derived from the
  // plan's seed.
  SeededRandom rng(seedCombine(plan.seed, 0x524E44ull));
  switch (plan.source) {
    case RegionSource::JapaneseText:
    case RegionSource::LatinText:
      return textPage(plan, resources, fonts, rng, false);
    case RegionSource::Table:
      return textPage(plan, resources, fonts, rng, true);
    default:
      return picturePage(plan, resources, rng);
  }
}

std::vector<RegionSample> buildRegionSamples(const std::vector<RegionPagePlan>& plans,
                                             const RegionResources& resources, const RegionCorpusOptions& options) {
  // Each worker writes only to the slots of the pages it took, so no lock is needed and the
  // samples come out in plan order for whatever number of threads.
  std::vector<std::vector<RegionSample>> perPage(plans.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex progressLock;
  auto worker = [&] {
    FontCache fonts(resources);
    // The atomic counter hands each index to one worker; a worker stops when it draws one past the
    // end.
    for (std::size_t i; (i = next++) < plans.size();) {
      perPage[i] = measurePage(plans[i], resources, fonts, options.cropsPerPage);
      const std::size_t finished = ++done;
      if (options.progress) {
        // The callback runs for one thread at a time, but the count is taken before the lock, so
        // the numbers may arrive out of order.
        std::lock_guard<std::mutex> lock(progressLock);
        options.progress(finished, plans.size());
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown; one worker then does the work.
  const int threads = options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
  // The slots may be read only after all workers have ended.
  for (auto& t : pool) t.join();
  std::vector<RegionSample> samples;
  for (auto& page : perPage) samples.insert(samples.end(), page.begin(), page.end());
  return samples;
}

}  // namespace quvel::dictbuild
