/*
 * Turns a sample store into a feature store, one batch of classes at a time. runFeatures fills the
 * store header first, because its settings hash covers the kinds and versions set there. Each
 * batch is then read on the calling thread, computed and encoded by workers, and written and
 * counted on the calling thread again. Workers share no mutable state: each has its own extractor
 * and fills only the slots of the class it was given.
 */
#include "tools/dictbuild/feature_step.h"

#include <vector>

#include "classify/char_features.h"
#include "platform/brennick/brennick.h"
#include "tools/dictbuild/feature_store.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/sample_features.h"
#include "tools/dictbuild/sample_store.h"
#include "tools/dictbuild/seeded_random.h"

namespace quvel::dictbuild {

namespace {

// Raised whenever a change to this step (not to the feature code, whose
// versions the store records) changes the records.
constexpr int kFeatureStepRevision = 1;

// This text exists to be hashed, so a change of wording or order alters the settings hash just as
// a changed version does. The sample store's hash is part of it, which makes different sample
// settings give a different feature hash as well.
std::string settingsText(const FeatureStoreHeader& h) {
  return "features revision " + std::to_string(kFeatureStepRevision) + " store " +
         std::to_string(kFeatureStoreVersion) + " kinds " + std::to_string(h.kinds) + " classifier " +
         std::to_string(h.classifierVersion) + " recogniser " + std::to_string(h.recogniserVersion) + " zoom level " +
         std::to_string(kRecogniserZoomLevel) + " margin " + std::to_string(kSamplePageMargin) + " default ink " +
         std::to_string(kDefaultKanjiInk) + " samples " + std::to_string(h.sampleSettingsHash);
}

// The records of one class, in the order of its samples.
std::vector<FeatureRecord> classFeatures(SampleFeatureExtractor& extractor, const SampleBlock& block,
                                         std::span<const StoreFont> fonts) {
  // One flag per font, worked out from the whole block before any sample is computed and then
  // looked up by the sample's font index.
  const std::vector<bool> vertical = facesWithVerticalForms(block, fonts.size());
  std::vector<FeatureRecord> records;
  records.reserve(block.samples.size());
  for (const SampleRecord& s : block.samples) records.push_back(extractor.compute(s, fonts[s.font], vertical[s.font]));
  return records;
}

// Only kinds the store was asked for can count as failures, and one record may count in several.
// With kinds 0x07 and valid 0x05, only the fine failure rises.
void count(const std::vector<FeatureRecord>& records, std::uint32_t kinds, FeatureSummary& summary) {
  for (const FeatureRecord& r : records) {
    ++summary.samples;
    if (r.flags & kFeatureHeldOut) ++summary.heldOut;
    if ((kinds & kFeatureClassifier) && !(r.valid & kFeatureClassifier)) ++summary.classifierFailures;
    if ((kinds & kFeatureFine) && !(r.valid & kFeatureFine)) ++summary.fineFailures;
    if ((kinds & kFeatureDirectional) && !(r.valid & kFeatureDirectional)) ++summary.directionalFailures;
  }
}

}  // namespace

bool runFeatures(const FeatureOptions& options, FeatureSummary& summary, std::string* error) {
  summary = FeatureSummary{};
  SampleStoreReader reader;
  if (!reader.open(options.sampleStore, error)) return false;

  // Done once on this thread, before the library version is read and before workers start.
  prepareRecogniserFeatures();
  FeatureStoreHeader header;
  header.sampleSettingsHash = reader.settingsHash();
  header.kinds = SampleFeatureExtractor::kinds();
  header.classifierVersion = wendrill::kCharFeatureVersion;
  // The version of the library actually loaded, which computed the features.
  header.recogniserVersion = getFeatureVersion();
  // Fonts keep the sample store's order, so a font index means the same face in both stores.
  for (const StoreFont& f : reader.fonts()) header.fonts.push_back(FeatureFont{f.key, f.role});
  // Must follow the assignments above, since settingsText reads those fields.
  header.settingsHash = hashText(settingsText(header));
  summary.kinds = header.kinds;
  summary.settingsHash = header.settingsHash;

  FeatureStoreWriter writer;
  if (!writer.open(options.output, header, error)) return false;
  const std::size_t workers = static_cast<std::size_t>(workerCount(options.threads));
  std::vector<SampleFeatureExtractor> extractors(workers);
  const std::span<const StoreFont> fonts = reader.fonts();

  // Eight classes per worker: 4 workers give batches of 32.
  const std::size_t batchSize = workers * 8;
  for (bool more = true; more;) {
    std::vector<SampleBlock> batch;
    // The size test comes first, so a full batch doesn't read a block it has no room for, and
    // `more` stays true. With 70 classes and batches of 32, the rounds take 32, 32 and 6; the last
    // read clears `more`, yet those 6 are still processed below.
    for (SampleBlock block; batch.size() < batchSize && (more = reader.next(block, error));) {
      batch.push_back(std::move(block));
    }
    if (!more && error && !error->empty()) return false;
    std::vector<std::vector<FeatureRecord>> records(batch.size());
    std::vector<std::vector<std::uint8_t>> blocks(batch.size());
    runOnWorkers(workers, batch.size(), [&](std::size_t w, std::size_t i) {
      records[i] = classFeatures(extractors[w], batch[i], fonts);
      blocks[i] = encodeFeatureBlock(batch[i].code, header.kinds, records[i]);
    });
    // Writing by index restores the reading order, whichever worker finished first. A class enters
    // the summary only after its block is written.
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (!writer.writeBlock(blocks[i], static_cast<std::uint32_t>(records[i].size()), error)) return false;
      count(records[i], header.kinds, summary);
      ++summary.classes;
    }
    if (options.progress) options.progress(FeatureProgress{summary.classes, summary.samples, reader.fractionRead()});
  }
  return writer.finish(error);
}

}  // namespace quvel::dictbuild
