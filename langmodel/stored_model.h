#pragma once
// What the text corrector's stored files (ngram_model.cpp, word_lexicon.cpp)
// share: the 8-byte magic that opens each, the check of a file's head, and
// the parse fault message "byte <offset>: <what>".

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "platform/base/byte_order.h"

namespace quvel::langmodel {

inline constexpr std::size_t kStoredMagicSize = 8;

// Appends the magic.
inline void writeStoredMagic(ByteWriter& out, const char (&magic)[kStoredMagicSize]) {
  out.bytes({reinterpret_cast<const std::uint8_t*>(magic), kStoredMagicSize});
}

// Sets *error (when not null) to "byte <offset>: <what>". Always false.
inline bool failAt(std::string* error, std::size_t offset, const char* what) {
  if (error) *error = "byte " + std::to_string(offset) + ": " + what;
  return false;
}

// True when `bytes` hold at least a header of `headerSize` bytes that opens
// with `magic`; else false with the fault in *error, `notThisKind` being the
// message for a wrong magic.
inline bool storedHeadFits(std::span<const std::uint8_t> bytes, const char (&magic)[kStoredMagicSize],
                           std::size_t headerSize, const char* notThisKind, std::string* error) {
  if (bytes.size() < headerSize) return failAt(error, bytes.size(), "shorter than the header");
  if (std::memcmp(bytes.data(), magic, kStoredMagicSize) != 0) return failAt(error, 0, notThisKind);
  return true;
}

}  // namespace quvel::langmodel
