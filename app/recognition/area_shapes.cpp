// Area colours and icon cells (area_shapes.h).

#include "app/recognition/area_shapes.h"

#include "app/settings/settings_values.h"

namespace quvel::app {
namespace {

// Turns an area's kind, direction and language codes into a settings colour or an icon cell
// number. GetAreaColor picks a settings key through areaColorKey, which leaves the three-way
// direction choice to byDirection, and reads the value under it. The icon functions are pure
// mappings that share no state.
const char* byDirection(int direction, const char* horizontal, const char* vertical, const char* undecided) {
  if (direction == 0) return horizontal;
  if (direction == 1) return vertical;
  return undecided;
}

const char* areaColorKey(int kind, int direction) {
  switch (kind) {
    case 1:
      return "図文章領域色";
    case 2:
      return byDirection(direction, "横書文章領域色", "縦書文章領域色", "文章領域色");
    case -2:
      return "図領域色";
    case -1:
      return byDirection(direction, "横書表領域色", "縦書表領域色", "表領域色");
    default:
      return "自動領域色";
  }
}

}  // namespace

ColorRef GetAreaColor(const Settings& settings, int kind, int direction) {
  return static_cast<ColorRef>(settings.intOf("Settings", areaColorKey(kind, direction)));
}

int areaKindIcon(std::uint8_t code) {
  switch (code) {
    case 1:
      return 4;
    case 2:
      return 1;
    case 254:
      return 3;
    case 255:
      return 2;
    default:
      return -1;
  }
}

int areaLanguageIcon(int language, int mixedEuropean, int engineKind, int asianLanguage) {
  int v = language;
  if (engineKind == 2) {
    v = 47 + asianLanguage;
  } else if (language > 1012) {
    v = 14;
  } else if (language > 1000) {
    // Codes 1001 to 1012 become 2 to 13, so 1001 ends at cell 9, the same cell as language 0 with
    // mixedEuropean 1. Larger codes share cell 21.
    v = language - 999;
  } else if (language == 0 && mixedEuropean == 1) {
    v = 2;
  }
  return 7 + v;
}

int areaDirectionIcon(int direction) {
  if (direction == 0) return 43;
  if (direction == 1) return 44;
  return 42;
}

}  // namespace quvel::app
