#pragma once
// The fine dictionary "brevik10purple.lin": the projection of the raw fine
// feature into a smaller space, the class means in that space, the
// parameters of the fine classification and the per-code size rates.
//
// Stored form, one little-endian stream read in this order:
//   f32 A, f32 B             divisors of the power tables T0 and T1
//   i16 n, i16 m, i16 d      projected dimensions, first transformed element
//                            the projection reads, length of each projection
//                            row; each 0..456 (and m + d <= 456)
//   n x d f32                projection rows
//   u32 NC                   number of classes
//   f32 E1, f32 E2           distance offset and divisor of the confidence mapping
//   NC x (15 + 4n)           classes: u16 code, u8 class byte, u32 X, u32 Y,
//                            f32 norm, n x f32 mean; classes of one code
//                            follow each other
//   f32 D1, f32 D2           confidence intercept and slope (x 0.9 at load)
//   8 x f32                  size model a1, b1, t1, a2, b2, t2, a3, b3
//   u32 P                    number of size-rate entries
//   P x 6                    u16 code (0x8140 or above), u16 width rate,
//                            u16 height rate (low bytes used)

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "recog_jpn/class_marks.h"
#include "platform/alloc/alloc_array.h"
#include "platform/base/mapped_file.h"
#include "platform/base/set_manifest.h"
#include "recog_jpn/fine_mean_levels.h"

namespace quvel::kestrun {

// Largest number of raw fine-feature elements (and so of n, m and d).
inline constexpr std::int16_t kRawFineFeatureLength = 456;
// Length of the fine work vectors.
inline constexpr std::size_t kFineWorkLength = 904;
// Stored size of a class without its mean.
inline constexpr std::size_t kFineClassFixedSize = 15;
inline constexpr std::size_t kSizeRateEntrySize = 6;
// The lowest code a size-rate entry may carry.
inline constexpr std::uint16_t kFirstSizeRateCode = 0x8140;
// The rate of a code without an entry.
inline constexpr std::uint8_t kDefaultSizeRate = 100;


// The class byte's marks of a form of one writing direction: the vertical
// form (0x40) and the horizontal form (0x80), the shape classes' marks.
inline constexpr std::uint8_t kDirectionFormMarks = 0xC0;

struct FineClass {
  std::uint16_t code;
  std::uint8_t classByte;  // shape classes the class stands for
  float norm;              // of the mean; a stored 0.0 is computed at load
  std::uint32_t x;
  std::uint32_t y;
};

// The classes of one code: the first of them and how many follow in a run.
struct ClassCodeEntry {
  std::uint32_t first;
  std::uint32_t count;  // 0: the code has no class
};

// Direction forms [begin, end) of FineDictionary::directionForms that lie
// in one run of classes flagged together; `flag` is the class whose flag
// stands for them all.
struct DirectionFormRun {
  std::uint32_t flag;
  std::uint32_t begin;
  std::uint32_t end;
};

struct FineDictionary {
  float divisorA = 0;
  float divisorB = 0;
  std::int16_t n = 0;
  std::int16_t m = 0;
  std::int16_t d = 0;
  alloc::AllocArray<float> powerTable0;              // 256: v^0.9 / A, for raw bytes 0..391
  alloc::AllocArray<float> powerTable1;              // 256: v^0.7 / B, for raw bytes 392..455
  alloc::AllocArray<float> projection;               // n rows of d
  // The projection's whole groups of eight rows laid out for the 256-bit
  // kernel (projectionColumnsOf). Only a speed-up: empty when not made, and
  // the rows are read then.
  alloc::AllocArray<float> projectionColumns;
  std::span<const FineClass> classes;                // in file order
  std::span<const float> means;                      // n values per class
  std::span<const ClassCodeEntry> classCodeIndex;    // 65536, by code
  // The classes of the codes the last coarse search reached (from engine
  // mode 2): those the fine classification compares.
  ClassMarks reachedClasses;
  // The classes' class bytes side by side, one per class: the fine
  // classification tests the shape marks of the reached classes from them
  // before it takes their bounds. Empty when it could not be had (every
  // reached class's bound is then taken).
  alloc::AllocArray<std::uint8_t> classBytes;
  // The classes whose class byte marks a form of one writing direction
  // (kDirectionFormMarks), ascending: where a reading of a box that admits
  // another direction finds the forms it adds (list_offers.h). Without them
  // (directionFormsListed false) such readings classify afresh.
  alloc::AllocArray<std::uint32_t> directionForms;
  bool directionFormsListed = false;
  // The direction forms by the run of classes whose flags are set and
  // cleared together (their code's run in classCodeIndex): one flag tells
  // whether the search reached them all. Listed with directionForms.
  alloc::AllocArray<DirectionFormRun> directionFormRuns;
  alloc::AllocArray<float> work0;                    // kFineWorkLength each
  alloc::AllocArray<float> work1;
  float e1 = 0;
  float e2 = 0;
  float d1 = 0;  // already multiplied by 0.9
  float d2 = 0;
  std::array<float, 8> sizeModel{};  // a1, b1, t1, a2, b2, t2, a3, b3
  // The means on the grid of the distance bounds, mapped from the set's
  // levels file; unusable without one (the classification then measures
  // every reached class).
  FineMeanLevels meanLevels;
  // What classes, means and classCodeIndex lie in: arrays of their own when
  // parsed from the dictionary, or the mapped index file used in place.
  struct Storage {
    alloc::AllocArray<FineClass> classes;
    alloc::AllocArray<float> means;
    alloc::AllocArray<ClassCodeEntry> codeIndex;
    MappedFile index;
  } storage;

  std::size_t classCount() const { return classes.size(); }
  const float* mean(std::size_t cls) const { return means.data() + cls * static_cast<std::size_t>(n); }
  void reset();
};

// The per-code size rates the fine dictionary fills: 65536 bytes each,
// indexed by code (the common library's tables).
struct SizeRateTables {
  std::span<std::uint8_t, 65536> width;
  std::span<std::uint8_t, 65536> height;
};

// Builds the fine dictionary from the file's bytes and fills the rate
// tables: 100 for every code, the file's entries, then the fixed rates of
// the small kana. Returns kRcgOk; kRcgFineCorrupt (n, m or d out of range);
// kRcgBadFile (the stream ends early or goes on after the size rates, a
// size-rate code below 0x8140, a divisor that is not a positive
// number, E2 of 0, any stored number that is not finite, a negative norm);
// kRcgNoMemoryReading. On failure `out` is empty and the rate tables are
// untouched.
[[nodiscard]] std::int16_t parseFineDictionary(std::span<const std::uint8_t> bytes, FineDictionary& out,
                                               const SizeRateTables& rates);
// Reads the file and parses it; kRcgCannotOpen when it cannot be read,
// kRcgBadFile when `seals` seals it and it differs. When `seals` also seals
// the class index beside it (fine_dictionary_index.h), the classes, means
// and code index are used in place from that file's mapping instead of
// being parsed: kRcgBadFile when it fails its checks, kRcgCannotOpen when
// it is missing. `failedPath`, when given, names the file a failure
// concerns.
[[nodiscard]] std::int16_t readFineDictionary(const std::string& path, FineDictionary& out,
                                              const SizeRateTables& rates, const SetManifest* seals = nullptr,
                                              std::string* failedPath = nullptr);

}  // namespace quvel::kestrun
