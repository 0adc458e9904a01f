#pragma once
// The conversions between the stored form of a setting and the held one.
// Every function takes what a profile or settings file may hold, however
// wrong, and gives a held value (the key's default or clamp for bad input).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings_catalogue.h"
#include "app/settings/settings_values.h"

namespace quvel::app {

// Radio groups (Conversion::kChoice): 1..count give firstCommand + n - 1,
// anything else the automatic command; back, a command outside the group
// gives 0.
int choiceCommand(const SettingRow& row, int stored);
int choiceNumber(const SettingRow& row, int command);

// 認識条件\ﾓｰﾄﾞ: 1..6 give 51731..51736, else 51730; the save writes 0..6,
// 3 as 0 unless `exact`.
int areaModeCommand(int stored);
int areaModeNumber(int command, bool exact);

// 認識条件\言語: the command of a language code (Japanese for any code not
// known), and back.
int languageCommand(int code);
int languageCode(int command);
// 1, 2 or 3 for the codes 2001..2003 (the multi-language kind), else 0.
int multiLanguageKind(int code);

// 認識条件\改行出力: 51454 + value, unchecked; the save writes 1, 2 or 0.
int lineBreakNumber(int command);

// ﾃｷｽﾄ種別: "index,a,b,c,d" and back.
TextKind parseTextKind(std::string_view stored);
std::string formatTextKind(const TextKind& kind);
int textFormatCode(int index);
int textFormatIndex(int code);

// 画像ﾀｲﾌﾟ: either stored form; `env` applies kind and sub-kind, `rc` the
// resolution, onto `held`.
void applyImageType(std::string_view stored, bool env, bool rc, ImageType& held);
std::string formatImageType(const ImageType& type);

// ｼﾝｸﾛ設定: three items, held as the main window keeps them, and back.
std::array<int, 3> parseSync(std::string_view stored);
std::string formatSync(const std::array<int, 3>& held);

// 処理選択: read character by character, and back ("%d," 31 times).
AutoSteps parseAutoSteps(std::string_view stored);
std::string formatAutoSteps(const AutoSteps& steps, int analysisMode);

// 文字種別色定義: "not define" gives 16 whites; up to 16 values in order.
std::array<std::uint32_t, 16> parseKindPalette(std::string_view stored);

// Decimal values followed by a comma each (`trailing`) or joined by commas.
template <typename Range>
std::string joinValues(const Range& values, bool trailing) {
  std::string text;
  for (auto value : values) {
    if (!trailing && !text.empty()) text += ',';
    text += std::to_string(static_cast<long long>(value));
    if (trailing) text += ',';
  }
  return text;
}

// JSysPatNum, ESysPatNum: the largest count taken from a profile or file.
inline constexpr int kMaxSysPatCount = 4096;
// `count` values from the list (zeros where it has fewer); none when the
// count is 0 or less; counts above kMaxSysPatCount are bounded to it.
std::vector<std::int32_t> parseSysPats(std::string_view stored, int count);

// The password scrambling of data1 and data2: every byte plus kPasswordOffset
// (mod 256) as two upper-case hexadecimal digits; decoding takes pairs of
// characters (anything but 0-9, A-F counts as 0) and at most `maxBytes`.
inline constexpr std::uint8_t kPasswordOffset = 0x5A;
std::string EncodeProfileString(std::string_view plain);
std::string DecodeProfileString(std::string_view stored, std::size_t maxBytes = 32);

}  // namespace quvel::app
