#pragma once
// The version file "dict.version" beside the recognition dictionaries. The
// dictionary formats carry no version of their own, yet every dictionary is
// only valid for the feature code it was trained on; the builder writes this
// file and the recogniser checks it before it reads anything else.
//
// Stored form: ASCII text lines "key=value" ending in LF (a CR before the LF
// is ignored); empty lines and lines starting with "#" are comments; keys
// not listed here are ignored. At most 4096 bytes.
//   format=1                 this layout
//   feature-version=<n>      the feature version of the common library the
//                            set was trained with (decimal, 32 bits)

#include <cstdint>
#include <span>
#include <string>

#include "platform/base/export.h"

namespace quvel::kestrun {

inline constexpr char kDictionaryVersionFileName[] = "dict.version";
inline constexpr std::uint32_t kDictionaryVersionFormat = 1;
inline constexpr std::size_t kDictionaryVersionMaxBytes = 4096;

// Parses the file's text. kRcgOk with the feature version, or kRcgBadFile
// when a line is not "key=value", the format is not 1, the feature version
// is missing or not a number, or the text is too long.
[[nodiscard]] std::int16_t parseDictionaryVersion(std::span<const std::uint8_t> text, std::uint32_t& featureVersion);

// The file's text for a set trained with `featureVersion`.
QUVEL_EXPORT std::string dictionaryVersionText(std::uint32_t featureVersion);

// Writes "<folder>/dict.version" for a set trained with `featureVersion`,
// through a temporary file in the folder renamed into place. kRcgOk or
// kRcgCannotOpen.
QUVEL_EXPORT std::int16_t writeDictionaryVersionFile(const std::string& folder, std::uint32_t featureVersion);

}  // namespace quvel::kestrun
