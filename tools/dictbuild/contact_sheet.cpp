/*
 * Gathers sample glyphs as they are produced and lays them out as one grid picture. add filters
 * the stream and keeps copies per font index; compose then picks the codes to show, sorts the kept
 * samples into four sections per font, measures the widest row of each section and draws labels,
 * frames and glyphs. Samples must be added before compose, which reads the collection without
 * changing it.
 */
#include "tools/dictbuild/contact_sheet.h"

#include <algorithm>
#include <array>

#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {

namespace {

// あ ア 漢 字 永 鬱 Ａ ０ ① 、 。 ー 「 （ ぁ ッ ∞
constexpr std::array<std::uint16_t, 17> kSheetCodes{0x82A0, 0x8341, 0x8ABF, 0x8E9A, 0x8969, 0x9F54,
                                                    0x8260, 0x824F, 0x8740, 0x8141, 0x8142, 0x815B,
                                                    0x8175, 0x8169, 0x829F, 0x8362, 0x8187};
// The character whose degraded variants are shown.
constexpr std::uint16_t kShowcaseCode = 0x8ABF;
// The first 12 distinct codes are kept whatever they are, since it is not yet known whether one of
// the usual codes will follow.
constexpr std::size_t kFallbackCodes = 12;
constexpr std::size_t kPairsShown = 6;
constexpr int kCell = 100;
constexpr int kGap = 24;
constexpr int kLabelWidth = 190;
constexpr std::uint8_t kGridInk = 70;

bool isSheetCode(std::uint16_t code) {
  return std::find(kSheetCodes.begin(), kSheetCodes.end(), code) != kSheetCodes.end();
}

// Draws a sample centred in the cell at (x0, y0), shrunk by whole steps
// when it does not fit.
void drawSample(GreyRaster& sheet, const SampleRecord& s, int x0, int y0) {
  // Rounds size / 96 up, leaving a margin of at least 2 pixels per side: width 96 gives step 1, 97
  // gives 2, 200 gives 3 and is drawn 66 wide.
  const int step = std::max({1, (s.width + kCell - 5) / (kCell - 4), (s.height + kCell - 5) / (kCell - 4)});
  const int w = s.width / step, h = s.height / step;
  const int left = x0 + (kCell - w) / 2, top = y0 + (kCell - h) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Takes one pixel per step without averaging, so thin strokes may vanish in a shrunk sample.
      if (s.black(x * step, y * step)) sheet.ink[sheet.index(left + x, top + y)] = 255;
    }
  }
}

void drawCellFrame(GreyRaster& sheet, int x0, int y0) {
  for (int i = 0; i < kCell; ++i) {
    sheet.ink[sheet.index(x0 + i, y0)] = kGridInk;
    sheet.ink[sheet.index(x0 + i, y0 + kCell - 1)] = kGridInk;
    sheet.ink[sheet.index(x0, y0 + i)] = kGridInk;
    sheet.ink[sheet.index(x0 + kCell - 1, y0 + i)] = kGridInk;
  }
}

void drawLabel(GreyRaster& sheet, FontFace& face, const std::string& text, int x0, int y0) {
  std::vector<std::uint16_t> codes;
  // One code per byte, which suits ASCII keys; a multibyte character would split into several
  // codes.
  for (char c : text) codes.push_back(static_cast<unsigned char>(c));
  LineStyle style;
  style.emPx = 20;
  const RenderedText label = renderLine(face, codes, style, 2, Degradation{}, false);
  for (int y = 0; y < label.bits.height && y0 + y < sheet.height; ++y) {
    // With x0 = 4 the last column drawn is 189, just before the first cell at 190.
    for (int x = 0; x < label.bits.width && x < kLabelWidth - 4; ++x) {
      if (label.bits.black(x, y)) sheet.ink[sheet.index(x0 + x, y0 + y)] = 255;
    }
  }
}

}  // namespace

ContactSheetCollector::ContactSheetCollector(std::size_t fontCount) : perFont_(fontCount) {}

