#pragma once
// The levels file of the fine dictionary, "brevik10purplelv.idx": every
// class mean of brevik10purple.lin on the grid of the fine distance bounds
// (fine_mean_levels.h), made by the builder's index step and sealed in
// dict.version, so that opening the set maps the levels and uses them in
// place instead of making them (6.7 MB) in every process.
//
// Layout (little-endian):
//   0    8          "PrpLevIx"
//   8    u32        version, 1
//   12   u32 NC     classes
//   16   u16 n      values of a mean
//   18   u16 S      levels of a row: n rounded up to kFineMeanLevelBlock
//   20   u32 0
//   24   f64 low    least mean value
//   32   f64 high   greatest mean value
//   40   f64        centre, the value of level 0 (fineMeanGrid(low, high))
//   48   f64        step, the value of one level (fineMeanGrid(low, high))
//   56   u64        size of brevik10purple.lin
//   64   u32        CRC-32 of brevik10purple.lin
//   68   60 x 0
//   128  NC x S i16 the levels, class after class; each row's values past
//                   n are 0
//
// The reader trusts no number: the size must follow from NC and S, the
// counts the dictionary's, the grid the one its range gives, the
// dictionary's size and CRC-32 its seal's, every level within
// kFineMeanLevelLimit, every row's tail 0, and the levels of a sample of
// the classes those the dictionary's means give.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/set_manifest.h"
#include "recog_jpn/fine_mean_levels.h"

namespace quvel::kestrun {

inline constexpr char kFineMeanLevelsName[] = "brevik10purplelv.idx";
inline constexpr std::uint32_t kFineMeanLevelsVersion = 1;
inline constexpr std::size_t kFineMeanLevelsHeaderBytes = 128;
// The tag of the levels' check among the seal verdicts (seal_verdicts.h).
inline constexpr std::uint32_t kFineMeanLevelsCheck = 0x4C'56'4C'46;  // "FLVL"

// Whether this host can use the stored levels in place (a little-endian
// host); elsewhere the classification goes without the bounds.
bool fineMeanLevelsUsableInPlace();

// The levels file's path beside the dictionary at `dictionaryPath`.
std::string fineMeanLevelsPath(const std::string& dictionaryPath);

// The file of `levels` made for a dictionary whose file has
// `dictionarySize` bytes and CRC-32 `dictionaryCrc`; empty when the levels
// are not usable.
std::vector<std::uint8_t> fineMeanLevelsBytes(const FineMeanLevels& levels, std::uint64_t dictionarySize,
                                              std::uint32_t dictionaryCrc);

// Checks the file's bytes against the dictionary's means (`classCount`
// means of `n` values) and its seal, and points `out` into them (its
// storage left empty: the caller keeps the bytes). True when they are
// sound (see above); `out` is left unusable otherwise. With
// ContentCheck::kKnownSound the levels' range and tails are taken as sound
// (an earlier check of the same file found them so); the layout, the grid
// and the sample are checked always.
[[nodiscard]] bool checkFineMeanLevels(std::span<const std::uint8_t> bytes, std::span<const float> means,
                                       std::size_t n, std::size_t classCount, const FileSeal& dictionarySeal,
                                       FineMeanLevels& out, ContentCheck content = ContentCheck::kMake);

}  // namespace quvel::kestrun
