/*
 * Reads a sample store in batches and sorts its samples into training rows, validation samples and
 * held-out samples. For each batch the reading thread looks up slots and font roles, then several
 * threads compute the features, and the results are appended in store order. Samples of held-out
 * faces bypass the feature code here. The batch has to stay in memory until its rows are computed,
 * because the pending rows only point into it.
 */
#include "tools/dictbuild/classifier/sample_features.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "classify/char_features.h"
#include "platform/imageio/imageio.h"
#include "tools/dictbuild/picture_output.h"

namespace quvel::dictbuild {

namespace {

// Blocks read before their features are computed together.
constexpr std::size_t kBatchBlocks = 128;
// Must equal the margin used in evaluation.cpp, so that the classifier later sees pictures framed
// like those it was trained on.
constexpr int kSampleMargin = 2;

// Holds a pointer into the current batch and is valid only until that batch is cleared.
struct PendingRow {
  const SampleRecord* sample;
  std::int32_t slot;
  bool validation;
};

void computeRows(const std::vector<PendingRow>& pending, int threads, ClassifierSamples& out) {
  // One byte per row, so that threads can set neighbouring entries without touching the same
  // memory.
  std::vector<std::uint8_t> ok(pending.size(), 0);
  std::vector<std::uint8_t> features(pending.size() * wendrill::kFeatureCount);
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < pending.size();)
      ok[i] = sampleCharFeatures(*pending[i].sample, features.data() + i * wendrill::kFeatureCount);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
  // Appending happens on one thread in pending order, so the row order does not depend on the
  // thread count.
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (!ok[i]) {
      ++out.dropped;
      continue;
    }
    TrainingRows& rows = out.training;
    rows.slot.push_back(pending[i].slot);
    rows.validation.push_back(pending[i].validation ? 1 : 0);
    rows.features.insert(rows.features.end(), features.begin() + std::ptrdiff_t(i * wendrill::kFeatureCount),
                         features.begin() + std::ptrdiff_t((i + 1) * wendrill::kFeatureCount));
    // The sample is copied because its batch is about to be reused. Its row stays in the training
    // data as well, marked as validation.
    if (pending[i].validation) out.validation.push_back({pending[i].slot, *pending[i].sample});
  }
}

}  // namespace

bool sampleCharFeatures(const SampleRecord& sample, std::uint8_t* features) {
  PictureRecord page;
  Rect box;
  if (samplePicture(sample, kSampleMargin, *page.get(), box) != kImgOk) return false;
  auto work = std::make_unique<wendrill::CharFeatureWork>();
  wendrill::CharGrid grid;
  if (wendrill::makeCharGrid(*page.get(), box.x1, box.y1, box.x2, box.y2, grid) != wendrill::kCeOk) return false;
  if (wendrill::extractCharFeatures(grid, *work) != wendrill::kCeOk) return false;
  // Reached only on success; on failure the caller's buffer is left as it was.
  std::memcpy(features, work->features, wendrill::kFeatureCount);
  return true;
}

bool loadClassifierSamples(const std::filesystem::path& store, const SlotIndex& slots, int threads,
                           std::span<const std::string> validationFonts, ClassifierSamples& out, std::string* error) {
  SampleStoreReader reader;
  if (!reader.open(store, error)) return false;
  out.settingsHash = reader.settingsHash();
  std::vector<std::uint8_t> isValidation(reader.fonts().size(), 0);
  for (std::size_t f = 0; f < reader.fonts().size(); ++f) {
    const StoreFont& font = reader.fonts()[f];
    // Keys that match no face in the store are passed over without an error, so the list may name
    // faces that were not rendered.
    if (std::find(validationFonts.begin(), validationFonts.end(), font.key) == validationFonts.end()) continue;
    if (!isTrainingRole(font.role)) {
      if (error) *error = "the " + std::string(fontRoleName(font.role)) + " face " + font.key + " cannot be a validation face";
      return false;
    }
    isValidation[f] = 1;
  }
  threads = std::max(1, threads);
  std::vector<SampleBlock> batch;
  bool more = true;
  while (more) {
    batch.clear();
    SampleBlock block;
    while (batch.size() < kBatchBlocks && (more = reader.next(block, error))) batch.push_back(std::move(block));
    // The reader returns false at the end of the store and on failure alike; the error text tells
    // them apart. Blocks read before the end are still processed in this pass.
    if (!more && error && !error->empty()) return false;
    std::vector<PendingRow> pending;
    for (SampleBlock& b : batch) {
      for (SampleRecord& s : b.samples) {
        // Not counted as dropped, unlike samples without a slot.
        if (s.flags & kSampleTouchingPair) continue;
        const int slot = slots.find(s.code, (s.flags & kSampleVertical) != 0);
        if (slot < 0) {
          ++out.dropped;
          continue;
        }
        const FontRole role = reader.fonts()[s.font].role;
        // Held-out samples can be moved out, but training samples must stay in the batch, since
        // computeRows reads them through the pointer.
        if (role == FontRole::HeldOut) out.heldOut.push_back({slot, std::move(s)});
        else if (isTrainingRole(role)) pending.push_back({&s, slot, isValidation[s.font] != 0});
      }
    }
    computeRows(pending, threads, out);
  }
  return true;
}

}  // namespace quvel::dictbuild
