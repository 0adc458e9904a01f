#include "tools/dictbuild/evaluation_pages.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/print_weight.h"
#include "tools/dictbuild/region_pictures.h"
#include "tools/dictbuild/seeded_random.h"
#include "tools/dictbuild/text_render.h"

namespace quvel::dictbuild {

namespace {

constexpr double kMarginInch = 0.8;
constexpr double kLinePitchEm = 1.7;
constexpr double kGapEm = 2.5;           // between columns, tiers and blocks
constexpr int kMaxSkewHundredths = 100;  // one degree
constexpr std::uint64_t kSetSeed = 0x45A7E0;
// Seeds of a variant of the set lie this far from the set's own.
constexpr std::uint64_t kVariantSeedStride = 100003;
// Degraded text keeps between these shares of the clean print's ink.
constexpr double kMinInkRatio = 0.6;
constexpr double kMaxInkRatio = 1.6;
constexpr int kDegradationAttempts = 8;
constexpr double kMaxScanInkRatio = 2.5;
// A photocopy's dark band along an edge, inside the page's margin.
constexpr double kMinEdgeBandInch = 0.15;
constexpr double kMaxEdgeBandInch = 0.35;

// Japanese share of a paragraph: code points outside ASCII.
bool mostlyJapanese(const std::u32string& text) {
  std::size_t japanese = 0;
  for (char32_t c : text) japanese += c >= 0x3000 ? 1 : 0;
  return japanese * 10 >= text.size() * 8;
}

std::u32string toU32(const std::string& utf8) {
  std::u32string out;
  for (std::uint16_t code : codesFromUtf8(utf8)) {
    const char32_t c = sjisCodeToUnicode(code);
    out += c ? c : U'?';
  }
  return out;
}

std::string readDocument(const std::filesystem::path& path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (file == nullptr) return text;
  char buffer[65536];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
  gzclose(file);
  return text;
}

std::string trimmed(const std::string& line) {
  std::size_t a = 0, b = line.size();
  while (a < b && (line[a] == ' ' || line[a] == '\t')) ++a;
  while (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t' || line[b - 1] == '\r')) --b;
  return line.substr(a, b - a);
}

// Text flowing into blocks: paragraphs of codes, consumed in order.
struct TextStream {
  std::vector<std::vector<std::uint16_t>> paragraphs;
  std::size_t paragraph = 0;
  std::size_t offset = 0;

  bool empty() const { return paragraphs.empty(); }
  const std::vector<std::uint16_t>& current() const { return paragraphs[paragraph % paragraphs.size()]; }
  void nextParagraph() {
    ++paragraph;
    offset = 0;
  }
  // Up to n codes of the current paragraph (a short piece for a cell or a
  // caption); moves on to the next paragraph at its end.
  std::vector<std::uint16_t> take(std::size_t n) {
    const auto& p = current();
    std::vector<std::uint16_t> piece(p.begin() + std::ptrdiff_t(offset),
                                     p.begin() + std::ptrdiff_t(std::min(p.size(), offset + n)));
    offset += piece.size();
    if (offset >= p.size()) nextParagraph();
    return piece;
  }
};

std::string utf8Of(std::span<const std::uint16_t> codes) {
  std::string sjis;
  for (std::uint16_t c : codes) {
    if (c > 0xFF) sjis.push_back(char(c >> 8));
    sjis.push_back(char(c & 0xFF));
  }
  return cp932ToUtf8(sjis, Unconvertible::Replace).value_or("");
}

struct Box {
  double left, top, right, bottom;
};

// A page being composed: the characters placed so far, the truth text,
// and what is drawn after the text (rules, photographs).
struct PageBuilder {
  FontFace& face;
  double em;
  bool vertical;
  std::vector<PlacedChar> placed;
  std::string truth;
  int line = 0;
  std::vector<Box> rules;   // filled rectangles in final pixels
  struct Picture {
    Box box;
    std::uint64_t seed;
  };
  std::vector<Picture> pictures;

  // One line of codes starting at (x, y): the baseline's left end, or the
  // top of a vertical column's centre line.
  void placeLine(std::span<const RunGlyph> run, double x, double y) {
    auto chars = placeRun(face, run, em, vertical, x, y, 0, line++);
    placed.insert(placed.end(), chars.begin(), chars.end());
    // The truth holds what the page shows: a character the face lacks
    // (the full-width Latin letters of some faces, in vertical text) leaves
    // its cell blank, so it is not part of the text to be read.
    std::vector<std::uint16_t> codes;
    for (const RunGlyph& g : run)
      if (g.glyph != 0) codes.push_back(g.code);
    truth += utf8Of(codes) + "\n";
  }

  // Fills the box with the stream's text, a new line for each paragraph,
  // until the box is full. A blank truth line ends the block.
  void fillBlock(TextStream& text, const Box& box) {
    const double pitch = kLinePitchEm * em;
    const double length = vertical ? box.bottom - box.top : box.right - box.left;
    for (int k = 0;; ++k) {
      const double cross = vertical ? box.right - em / 2 - k * pitch : box.top + face.ascender() * em + k * pitch;
      if (vertical ? cross - em / 2 < box.left : cross - face.descender() * em > box.bottom) break;
      const auto& p = text.current();
      const std::vector<RunGlyph> run =
          shapeCodes(face, std::span(p).subspan(text.offset), vertical);
      std::size_t n = 0;
      double used = 0;
      while (n < run.size() && used + run[n].advance * em <= length) used += run[n++].advance * em;
      n = std::max<std::size_t>(n, 1);
      if (vertical) {
        placeLine(std::span(run).first(n), cross, box.top);
      } else {
        placeLine(std::span(run).first(n), box.left, cross);
      }
      text.offset += n;
      if (text.offset >= p.size()) text.nextParagraph();
    }
    truth += "\n";
  }
};

Box textArea(int width, int height, int dpi) {
  const double m = kMarginInch * dpi;
  return {m, m, width - m, height - m};
}

void composeHorizontal(PageBuilder& b, TextStream& text, const Box& area, int columns) {
  const double gap = kGapEm * b.em;
  const double w = (area.right - area.left - gap * (columns - 1)) / columns;
  for (int c = 0; c < columns; ++c) {
    b.fillBlock(text, {area.left + c * (w + gap), area.top, area.left + c * (w + gap) + w, area.bottom});
  }
}

void composeVertical(PageBuilder& b, TextStream& text, const Box& area, int tiers) {
  const double gap = kGapEm * b.em;
  const double h = (area.bottom - area.top - gap * (tiers - 1)) / tiers;
  for (int t = 0; t < tiers; ++t) {
    b.fillBlock(text, {area.left, area.top + t * (h + gap), area.right, area.top + t * (h + gap) + h});
  }
}

// A paragraph, a ruled table of short pieces of text, and text below it.
// The truth gives each row as one line, its cells separated by tabs.
void composeTable(PageBuilder& b, TextStream& text, const Box& area, int dpi) {
  const double pitch = kLinePitchEm * b.em;
  const double headBottom = area.top + 4 * pitch;
  b.fillBlock(text, {area.left, area.top, area.right, headBottom});
  constexpr int kRows = 7, kColumns = 4;
  const double rowHeight = 2.2 * b.em;
  const double top = headBottom + kGapEm * b.em;
  const double cellWidth = (area.right - area.left) / kColumns;
  const double rule = std::max(1.0, std::round(dpi / 150.0));
  for (int r = 0; r <= kRows; ++r) {
    const double y = top + r * rowHeight;
    b.rules.push_back({area.left, y, area.right + rule - 1, y + rule - 1});
  }
  for (int c = 0; c <= kColumns; ++c) {
    const double x = area.left + c * cellWidth;
    b.rules.push_back({x, top, x + rule - 1, top + kRows * rowHeight + rule - 1});
  }
  const std::size_t maxChars = std::size_t(std::max(2.0, (cellWidth - 1.2 * b.em) / b.em));
  SeededRandom rng(kSetSeed ^ std::uint64_t(dpi));
  for (int r = 0; r < kRows; ++r) {
    std::string row;
    for (int c = 0; c < kColumns; ++c) {
      const std::vector<std::uint16_t> piece = text.take(2 + rng.below(std::uint32_t(std::min<std::size_t>(maxChars, 9) - 1)));
      const std::vector<RunGlyph> run = shapeCodes(b.face, piece, false);
      const double baseline = top + r * rowHeight + (rowHeight + (b.face.ascender() + b.face.descender()) * b.em) / 2;
      auto chars = placeRun(b.face, run, b.em, false, area.left + c * cellWidth + 0.6 * b.em, baseline, 0, b.line);
      b.placed.insert(b.placed.end(), chars.begin(), chars.end());
      if (c) row += '\t';
      row += utf8Of(piece);
    }
    ++b.line;
    b.truth += row + "\n";
  }
  b.truth += "\n";
  b.fillBlock(text, {area.left, top + kRows * rowHeight + kGapEm * b.em, area.right, area.bottom});
}

// Text, a photograph with a caption under it, and more text.
void composePhoto(PageBuilder& b, TextStream& text, const Box& area, std::uint64_t seed) {
  const double height = area.bottom - area.top;
  const double photoTop = area.top + height * 0.3;
  const double photoBottom = photoTop + height * 0.3;
  b.fillBlock(text, {area.left, area.top, area.right, photoTop - kGapEm * b.em});
  const double width = area.right - area.left;
  b.pictures.push_back({{area.left + width * 0.15, photoTop, area.right - width * 0.15, photoBottom}, seed});
  std::vector<std::uint16_t> caption = codesFromUtf8("図");
  const std::vector<std::uint16_t> piece = text.take(18);
  caption.insert(caption.end(), piece.begin(), piece.end());
  const std::vector<RunGlyph> run = shapeCodes(b.face, caption, false);
  b.placeLine(run, area.left + width * 0.15, photoBottom + 1.2 * b.em + b.face.ascender() * b.em);
  b.truth += "\n";
  b.fillBlock(text, {area.left, photoBottom + 3.5 * b.em + kGapEm * b.em, area.right, area.bottom});
}

void fillBox(BitImage& image, const Box& box) {
  drawBox(image, int(std::lround(box.left)), int(std::lround(box.top)), int(std::lround(box.right)),
          int(std::lround(box.bottom)));
}

void pastePhoto(BitImage& page, const Box& box, std::uint64_t seed, int dpi, const std::vector<Photo>& photos) {
  SeededRandom rng(seed);
  const int w = int(box.right - box.left), h = int(box.bottom - box.top);
  const GreyPicture grey = photos.empty() ? gradientPicture(w, h, rng)
                                          : photoPicture(photos[rng.below(std::uint32_t(photos.size()))], w, h, rng);
  const BitImage bits = screenPicture(grey, drawScreening(rng, dpi));
  for (int y = 0; y < bits.height; ++y) {
    for (int x = 0; x < bits.width; ++x) {
      const int px = int(box.left) + x, py = int(box.top) + y;
      if (bits.black(x, y) && px < page.width && py < page.height) page.set(px, py, true);
    }
  }
}

// The degradation in a few words for the page list.
std::string describe(const Degradation& d) {
  if (d.isClean() && d.threshold == 128) return "-";
  char text[200];
  std::snprintf(text, sizeof text, "blur %.1f, threshold %d, noise %d, morph %+d/%d%%, speckle %d, skew %.2f, scan %d%%%s",
                d.blurTenths / 10.0, d.threshold, d.edgeNoise, d.morph, d.morphPercent, d.speckle,
                d.rotationHundredths / 100.0, d.scanPercent, d.fax ? ", fax" : "");
  std::string out = text;
  if (d.paperNoise > 0) out += ", paper noise " + std::to_string(d.paperNoise);
  if (d.emboldened()) out += ", emboldened " + std::to_string(d.emboldenX) + "/" + std::to_string(d.emboldenY);
  return out;
}

std::string composePage(const EvaluationPage& sheet, FontFace& face, const StemGrowth& embolden, TextStream& text,
                        const std::vector<Photo>& photos, BitImage& image, std::string& description) {
  const double em = sheet.points * sheet.dpi / 72.0;
  const int width = int(std::lround(8.27 * sheet.dpi));
  const int height = int(std::lround(11.69 * sheet.dpi));
  const bool vertical = sheet.kind == PageKind::Vertical1 || sheet.kind == PageKind::Vertical2;
  PageBuilder b{face, em, vertical, {}, {}, 0, {}, {}};
  const Box area = textArea(width, height, sheet.dpi);
  switch (sheet.kind) {
    case PageKind::Horizontal1: composeHorizontal(b, text, area, 1); break;
    case PageKind::Horizontal2: composeHorizontal(b, text, area, 2); break;
    case PageKind::Vertical1: composeVertical(b, text, area, 1); break;
    case PageKind::Vertical2: composeVertical(b, text, area, 2); break;
    case PageKind::Table: composeTable(b, text, area, sheet.dpi); break;
    case PageKind::Photo: composePhoto(b, text, area, sheet.seed); break;
  }
  RenderedText page;
  SeededRandom rng(sheet.seed);
  for (int attempt = 0; attempt < kDegradationAttempts; ++attempt) {
    Degradation degradation;
    if (sheet.scan) {
      degradation = drawScanDegradation(*sheet.scan, rng, em);
    } else if (sheet.degraded) {
      degradation = drawDegradation(rng, em);
      // Rules and photographs are drawn on the final picture: a page that
      // has them is not turned, so text stays inside its cells.
      const bool turnable = b.rules.empty() && b.pictures.empty();
      degradation.rotationHundredths =
          turnable ? std::clamp(degradation.rotationHundredths, -kMaxSkewHundredths, kMaxSkewHundredths) : 0;
    }
    // A degraded page must change more than its print weight.
    const bool changed = !sheet.degraded || !degradation.isClean();
    degradation.emboldenX = embolden.x;
    degradation.emboldenY = embolden.y;
    page = renderPlaced(face, b.placed, em, width, height, degradation, false);
    description = describe(degradation);
    // A print that lost or gained this much ink is no longer a page a
    // person could read, and a degraded page whose degradation came out as
    // no change (a page that may not be turned) is not degraded: the next
    // degradation of the page's seed is drawn.
    // Specks and swollen strokes are what a kind of scan is about: its
    // pages only need to keep their strokes.
    const double ink = page.cleanInk > 0 ? double(blackCount(page.bits)) / page.cleanInk : 1;
    const double maxInk = sheet.scan ? kMaxScanInkRatio : kMaxInkRatio;
    if (changed && ink >= kMinInkRatio && ink <= maxInk) break;
  }
  if (sheet.scan == ScanKind::Photocopy) {
    darkEdgeBand(page.bits, int(std::lround(sheet.dpi * rng.uniform(kMinEdgeBandInch, kMaxEdgeBandInch))), rng);
  }
  for (const Box& rule : b.rules) fillBox(page.bits, rule);
  for (const auto& picture : b.pictures) pastePhoto(page.bits, picture.box, picture.seed, sheet.dpi, photos);
  image = std::move(page.bits);
  // The truth without the blank line after the last block.
  while (b.truth.size() >= 2 && b.truth.ends_with("\n\n")) b.truth.pop_back();
  return b.truth;
}

// Paragraphs for one page kind: vertical text takes full-width forms of
// ASCII, as vertical print sets them.
TextStream streamFor(const std::vector<std::string>& paragraphs, bool vertical, std::size_t start) {
  TextStream s;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    std::string p = paragraphs[(start + i) % paragraphs.size()];
    if (vertical) {
      std::u32string wide;
      for (char32_t c : toU32(p)) wide += c > 0x20 && c < 0x7F ? c - 0x21 + 0xFF01 : c == U' ' ? U'\u3000' : c;
      std::string utf8;
      for (char32_t c : wide) {
        const std::uint16_t code = unicodeToSjisCode(c);
        utf8 += code ? utf8Of(std::vector<std::uint16_t>{code}) : "";
      }
      p = utf8;
    }
    std::vector<std::uint16_t> codes = codesFromUtf8(p);
    std::erase(codes, kNewlineCode);
    if (!codes.empty()) s.paragraphs.push_back(std::move(codes));
  }
  return s;
}

}  // namespace

const char* pageKindName(PageKind kind) {
  switch (kind) {
    case PageKind::Horizontal1: return "horizontal-1";
    case PageKind::Horizontal2: return "horizontal-2";
    case PageKind::Vertical1: return "vertical-1";
    case PageKind::Vertical2: return "vertical-2";
    case PageKind::Table: return "table";
    case PageKind::Photo: return "photo";
  }
  return "?";
}

std::string pageConditionName(const EvaluationPage& page) {
  if (page.scan) return scanKindName(*page.scan);
  return page.degraded ? "degraded" : "clean";
}

std::filesystem::path evaluationTextSource() {
  return "/usr/share/debian-reference/debian-reference.ja.txt.gz";
}

std::vector<std::string> proseParagraphs(const std::filesystem::path& document, std::size_t minChars) {
  const std::string text = readDocument(document);
  std::vector<std::string> paragraphs;
  std::string current;
  auto flush = [&] {
    const std::u32string u = toU32(current);
    if (u.size() >= minChars && mostlyJapanese(u) && u.find(U'?') == std::u32string::npos) {
      paragraphs.push_back(current);
    }
    current.clear();
  };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimmed(text.substr(start, end - start));
    if (line.empty()) {
      flush();
    } else {
      current += line;
    }
    start = end + 1;
  }
  flush();
  return paragraphs;
}

