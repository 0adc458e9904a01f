#pragma once
// Character codes of the Chinese and Korean readers' text: 16-bit values of the
// reading mode's code page (CP936 for simplified Chinese, CP950 for
// traditional Chinese, CP949 for Hangul), the lead byte high and single
// bytes below 0x100, as Shift-JIS codes are carried elsewhere in the engine.
// Conversions go through iconv.
//
// The engine's space and "no candidate" code 0x8140 is never a character
// here: a character whose code would be 0x8140 (丂 in CP936; CP950 and
// CP949 leave the code unused) has no code, so a space in the text cells
// is always a space.

#include <cstdint>

namespace quvel {

enum class CodePage { Cp936, Cp950, Cp949 };

// iconv's name of the code page.
const char* codePageName(CodePage page);

// The code of a Unicode character in `page`; 0 when the code page has none
// (or it would be 0x8140), and for the control characters below 0x20.
std::uint16_t unicodeToCode(CodePage page, char32_t ch);
// The Unicode character of a code of `page`; 0 when the code is not a
// character of the code page. 0x8140 is the full-width space U+3000.
char32_t codeToUnicode(CodePage page, std::uint16_t code);

}  // namespace quvel
