#pragma once
// What the font dialogs decide, without their windows: the font chooser
// whose size and style lists can be locked (CFontDialogEx in ui/), and the
// three display fonts of Simplified Chinese, Traditional Chinese and Korean
// text (CAsianLangFont in ui/).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/core/log_font.h"

namespace quvel::app {

// The chooser's flags (or-ed), as the callers pass them.
inline constexpr std::uint32_t kCfScreenFonts = 0x1;
inline constexpr std::uint32_t kCfInitToLogFontStruct = 0x40;  // start from the given description
inline constexpr std::uint32_t kCfEffects = 0x100;
inline constexpr std::uint32_t kCfScriptsOnly = 0x400;
inline constexpr std::uint32_t kCfTtOnly = 0x40000;
inline constexpr std::uint32_t kCfNoVertFonts = 0x1000000;

// A face family as the font database lists it.
struct FontFamilyInfo {
  std::string family;  // UTF-8
  bool scalable = true;
};

// The chooser's state: the choice being made and which lists take input.
class FontChooser {
 public:
  // Ids of the lists and their labels.
  enum : int { kIdStyleLabel = 1089, kIdSizeLabel = 1090, kIdStyleList = 1137, kIdSizeList = 1138 };

  // Starts from `initial` when `flags` has kCfInitToLogFontStruct, else
  // from an empty choice of regular weight.
  FontChooser(const LogFont& initial, std::uint32_t flags, bool sizeAllowed, bool styleAllowed);

  // The families the chooser lists, sorted and each once: scalable faces
  // only, never a vertical "@" face.
  static std::vector<std::string> listedFamilies(std::span<const FontFamilyInfo> families);

  // Whether the list or label `id` takes input: the size list and its label
  // only when size selection is allowed, the style list and its label only
  // when style selection is; every other control always.
  bool controlEnabled(int id) const;

  // The user's choices. A locked list keeps the initial value: the choice
  // of a size or a style while it is locked changes nothing.
  void chooseFamily(const std::string& familyUtf8);
  void chooseStyle(std::int32_t weight, bool italic);
  void chooseSize(int tenthsOfPoint);

  // The chosen description (face name CP932, cut to 31 bytes) and its size
  // in tenths of a point.
  const LogFont& chosen() const { return chosen_; }
  int pointSize() const { return tenthsOfLogFontHeight(chosen_.height); }
  std::uint32_t flags() const { return flags_; }

 private:
  LogFont chosen_;
  std::uint32_t flags_;
  bool sizeAllowed_;
  bool styleAllowed_;
};

// One of the three Asian display fonts.
struct AsianFontChoice {
  std::uint8_t charSet = 0;
  std::string faceName;  // CP932
  std::int32_t weight = kFontWeightRegular;
  std::int32_t italic = 0;
  std::int32_t height = 0;  // logical units, as in a LogFont
};

// The state of the Asian-language font dialog.
class AsianLangFonts {
 public:
  enum : int { kIdSimplified = 1236, kIdTraditional = 1237, kIdHangul = 1238 };
  enum : int { kIdSimplifiedSample = 1537, kIdTraditionalSample = 1538, kIdHangulSample = 1539 };
  // The chooser's flags of the three buttons: screen fonts, start from the
  // description, scripts only, outline fonts only, no vertical faces.
  static constexpr std::uint32_t kChooserFlags =
      kCfScreenFonts | kCfInitToLogFontStruct | kCfScriptsOnly | kCfTtOnly | kCfNoVertFonts;

  // Simplified Chinese (charset 134, "SimSun"), Traditional Chinese (136,
  // "MingLiU"), Korean (129, "Guilm"), each regular and upright; heights
  // and colours are the caller's.
  AsianLangFonts();

  // 0, 1, 2 for the buttons and the sample boxes of the three fonts; -1
  // for any other id.
  static int choiceOfControl(int id);
  // The sample text of box `choice` (UTF-8).
  static const char* sampleText(int choice);

  // The description the button of `choice` hands the chooser: zeros, then
  // the face name cut to 31 bytes, charset, weight, italic and height.
  LogFont logFontOf(int choice) const;
  // The chooser's answer on OK: face name, charset, weight, italic and
  // height taken back; the changed flag set.
  void apply(int choice, const LogFont& chosen);

  std::array<AsianFontChoice, 3> choices;
  std::uint32_t backgroundColour = 0xFFFFFF;  // 0xRRGGBB of the samples
  std::uint32_t textColour = 0x000000;
  int changed = 0;
};

}  // namespace quvel::app
