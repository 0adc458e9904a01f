#pragma once
// The installed fonts by face name, through fontconfig: whether a regular
// outline face of a name exists, and its font description.
//
// A face counts when one of its family names (fontconfig lists the
// Japanese names beside the Latin ones: "IPAMincho" and "IPA明朝") begins
// with the name asked for, letter case ignored, its weight is regular and
// its outlines are TrueType or CFF (Debian's CJK faces are CFF). The
// vertical face "@MS UI Gothic" never counts.

#include <optional>
#include <string>
#include <string_view>

#include "app/core/log_font.h"

namespace quvel::app {

// 1 when such a face of `faceName` (CP932) exists; 0 otherwise and for an
// empty name.
int IsFontAvailable(std::string_view faceName);

// 1 and the description of the first such face (ordered by file and face
// index) in `font`; 0 with `font` untouched when there is none. The
// description: the matching family name as face name, weight 400, italic
// from the face's slant, charset Shift-JIS for a face that covers Japanese
// (else ANSI), outline precision, draft quality and the face's pitch; the
// sizes are 0 (the default size).
int GetFontLogFont(std::string_view faceName, LogFont& font);

// The file of the first installed face (by file and face index) one of
// whose family names is `family` (UTF-8, exactly); empty when there is
// none. For the writers that embed a face, and the tests.
std::string fontFileOfFamily(std::string_view family);

}  // namespace quvel::app
