/*
 * Tells whether a face draws another code with nearly the same ink as a given sample. alike opens
 * the sample's face on first use, keeps it in faces_, renders the other code and passes both
 * pictures to inkAlike. That compares the sizes first and then counts differing pixels at each
 * small shift.
 */
#include "tools/dictbuild/recog/alike_glyphs.h"

#include <algorithm>
#include <cstdlib>

#include "tools/dictbuild/glyph_sample.h"

namespace quvel::dictbuild::recog {

namespace {

std::size_t inkCount(const SampleRecord& s) {
  std::size_t n = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) n += s.black(x, y);
  return n;
}

bool blackAt(const SampleRecord& s, int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height && s.black(x, y); }

// Pixels that differ with b moved by (dx, dy) over a.
std::size_t differing(const SampleRecord& a, const SampleRecord& b, int dx, int dy) {
  // The loops span both boxes, and blackAt reads white outside either, so ink sticking out on one
  // side counts as a difference.
  const int w = std::max<int>(a.width, b.width + dx) + 1, h = std::max<int>(a.height, b.height + dy) + 1;
  std::size_t n = 0;
  for (int y = std::min(0, dy); y < h; ++y)
    for (int x = std::min(0, dx); x < w; ++x) n += blackAt(a, x, y) != blackAt(b, x - dx, y - dy);
  return n;
}

}  // namespace

bool inkAlike(const SampleRecord& a, const SampleRecord& b, double tolerance) {
  if (std::abs(a.width - b.width) > 1 || std::abs(a.height - b.height) > 1) return false;
  // Ink counts of 200 and 190 with a tolerance of 0.03 allow 6 differing pixels; two blank boxes
  // allow 0 and still match.
  const double allowed = tolerance * static_cast<double>(std::max(inkCount(a), inkCount(b)));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (static_cast<double>(differing(a, b, dx, dy)) <= allowed) return true;
  return false;
}

AlikeGlyphs::AlikeGlyphs(std::vector<StoreFont> fonts) : fonts_(std::move(fonts)) {}

AlikeGlyphs::~AlikeGlyphs() = default;

bool AlikeGlyphs::alike(const SampleRecord& sample, std::uint16_t other) {
  if (sample.font >= fonts_.size() || (sample.flags & kSampleTouchingPair)) return false;
  auto& face = faces_[sample.font];
  if (!face) {
    const StoreFont& f = fonts_[sample.font];
    FontFile file;
    file.key = f.key;
    file.path = f.path;
    file.faceIndex = f.faceIndex;
    file.role = f.role;
    face = FontFace::open(file, nullptr);
    // A face that fails to open leaves an empty entry, so the next call tries it again.
    if (!face) return false;
  }
  SampleRecord rendered;
  const Degradation clean;
  if (renderCharSample(*face, other, (sample.flags & kSampleVertical) != 0, sample.emPx, clean, rendered) !=
      SampleOutcome::Ok)
    return false;
  return inkAlike(sample, rendered, kTolerance);
}

}  // namespace quvel::dictbuild::recog
