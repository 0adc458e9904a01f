#pragma once
// What the line driver measures of a field and its lines and hands to the
// common library's shared state rcg__:
// - setFieldRecogParam, setLineRecogParam: the field's and the line's
//   figures;
// - checkAlphanumericKind: whether the character kinds admit Latin letters
//   or digits (and the second engine's character filter);
// - getFieldJapaneseDistance, getLineDistanceStats: the running mean
//   distance of the well-read Japanese boxes.

#include <cstdint>

#include "platform/imageio/cpict_info.h"

struct Fld;
struct TextLine;

namespace quvel::kestrun {

// Japanese boxes read worse than this do not count in the mean distance.
inline constexpr int kJapaneseDistanceLimit = 1950;

// Whether the page-image record and the field can be read: pixels, bytes
// per row >= 1, height >= 1, a line list and a direction byte of 0 or 1.
bool isRecognizableField(const CPICT_INFO* imageRecord, const Fld* fld);

// Refuses what isRecognizableField refuses with -3; otherwise writes into
// rcg__ the direction (0 or 1), the field's first character-kind mask and
// its three size figures (character width, height, reference height) as
// floats, and returns 1.
std::int16_t setFieldRecogParam(const CPICT_INFO* imageRecord, const Fld* fld);

// Writes the line's stdWidth, stdHeight, stdGap and stdPitch into rcg__ as
// floats and clears the slot after the mean box size and the centre line's
// slope and offset.
void setLineRecogParam(const TextLine* line);

// 1 when the current character-kind map admits a full-width digit, capital
// or small letter, else 0. While the second English engine is started its
// character filter gets the mask of those classes (1 digits, 4 capitals, 2
// small letters) and the recognition option.
std::int16_t checkAlphanumericKind(std::uint32_t recognitionOption);

// Mean first distance and count of the boxes of all box lists of the field
// that read as Japanese at a distance of at most 1950; both 0 when only one
// or two such boxes read worse than 1500 on average.
void getFieldJapaneseDistance(const Fld* fld, std::int16_t* mean, std::int16_t* count);

// Folds the line's well-read Japanese boxes (as above) into the running
// mean and count.
void getLineDistanceStats(const TextLine* line, std::int16_t* mean, std::int16_t* count);

}  // namespace quvel::kestrun