std::vector<EvaluationPage> evaluationPageSet(const std::vector<std::string>& faceKeys, std::uint64_t variant) {
  std::vector<EvaluationPage> pages;
  if (faceKeys.empty()) return pages;
  // Per kind: 9 and 12 pt at 300 dpi, and 10.5 pt at 200 or 400 dpi.
  struct Print {
    int dpi;
    double points;
  };
  constexpr Print prints[] = {{300, 9}, {300, 12}, {200, 10.5}, {400, 10.5}};
  const PageKind kinds[] = {PageKind::Horizontal1, PageKind::Horizontal2, PageKind::Vertical1,
                            PageKind::Vertical2,   PageKind::Table,       PageKind::Photo};
  std::size_t n = 0;
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    for (int p = 0; p < 3; ++p) {
      // The third print alternates between 200 and 400 dpi over the kinds.
      const Print print = p < 2 ? prints[p] : prints[2 + k % 2];
      for (bool degraded : {false, true}) {
        EvaluationPage page;
        page.kind = kinds[k];
        page.degraded = degraded;
        page.dpi = print.dpi;
        page.points = print.points;
        page.fontKey = faceKeys[n % faceKeys.size()];
        page.seed = kSetSeed * 1000 + n + variant * kVariantSeedStride;
        char name[96];
        std::snprintf(name, sizeof name, "%02zu-%s-%s-%ddpi-%gpt", n + 1, pageKindName(page.kind),
                      degraded ? "degraded" : "clean", page.dpi, page.points);
        page.name = name;
        pages.push_back(page);
        ++n;
      }
    }
  }
  // The kinds of scan, each on pages of 10.5 pt at 300 dpi (a fax at 200
  // dpi) that may be turned: one and two horizontal columns and one tier of
  // vertical columns.
  const PageKind scanned[] = {PageKind::Horizontal1, PageKind::Horizontal2, PageKind::Vertical1};
  for (const ScanKind scan : {ScanKind::Speckle, ScanKind::Heavy, ScanKind::Light, ScanKind::Fax, ScanKind::Photocopy}) {
    for (const PageKind kind : scanned) {
      EvaluationPage page;
      page.kind = kind;
      page.degraded = true;
      page.scan = scan;
      page.dpi = scan == ScanKind::Fax ? 200 : 300;
      page.points = 10.5;
      page.fontKey = faceKeys[n % faceKeys.size()];
      page.seed = kSetSeed * 1000 + n + variant * kVariantSeedStride;
      char name[96];
      std::snprintf(name, sizeof name, "%02zu-%s-%s-%ddpi-%gpt", n + 1, pageKindName(page.kind), scanKindName(scan),
                    page.dpi, page.points);
      page.name = name;
      pages.push_back(page);
      ++n;
    }
  }
  return pages;
}

