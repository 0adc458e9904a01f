#pragma once
// The store of rendered samples, the input of the features step.
//
// A sample is one rendered character picture: its class code, font, size,
// orientation, the degradation that made it and the 1-bit bitmap of its ink
// box. Features are computed later from these bitmaps, so the store does not
// depend on the feature code and a feature change needs no new rendering.
//
// File layout, little-endian (blocks and end record as block_file.h tells):
//   header   0 "QVSAMPLE", 8 u32 format version, 12 u64 settings hash,
//            20 u32 font count, then per font: u8 role, u8 0, u16 face
//            index, u16 kanji ink width and u16 height (thousandths of an
//            em), u16 key length + key, u16 path length + UTF-8 path
//   blocks   tags "SBLK" / "SEND"; the records of one class
// Sample record (35 bytes, then the bitmap):
//    0 u16 code, 2 u16 font index, 4 u8 flags, 5 u8 variant, 6 u16 em px,
//    8 u16 dpi, 10 u8 blur (tenths of a scan pixel), 11 u8 threshold,
//   12 u8 edge noise, 13 i8 morph, 14 u8 morph percent, 15 u8 speckle,
//   16 i16 rotation (hundredths of a degree), 18 u8 scan percent, 19 u8 fax,
//   20 u8 paper noise, 21 u8 x and 22 u8 y emboldening (thousandths of an
//   em), 23 u16 first and 25 u16 second code of a touching pair, 27 i16 box
//   left and 29 i16 box top relative to the (first) character's em cell,
//   31 u16 width, 33 u16 height, 35 height rows of (width + 7) / 8 bytes,
//   bit 7 the leftmost pixel, a set bit black.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/dictbuild/block_file.h"
#include "tools/dictbuild/degrade.h"
#include "tools/dictbuild/font_catalog.h"

namespace quvel::dictbuild {

inline constexpr std::uint32_t kSampleStoreVersion = 4;
inline constexpr std::size_t kSampleRecordHeaderSize = 35;

enum SampleFlags : std::uint8_t {
  kSampleVertical = 0x01,      // vertical form, rendered in vertical text
  kSampleTouchingPair = 0x02,  // two touching characters (class 0x8187)
  kSampleTextSize = 0x04,      // reading tests: at a body-text size at 300 dpi (variant 0 clean, 1 degraded)
  kSampleSmallPrint = 0x08,    // reading tests: clean, at 6 to 7 pt at 300 dpi
};

struct SampleRecord {
  std::uint16_t code = 0;
  std::uint16_t font = 0;           // index into the store's font table
  std::uint8_t flags = 0;           // SampleFlags
  std::uint8_t variant = 0;
  std::uint16_t emPx = 0;
  std::uint16_t dpi = 0;
  Degradation degradation;          // the seed is not stored
  std::uint16_t pairFirst = 0;
  std::uint16_t pairSecond = 0;
  std::int16_t boxLeft = 0;
  std::int16_t boxTop = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<std::uint8_t> bitmap;  // height rows of (width + 7) / 8 bytes

  int rowBytes() const { return (width + 7) / 8; }
  bool black(int x, int y) const { return (bitmap[static_cast<std::size_t>(y) * rowBytes() + x / 8] >> (7 - x % 8)) & 1; }
};

struct StoreFont {
  std::string key;
  std::filesystem::path path;
  int faceIndex = 0;
  FontRole role = FontRole::Training;
  // The median ink box of the face's level-1 kanji, in thousandths of an em:
  // the size of a full-size character in a line of this face. 0 when the
  // face has too few kanji to tell.
  std::uint16_t kanjiInkWidth = 0;
  std::uint16_t kanjiInkHeight = 0;
};

struct SampleBlock {
  std::uint16_t code = 0;
  std::vector<SampleRecord> samples;
};

// Serialises one block (header and packed records). Empty on a packing
// failure.
std::vector<std::uint8_t> encodeSampleBlock(std::uint16_t code, std::span<const SampleRecord> samples);

// Writes a store: header, then blocks in the caller's order, then the end
// record. The file appears under its name only when finish() succeeds; a
// writer destroyed before that removes its temporary file.
class SampleStoreWriter {
 public:
  SampleStoreWriter();
  bool open(const std::filesystem::path& path, std::uint64_t settingsHash, std::span<const StoreFont> fonts,
            std::string* error);
  // Appends a block made by encodeSampleBlock with `sampleCount` samples.
  bool writeBlock(std::span<const std::uint8_t> block, std::uint32_t sampleCount, std::string* error) {
    return file_.writeBlock(block, sampleCount, error);
  }
  bool finish(std::string* error) { return file_.finish(error); }

 private:
  BlockFileWriter file_;
};

// Reads a store block by block. Every count and length is checked against
// the bytes present; a damaged store reports an error with its offset.
class SampleStoreReader {
 public:
  SampleStoreReader();
  bool open(const std::filesystem::path& path, std::string* error);
  std::uint64_t settingsHash() const { return settingsHash_; }
  const std::vector<StoreFont>& fonts() const { return fonts_; }
  // The next block; false at the end (error empty) or on damage (error set).
  bool next(SampleBlock& block, std::string* error);
  std::uint64_t sampleCount() const { return file_.itemCount(); }
  double fractionRead() const { return file_.fractionRead(); }

 private:
  BlockFileReader file_;
  std::uint64_t settingsHash_ = 0;
  std::vector<StoreFont> fonts_;
};

// Parses the records of one unpacked block; false when they do not fit.
bool decodeSampleRecords(std::span<const std::uint8_t> raw, std::uint32_t count, std::size_t fontCount,
                         std::vector<SampleRecord>& out);

}  // namespace quvel::dictbuild