void ContactSheetCollector::add(const SampleRecord& s) {
  // The font number is the row index; samples beyond the announced count are ignored.
  if (s.font >= perFont_.size()) return;
  // Stays true for a remembered code after the list is full, so later variants of it are still
  // kept.
  const bool early = firstCodes_.size() < kFallbackCodes || std::find(firstCodes_.begin(), firstCodes_.end(), s.code) != firstCodes_.end();
  if (!isSheetCode(s.code) && !early) return;
  if (early && std::find(firstCodes_.begin(), firstCodes_.end(), s.code) == firstCodes_.end()) firstCodes_.push_back(s.code);
  perFont_[s.font].push_back(s);
}

// Returns the usual codes that at least one font has, in sheet order, or else the first codes in
// order of arrival.
std::vector<std::uint16_t> ContactSheetCollector::shownCodes() const {
  std::vector<std::uint16_t> codes;
  for (std::uint16_t c : kSheetCodes) {
    for (const auto& samples : perFont_) {
      if (std::any_of(samples.begin(), samples.end(), [&](const SampleRecord& s) { return s.code == c; })) {
        codes.push_back(c);
        break;
      }
    }
  }
  return codes.empty() ? firstCodes_ : codes;
}

GreyRaster ContactSheetCollector::compose(std::span<const StoreFont> fonts, FontFace* labelFace) const {
  const std::vector<std::uint16_t> codes = shownCodes();
  // Falls back to the first shown code when the usual showcase character never arrived, so the
  // variants section still has something to show.
  const std::uint16_t showcase =
      std::find(codes.begin(), codes.end(), kShowcaseCode) != codes.end() || codes.empty() ? kShowcaseCode : codes[0];
  // Per font: the sections of cells, each a list of samples.
  std::vector<std::array<std::vector<const SampleRecord*>, 4>> rows(perFont_.size());
  std::array<std::size_t, 4> widest{};
  for (std::size_t f = 0; f < perFont_.size(); ++f) {
    auto& sections = rows[f];
    // Cells of the first two sections stay in step across rows: a font
    // without the character leaves its cell empty.
    auto plain = [&](std::uint16_t c, bool vertical) -> const SampleRecord* {
      for (const SampleRecord& s : perFont_[f]) {
        // The flags must match exactly, which keeps touching pairs out of the clean sections.
        if (s.code == c && s.variant == 0 && s.flags == (vertical ? kSampleVertical : 0)) return &s;
      }
      return nullptr;
    };
    for (std::uint16_t c : codes) {
      sections[0].push_back(plain(c, false));
      if (isVerticalFormCode(c)) sections[1].push_back(plain(c, true));
    }
    for (const SampleRecord& s : perFont_[f]) {
      if (s.code == showcase && s.flags == 0) sections[2].push_back(&s);
      if ((s.flags & kSampleTouchingPair) && sections[3].size() < kPairsShown) sections[3].push_back(&s);
    }
    // The widest row sets a section's width, so sections start at the same x in every row.
    for (int k = 0; k < 4; ++k) widest[k] = std::max(widest[k], sections[k].size());
  }
  int width = kLabelWidth;
  // An empty section takes no gap either: 17 codes in the first section alone give 190 + 1700 + 24
  // = 1914.
  for (std::size_t n : widest) width += static_cast<int>(n) * kCell + (n ? kGap : 0);
  // Counts at least one row, so a sheet without fonts is 108 pixels high instead of 4.
  const int height = std::max<int>(1, static_cast<int>(perFont_.size())) * (kCell + 4) + 4;
  GreyRaster sheet(width, height);
  for (std::size_t f = 0; f < rows.size(); ++f) {
    const int y0 = 2 + static_cast<int>(f) * (kCell + 4);
    if (labelFace && f < fonts.size()) drawLabel(sheet, *labelFace, fonts[f].key, 4, y0 + kCell / 2 - 14);
    int x0 = kLabelWidth;
    for (int k = 0; k < 4; ++k) {
      for (std::size_t i = 0; i < rows[f][k].size(); ++i) {
        const int x = x0 + static_cast<int>(i) * kCell;
        // The frame is drawn even for a missing glyph, so a gap shows as an empty box.
        drawCellFrame(sheet, x, y0);
        if (rows[f][k][i]) drawSample(sheet, *rows[f][k][i], x, y0);
      }
      x0 += static_cast<int>(widest[k]) * kCell + (widest[k] ? kGap : 0);
    }
  }
  return sheet;
}

}  // namespace quvel::dictbuild