bool writeEvaluationPages(const EvaluationOptions& options, std::size_t& written, std::string* error) {
  written = 0;
  const FontRole role = options.validationFaces ? FontRole::Validation : FontRole::HeldOut;
  std::vector<std::string> faces = options.faces;
  for (const FontSpec& f : fontCatalog()) {
    if (options.faces.empty() && f.role == role) faces.push_back(f.key);
  }
  std::vector<std::string> unknown;
  const FontDiscovery fonts = discoverFonts(faces, true, &unknown);
  std::vector<std::string> installed;
  for (const FontFile& f : fonts.found) installed.push_back(f.key);
  if (!unknown.empty() || (!options.faces.empty() && !fonts.missing.empty())) {
    if (error) *error = "face unknown or not installed: " + (unknown.empty() ? fonts.missing.front() : unknown.front());
    return false;
  }
  if (installed.empty()) {
    if (error) *error = std::string("no ") + fontRoleName(role) + " face is installed";
    return false;
  }
  const std::vector<std::string> paragraphs = proseParagraphs(options.textSource);
  if (paragraphs.size() < 20) {
    if (error) *error = options.textSource.string() + ": too little Japanese prose (is debian-reference-ja installed?)";
    return false;
  }
  // Only photographs the region model holds out (every fourth).
  std::vector<Photo> all = loadPhotos(photoFolders(), workerCount(options.threads));
  std::vector<Photo> photos;
  for (std::size_t i = 3; i < all.size(); i += 4) photos.push_back(std::move(all[i]));

  std::error_code ec;
  std::filesystem::create_directories(options.outputDir, ec);
  if (ec) {
    if (error) *error = options.outputDir.string() + ": " + ec.message();
    return false;
  }
  std::vector<EvaluationPage> pages = evaluationPageSet(installed, options.variant);
  // A page keeps its place in the set (its text's start) when others are left out.
  std::vector<std::size_t> places(pages.size());
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
  if (!options.only.empty()) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (pages[i].name.find(options.only) == std::string::npos) continue;
      pages[kept] = pages[i];
      places[kept++] = i;
    }
    pages.resize(kept);
    places.resize(kept);
  }
  std::vector<std::string> failures(pages.size()), descriptions(pages.size());
  runOnWorkers(std::size_t(workerCount(options.threads)), pages.size(), [&](std::size_t, std::size_t i) {
    const EvaluationPage& sheet = pages[i];
    const FontFile* file = nullptr;
    for (const FontFile& f : fonts.found) file = f.key == sheet.fontKey ? &f : file;
    std::string why;
    auto face = FontFace::open(*file, &why);
    if (!face) {
      failures[i] = why;
      return;
    }
    const bool vertical = sheet.kind == PageKind::Vertical1 || sheet.kind == PageKind::Vertical2;
    // Each page starts at its own place in the document.
    const std::size_t place = places[i];
    TextStream text =
        streamFor(paragraphs, vertical, (place * 37 + options.variant * 11) % paragraphs.size());
    BitImage image;
    const StemGrowth step = weightStep(*file);
    const StemGrowth embolden{int(std::lround(step.x * options.emboldenSteps)),
                              int(std::lround(step.y * options.emboldenSteps))};
    const std::string truth = composePage(sheet, *face, embolden, text, photos, image, descriptions[i]);
    const std::filesystem::path base = options.outputDir / sheet.name;
    if (!saveBitPng(image, sheet.dpi, base.string() + ".png", &why) ||
        !quvel::replaceFile(base.string() + ".truth.txt", truth, &why)) {
      failures[i] = why;
    }
  });
  std::string table = "name\tkind\tcondition\tdpi\tpoints\tface\tdirection\tdegradation\n";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (!failures[i].empty()) {
      if (error) *error = pages[i].name + ": " + failures[i];
      return false;
    }
    const EvaluationPage& p = pages[i];
    const bool vertical = p.kind == PageKind::Vertical1 || p.kind == PageKind::Vertical2;
    char row[512];
    std::snprintf(row, sizeof row, "%s\t%s\t%s\t%d\t%.1f\t%s\t%s\t%s\n", p.name.c_str(), pageKindName(p.kind),
                  pageConditionName(p).c_str(), p.dpi, p.points, p.fontKey.c_str(),
                  vertical ? "vertical" : "horizontal", descriptions[i].c_str());
    table += row;
  }
  if (!quvel::replaceFile((options.outputDir / "pages.tsv").string(), table, error)) return false;
  written = pages.size();
  return true;
}

}  // namespace quvel::dictbuild
