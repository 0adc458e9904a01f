#pragma once
// The store of sample features, the input of dictionary training.
//
// One record per sample of the sample store, in the same order: record i of
// a class's block describes sample i of that class's block in the sample
// store, so a trainer can go back to the picture and its degradation.
//
// File layout, little-endian (blocks and end record as block_file.h tells):
//   header   0 "QVFEATUR", 8 u32 format version, 12 u64 settings hash of the
//            sample store, 20 u64 settings hash of the features step,
//            28 u32 feature kinds (FeatureKind bits), 32 u32 classifier
//            feature version, 36 u32 recogniser feature version (common
//            library, fine and directional features), 40 u32 record size,
//            44 u32 font count, then per font: u8 role, u8 0, u16 key
//            length + key
//   blocks   tags "FBLK" / "FEND"; the records of one class
// Feature record (record size bytes):
//    0 u16 code, 2 u16 font index, 4 u8 flags (sample flags, and
//    kFeatureHeldOut for a held-out face), 5 u8 variant, 6 u8 shape mask,
//    7 u8 valid kinds (the FeatureKind bits computed for this sample),
//    8 u16 em px, 10 u16 box width, 12 u16 box height, 14 u16 first and
//   16 u16 second code of a touching pair, 18 u16 0, 20 the features of the
//   store's kinds in bit order; a feature that could not be computed is all
//   0 and its valid bit clear.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/dictbuild/block_file.h"
#include "tools/dictbuild/font_catalog.h"

namespace quvel::dictbuild {

inline constexpr std::uint32_t kFeatureStoreVersion = 1;
inline constexpr std::size_t kFeatureRecordHeaderSize = 20;

enum FeatureKind : std::uint32_t {
  kFeatureClassifier = 0x01,   // the classifier's 574 bytes
  kFeatureFine = 0x02,         // the recogniser's raw fine feature, 392 gradient + 64 peripheral bytes
  kFeatureDirectional = 0x04,  // the recogniser's 196-byte directional feature
};
inline constexpr std::uint32_t kKnownFeatureKinds = kFeatureClassifier | kFeatureFine | kFeatureDirectional;

inline constexpr std::size_t kClassifierFeatureSize = 574;
inline constexpr std::size_t kFineFeatureSize = 456;
inline constexpr std::size_t kDirectionalFeatureSize = 196;

// Bytes of the features of `kinds` in a record.
std::size_t featureBytes(std::uint32_t kinds);

// Record flag of samples of a held-out face (above the sample flags).
inline constexpr std::uint8_t kFeatureHeldOut = 0x80;

struct FeatureRecord {
  std::uint16_t code = 0;
  std::uint16_t font = 0;
  std::uint8_t flags = 0;       // SampleFlags | kFeatureHeldOut
  std::uint8_t variant = 0;
  std::uint8_t shapeMask = 0;   // shape classes and the direction marks 0x40 / 0x80
  std::uint8_t valid = 0;       // FeatureKind bits
  std::uint16_t emPx = 0;
  std::uint16_t width = 0;      // the ink box the features were taken from
  std::uint16_t height = 0;
  std::uint16_t pairFirst = 0;
  std::uint16_t pairSecond = 0;
  std::array<std::uint8_t, kClassifierFeatureSize> classifier{};
  std::array<std::uint8_t, kFineFeatureSize> fine{};
  std::array<std::uint8_t, kDirectionalFeatureSize> directional{};
};

struct FeatureFont {
  std::string key;
  FontRole role = FontRole::Training;
};

// What a store was made from and with.
struct FeatureStoreHeader {
  std::uint64_t sampleSettingsHash = 0;
  std::uint64_t settingsHash = 0;
  std::uint32_t kinds = 0;                // FeatureKind bits present in every record
  std::uint32_t classifierVersion = 0;
  std::uint32_t recogniserVersion = 0;
  std::vector<FeatureFont> fonts;
};

// Whether the file opens with the feature store's magic.
bool isFeatureStoreFile(const std::filesystem::path& path);

// Serialises one block (header and packed records, `kinds` of each). Empty
// on a packing failure.
std::vector<std::uint8_t> encodeFeatureBlock(std::uint16_t code, std::uint32_t kinds,
                                             std::span<const FeatureRecord> records);

// Parses the records of one unpacked block; false when they do not fit.
bool decodeFeatureRecords(std::span<const std::uint8_t> raw, std::uint32_t count, std::uint32_t kinds,
                          std::size_t fontCount, std::vector<FeatureRecord>& out);

class FeatureStoreWriter {
 public:
  FeatureStoreWriter();
  bool open(const std::filesystem::path& path, const FeatureStoreHeader& header, std::string* error);
  // Appends a block made by encodeFeatureBlock with `count` records.
  bool writeBlock(std::span<const std::uint8_t> block, std::uint32_t count, std::string* error) {
    return file_.writeBlock(block, count, error);
  }
  bool finish(std::string* error) { return file_.finish(error); }

 private:
  BlockFileWriter file_;
};

struct FeatureBlock {
  std::uint16_t code = 0;
  std::vector<FeatureRecord> records;
};

// Reads a store block by block, with bounded memory. Every count and length
// is checked; a damaged store reports an error with its offset.
class FeatureStoreReader {
 public:
  FeatureStoreReader();
  bool open(const std::filesystem::path& path, std::string* error);
  const FeatureStoreHeader& header() const { return header_; }
  // The next block; false at the end (error empty) or on damage (error set).
  bool next(FeatureBlock& block, std::string* error);
  std::uint64_t recordCount() const { return file_.itemCount(); }

 private:
  BlockFileReader file_;
  FeatureStoreHeader header_;
};

}  // namespace quvel::dictbuild
