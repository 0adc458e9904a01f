#pragma once
// The version file "dict.version" beside the recognition dictionaries. The
// dictionary formats carry no version of their own, yet every dictionary is
// only valid for the feature code it was trained on; and a file damaged or
// replaced after the build would otherwise be read as if it were whole. The
// builder writes this file (platform/base/set_manifest.h gives its form) and
// the recogniser checks it before it reads anything else.
//
// Settings the recogniser reads:
//   format=2                 this layout
//   feature-version=<n>      the feature version of the common library the
//                            set was trained with (decimal, 32 bits)
// and one "file=" seal for every file the builder wrote; the readers of the
// set compare each sealed file's size and CRC-32 with the bytes they read.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/base/set_manifest.h"

namespace quvel::kestrun {

inline constexpr const char* kDictionaryVersionFileName = kSetManifestFileName;
inline constexpr std::uint32_t kDictionaryVersionFormat = 2;

// Parses the file's text. kRcgOk with the feature version (and every
// setting and seal in `manifest`, when given), or kRcgBadFile when the text
// is no sound version file (set_manifest.h), the format is not 2, or the
// feature version is missing or not a number.
[[nodiscard]] std::int16_t parseDictionaryVersion(std::span<const std::uint8_t> text, std::uint32_t& featureVersion,
                                                  SetManifest* manifest = nullptr);

// The version file of a set trained with `featureVersion`, without seals.
QUVEL_EXPORT SetManifest dictionaryVersion(std::uint32_t featureVersion);
// Its text.
QUVEL_EXPORT std::string dictionaryVersionText(std::uint32_t featureVersion);

// Writes "<folder>/dict.version" for a set trained with `featureVersion`
// (without seals), through a temporary file in the folder renamed into
// place. kRcgOk or kRcgCannotOpen.
QUVEL_EXPORT std::int16_t writeDictionaryVersionFile(const std::string& folder, std::uint32_t featureVersion);

// Seals the files `names` of `folder` (their size and CRC-32 as they are
// now) in the folder's version file, replacing earlier seals of the same
// names; for a builder step that writes its files after the recogniser's.
// kRcgOk; kRcgCannotOpen when the version file is missing or cannot be
// written or a file cannot be read; kRcgBadFile when the version file is not
// sound.
QUVEL_EXPORT std::int16_t sealDictionaryFiles(const std::string& folder, const std::vector<std::string>& names);

}  // namespace quvel::kestrun
