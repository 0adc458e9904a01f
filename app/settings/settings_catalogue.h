#pragma once
// The catalogue of the user's settings: one row per profile key, in the
// order the load reads them. Names are UTF-8 here; catalogue() hands them
// out as the CP932 bytes the profile stores.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quvel::app {

enum class SettingType : std::uint8_t {
  kInt,     // an integer entry
  kString,  // a string entry
  kList,    // a string of comma-separated integers
};

// When the load reads a key (the flag bits of LoadSettings).
enum class LoadGroup : std::uint8_t {
  kRc,      // 0x1: recognition conditions
  kPath,    // 0x2: paths
  kOut,     // 0x4 or 0x8000: output settings
  kEnv,     // 0x8000: environment
  kAlways,  // whatever the flags
  kNever,   // written by the save only
};

inline constexpr std::uint32_t kLoadRc = 0x1;
inline constexpr std::uint32_t kLoadPath = 0x2;
inline constexpr std::uint32_t kLoadOut = 0x4;
inline constexpr std::uint32_t kLoadEnv = 0x8000;
inline constexpr std::uint32_t kLoadSkipWatchFolder = 0x20000;
inline constexpr std::uint32_t kSaveExactMode = 0x10000;

// How a stored value becomes the held one and back; kPlain keeps it as it
// is. Every other kind is handled by name in settings_io.cpp.
enum class Conversion : std::uint8_t {
  kPlain,
  kChoice,         // a radio group: command ids held (choiceSpec)
  kAreaMode,       // 認識条件\ﾓｰﾄﾞ: a choice, 3 saved as 0 without 0x10000
  kLanguage,       // 認識条件\言語
  kLineBreak,      // 認識条件\改行出力: 51454 + value, unchecked
  kAnalysisLang,   // 解析設定\解析言語: other values keep the held choice
  kAnalysisMode,   // 解析設定\解析方法: 0, 2, else 1
  kClamp,          // clamped to [low, high]
  kIsOne,          // held 1 only when stored 1
  kNonZeroIsOne,   // any non-zero held as 1
  kShort,          // cut to 16 bits
  kSysPatCount,    // JSysPatNum, ESysPatNum: bounded
  kSysPat,         // JSysPat, ESysPat
  kRuledLines,     // 罫線処理
  kDelimiters,     // 区切り
  kHalfWidthKinds, // 半角字種
  kAutoSteps,      // 処理選択
  kAutoPattern,    // AutoProc\AutoPattern: the profile only
  kTextKind,       // ﾃｷｽﾄ種別
  kImageType,      // 画像ﾀｲﾌﾟ
  kSync,           // ｼﾝｸﾛ設定
  kSyncColour,     // ｼﾝｸﾛ反転色
  kKindColours,    // 文字種別色
  kKindPalette,    // 文字種別色定義
  kPdfDpi,         // PdfOutputDpi
  kPassword,       // data1, data2
  kUserPattern,    // FilePath\UserPatternFile
  kReplaceList,    // FilePath\ReplaceListFile
  kWorkBuf,        // FilePath\WorkBufFile
  kFolderSlot,     // FolderPath: slot in `low`
  kUserDataPath,   // a path defaulting to the user data folder (+ text default)
  kCharspecFile,   // Settings\CharspecFile
  kCharspecSys,    // Settings\CharspecSysEntry
  kWesternFont,    // Settings\WWEditFontNameE
  kAppInfo,        // AppInfo\InstPath, InstShortPath, Version: written back when empty
  kSoundName,      // SoundEvent display names: written by the save only
  kSystemSound,    // SoundEvent files defaulting to the desktop's information sound
};

struct SettingRow {
  const char* section;  // UTF-8; "Settings", "認識条件", ...
  const char* key;
  SettingType type;
  int intDefault;
  const char* textDefault;  // strings and lists
  LoadGroup group;
  Conversion conversion = Conversion::kPlain;
  int low = 0;   // kClamp bounds, kChoice: automatic command, kFolderSlot: slot
  int high = 0;  // kChoice: first command of value 1
  int count = 0;   // kChoice: values 1..count
  std::uint16_t bufferBytes = 0;  // a fixed buffer (with its terminator); 0: growable
  bool saved = true;  // written by the save
};

// A row with its names in CP932.
struct CatalogueEntry {
  const SettingRow* row;
  std::string section;
  std::string key;
  std::string textDefault;
};

// Every row, in load order.
std::span<const CatalogueEntry> catalogue();

// The index of the row of `section` and `key` (UTF-8); -1 when none.
int catalogueIndex(std::string_view section, std::string_view key);

}  // namespace quvel::app
