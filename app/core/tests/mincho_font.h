#pragma once
// A font the font dialogs' tests start from: IPA Mincho at 12 points
// (16 pixels), regular, Shift JIS.

#include <string_view>

#include "app/core/log_font.h"
#include "platform/base/cp932.h"

namespace quvel::app::test {

inline LogFont mincho12() {
  LogFont font;
  font.faceName = utf8ToCp932("IPA明朝").value();
  font.height = -16;
  font.weight = kFontWeightRegular;
  font.charSet = kShiftJisCharset;
  return font;
}

}  // namespace quvel::app::test
