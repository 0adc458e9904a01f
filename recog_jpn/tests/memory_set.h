#pragma once
// Dictionary-set tables built straight from a DictionarySetImage, without files,
// for the tests of the classification steps; and plain distance kernels
// that never stop early.

#include <cstdint>

#include "recog_jpn/box_context.h"
#include "recog_jpn/dictionary_set.h"
#include "recog_jpn/tests/fixture_set.h"

namespace quvel::kestrun::testing {

// Fills `out` with the fixture's cluster tree, templates (with their load
// fixes), fine dictionary, feature tables and, when set.writeUser, its user
// learning dictionary. Throws std::runtime_error when a part does not load.
void buildMemorySet(const DictionarySetImage& set, DictionarySet& out);

std::uint32_t fullByteDistance(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length, std::uint32_t bound);
float fullFloatDistance(const float* a, const float* b, std::int32_t length, float bound);

// A context that admits every code, with the given shape and direction
// masks and engine mode, and the kernels above.
BoxContext openContext(std::uint32_t engineMode = 2, std::uint8_t shapeMask = 0x0F, std::int32_t directionMask = 3);

// A template of `code` whose feature is `value` everywhere but the first
// byte, which is `first`.
CharTemplate templateWithFirst(std::uint16_t code, std::uint8_t value, std::uint8_t first);

}  // namespace quvel::kestrun::testing
