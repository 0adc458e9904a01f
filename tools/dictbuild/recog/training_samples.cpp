/*
 * Turns the stored pictures of characters into feature records held in memory. loadTrainingData
 * walks the store block by block, has measureSample draw each accepted sample on a small page and
 * run pcmkwk and then pcmkwk2 over one work record, and files the result by the role of its font.
 * The shape classes come from a line size worked out from the em, and commonShapeClasses later
 * condenses the classes of several samples into one mask.
 */
#include "tools/dictbuild/recog/training_samples.h"

#include <algorithm>

#include "records/records.h"
#include "platform/brennick/brennick.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/feature_tables.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild::recog {

namespace {

// White pixels around a sample on the page its features are taken from.
constexpr int kPageMargin = 4;

// Measures one sample; false when the feature code refuses it.
bool measureSample(const SampleRecord& s, TrainingSample& out) {
  PictureRecord page;
  Rect box;
  if (samplePicture(s, kPageMargin, *page.get(), box) != kImgOk) return false;
  std::array<std::uint8_t, kestrun::kRawFeatureBufferBytes> raw{};
  std::array<float, kestrun::kProjectionLength> projection{};
  kestrun::BoxWorkRecord work{};
  work.x = box.x1;
  work.y = box.y1;
  // The corners of the box are inclusive: x from 4 to 35 is 32 pixels wide.
  work.width = box.x2 - box.x1 + 1;
  work.height = box.y2 - box.y1 + 1;
  work.rawFeature = raw.data();
  // The directional feature is written straight into `out`, so after a false return `out` may be
  // half filled and has to be dropped.
  work.feature = out.directional.data();
  work.projection = projection.data();
  if (pcmkwk(page.get(), &work) != 1) return false;
  if (pcmkwk2(page.get(), &work) != 1) return false;
  std::copy_n(raw.begin(), kRawFineBytes, out.fine.begin());

  // Training shape classes in a line of 92 % of the em, for every face.
  // Each face's own kanji box (setLineStandardSize) was tried: the
  // validation faces read no better, and a clean IPA Gothic ー no longer
  // reached its templates.
  TextLine line{};
  const int side = lineStandardSide(s.emPx);
  line.stdWidth = static_cast<std::int16_t>(side);
  line.stdHeight = static_cast<std::int16_t>(side);
  out.shapeMask = shapeCalc(&line, s.width, s.height);
  out.code = s.code;
  out.flags = s.flags;
  out.variant = s.variant;
  // Font indexes from 255 upwards all become 255 and can't be told apart afterwards.
  out.font = static_cast<std::uint8_t>(std::min<int>(s.font, 255));
  out.emPx = s.emPx;
  out.dpi = s.dpi;
  out.width = s.width;
  out.height = s.height;
  return true;
}

}  // namespace

std::uint8_t commonShapeClasses(std::span<const std::uint8_t> masks, double share) {
  if (masks.empty()) return 0;
  int counts[8] = {};
  for (std::uint8_t m : masks)
    for (int b = 0; b < 8; ++b) counts[b] += (m >> b) & 1;
  std::uint8_t out = 0;
  int mostCommon = 0;
  for (int b = 0; b < 8; ++b) {
    // With 100 masks and a share of 0.03 a class needs 3 of them. The test for a count above zero
    // keeps a share of 0 from setting classes that no mask has.
    if (counts[b] > 0 && counts[b] >= share * static_cast<double>(masks.size())) out |= static_cast<std::uint8_t>(1 << b);
    if (counts[b] > counts[mostCommon]) mostCommon = b;
  }
  // The result is 0 only when no mask has a bit set; on a tie the lowest bit is the most common
  // one.
  return out ? out : static_cast<std::uint8_t>(counts[mostCommon] ? 1 << mostCommon : 0);
}

// Rounded to the nearest pixel: an em of 50 gives (4600 + 50) / 100 = 46. The upper limit keeps
// the value within the 16-bit fields of TextLine.
int lineStandardSide(int emPx) { return std::max(1, std::min(0x7FFF, (emPx * 92 + 50) / 100)); }

void setLineStandardSize(const StoreFont& font, int emPx, TextLine& line) {
  auto side = [emPx](int thousandths) { return std::max(1, std::min(0x7FFF, (emPx * thousandths + 500) / 1000)); };
  // Both measures must be there; with one missing, width and height both fall back to the common
  // side.
  const bool measured = font.kanjiInkWidth > 0 && font.kanjiInkHeight > 0;
  line.stdWidth = static_cast<std::int16_t>(measured ? side(font.kanjiInkWidth) : lineStandardSide(emPx));
  line.stdHeight = static_cast<std::int16_t>(measured ? side(font.kanjiInkHeight) : lineStandardSide(emPx));
}

bool loadTrainingData(const std::filesystem::path& store, const SampleLoadOptions& options, TrainingData& out,
                      std::string* error) {
  SampleStoreReader reader;
  if (!reader.open(store, error)) return false;
  out.storeSettingsHash = reader.settingsHash();
  const auto& fonts = reader.fonts();
  SampleBlock block;
  std::size_t classes = 0;
  while (reader.next(block, error)) {
    for (const SampleRecord& s : block.samples) {
      // The font index is checked here because the role is looked up with it next.
      if (s.variant > options.maxVariant || s.font >= fonts.size()) continue;
      const FontRole role = fonts[s.font].role;
      if (options.readingTestsOnly && !isReadingTestRole(role)) continue;
      TrainingSample t;
      if (!measureSample(s, t)) continue;
      (role == FontRole::HeldOut ? out.heldOut : role == FontRole::Validation ? out.validation : out.train).push_back(t);
    }
    ++classes;
    if (options.progress) options.progress(classes, out.train.size() + out.heldOut.size() + out.validation.size());
  }
  // The loop ends on a false from the reader, so a message in `error` is what marks a failure.
  return error == nullptr || error->empty();
}

}  // namespace quvel::dictbuild::recog
