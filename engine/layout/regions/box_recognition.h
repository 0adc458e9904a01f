#pragma once
// Character boxes recognised during layout: clearing a box before a
// recognition (initRecg, exported; line recognition clears its work boxes
// with it too), the recognition of one component that the text and picture
// judgements share, and the Shift-JIS code classes they count.
//
// Every recogniser call goes through the recognisers of the page context
// (engine/core/recognition_port.h): the Japanese recogniser, the common
// library's character kinds, the Chinese mode and the English recogniser.

#include <cstdint>

#include "engine/layout/measures/layout_state.h"
#include "records/outline.h"
#include "records/records.h"
#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

// initRecg (128): clears the rectangle, the ten codes, distances, flag
// bytes and confidence bytes, the candidate count, the segmentation kind
// (0, not -1), the attribute word and the learned-template word. Links,
// work bytes, font bytes and the alternatives pointer stay. Returns 1; 0
// for a null box.
QUVEL_C_EXPORT int initRecg(Recg* box);

// Full-width digits 0x824F-0x8258 and Latin letters 0x8260-0x829A.
constexpr bool isFullWidthDigit(std::uint16_t code) { return code >= 0x824F && code <= 0x8258; }
constexpr bool isFullWidthLatin(std::uint16_t code) { return code >= 0x8260 && code <= 0x829A; }

// Recognises `box` (its rectangle set) once with the recogniser of the
// Chinese mode: the Japanese recogniser (both directions, no line) in mode
// 0. There is no Chinese one-box recogniser in this system: in a Chinese
// mode the result is 0 (not available) and the box stays as it was.
std::int16_t recognizeBoxByMode(const RecognitionPort& recognition, const CPICT_INFO* image, Recg* box);

// Recognises one component for the text and picture judgements, with the
// recognisers of the state's page: clears
// `box` and gives it the component's rectangle; sets the area's grade
// (attribute byte 5), its two character-kind masks and zoom 2; recognises
// once by the Chinese mode (result not tested) and again, with the English
// recogniser for European areas (European flag 1, or flag 0 and language
// 1) and otherwise as the first time. The box then holds the second
// recognition's candidates. Returns 1, or kNoMemory when a set-up call or the
// second recognition answers below 1.
int recognizeComponentTwice(Recg& box, const LayoutState& state, const CPICT_INFO* image, const Outline& component);
