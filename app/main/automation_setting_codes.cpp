// The settings properties and the numbered frame options
// (automation_setting_codes.h).

#include "app/main/automation_setting_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/settings/settings_values.h"

namespace quvel::app {
namespace {

using P = AutomationProperty;

// These section names, like the keys in the tables below, go to intOf exactly as spelled. Some
// keys mix half-width and full-width kana, so normalising the text would make it a different key.
constexpr const char* kRc = "認識条件";
constexpr const char* kSet = "Settings";
constexpr const char* kAuto = "AutoProc";

// The camera-correction bits of ImageDCScanClipProc.
constexpr int kClipPerspectiveBit = 0x10;
// Options 12 and 21 share one stored integer through these two bits, so a write of either has to
// keep the other's bit: clearing colour in 0x11 must leave 0x10.
constexpr int kClipColourBit = 0x01;
// The ruby type is kept as value + 8.
constexpr int kRubyTypeBase = 8;

// Where a frame option is kept.
enum class OptionStore : std::uint8_t {
  kAutoStep,    // an item of the automatic-processing list 処理選択
  kInt,         // an integer setting by section and key
  kRubyType,    // ルビ文字種, value + 8
  kCamera,      // ImageDegiCame and the perspective bit of ImageDCScanClipProc
  kColourBit,   // the colour-enhancement bit of ImageDCScanClipProc
};
// Which values a frame option takes.
enum class OptionSet : std::uint8_t { kNonNegative, kPositive, kAny };

// One row per option number. Only kAutoStep uses item; kInt and kRubyType use section and key. For
// kCamera and kColourBit the read and write code spells its own keys, so changing the strings in
// those rows alone moves nothing.
struct FrameOption {
  int option;
  OptionStore store;
  int item;
  const char* section;
  const char* key;
  OptionSet set;
};

// Rows are found by option number, not by position, so their order is free but a number must occur
// once: the first match wins. Option numbers and list items are separate numberings; option 5 is
// item 8, while option 6 is item 5. The largest item here, 28, requires the list to hold at least
// 29 entries, as the index is not checked on access.
constexpr std::array kFrameOptions{
    FrameOption{1, OptionStore::kAutoStep, 6, nullptr, nullptr, OptionSet::kNonNegative},   // rotation, reading
    FrameOption{2, OptionStore::kAutoStep, 3, nullptr, nullptr, OptionSet::kNonNegative},   // rotation, scanning
    FrameOption{3, OptionStore::kAutoStep, 23, nullptr, nullptr, OptionSet::kNonNegative},  // noise, reading
    FrameOption{4, OptionStore::kAutoStep, 22, nullptr, nullptr, OptionSet::kNonNegative},  // noise, scanning
    FrameOption{5, OptionStore::kAutoStep, 8, nullptr, nullptr, OptionSet::kNonNegative},   // deskew, reading
    FrameOption{6, OptionStore::kAutoStep, 5, nullptr, nullptr, OptionSet::kNonNegative},   // deskew, scanning
    FrameOption{7, OptionStore::kRubyType, 0, kRc, "ルビ文字種", OptionSet::kPositive},
    FrameOption{8, OptionStore::kInt, 0, kRc, "行末ﾊｲﾌﾝ処理", OptionSet::kNonNegative},
    FrameOption{9, OptionStore::kAutoStep, 15, nullptr, nullptr, OptionSet::kNonNegative},  // text analysis after
    FrameOption{10, OptionStore::kAutoStep, 21, nullptr, nullptr, OptionSet::kNonNegative},  // replace list after
    FrameOption{11, OptionStore::kAutoStep, 14, nullptr, nullptr, OptionSet::kNonNegative},  // text over the image
    FrameOption{12, OptionStore::kCamera, 0, kSet, "ImageDegiCame", OptionSet::kAny},
    FrameOption{13, OptionStore::kAutoStep, 28, nullptr, nullptr, OptionSet::kNonNegative},  // enlarged reading
    FrameOption{14, OptionStore::kInt, 0, kRc, "IgnoreTextInImage", OptionSet::kNonNegative},
    FrameOption{15, OptionStore::kInt, 0, kAuto, "LayoutFieldConnect", OptionSet::kNonNegative},
    FrameOption{16, OptionStore::kInt, 0, kAuto, "LayoutRcgJMode", OptionSet::kNonNegative},
    FrameOption{17, OptionStore::kInt, 0, kSet, "LowQualityImageRecog", OptionSet::kNonNegative},
    FrameOption{18, OptionStore::kInt, 0, kSet, "SlantRecog", OptionSet::kNonNegative},
    FrameOption{19, OptionStore::kInt, 0, kSet, "ColorbaseRecog", OptionSet::kNonNegative},
    FrameOption{20, OptionStore::kInt, 0, kSet, "ScannerSCColor", OptionSet::kNonNegative},
    FrameOption{21, OptionStore::kColourBit, 0, kSet, "ImageDCScanClipProc", OptionSet::kAny},
    FrameOption{22, OptionStore::kInt, 0, kSet, "RejectOut", OptionSet::kAny},
    FrameOption{23, OptionStore::kInt, 0, kSet, "ScanLineDistortion", OptionSet::kAny},
    FrameOption{24, OptionStore::kInt, 0, kSet, "FileRDLineDistortion", OptionSet::kAny},
};

// The result points into the constant table and stays valid for the whole run; a number without a
// row gives nullptr.
const FrameOption* findOption(int option) {
  const auto* it = std::find_if(kFrameOptions.begin(), kFrameOptions.end(),
                                [&](const FrameOption& o) { return o.option == option; });
  return it != kFrameOptions.end() ? &*it : nullptr;
}

// Returns a reference so that a writer can change one bit in place. Readers hold const settings
// and call intOf themselves.
int& clipBits(Settings& settings) { return settings.intOf(kSet, "ImageDCScanClipProc"); }

// Where a settings property is kept.
enum class Store : std::uint8_t {
  // The value passes through readFrameOption and writeFrameOption, so the option's own value rule
  // applies after the row's accept rule.
  kOption,        // frame option `number`
  kTextKindItem,  // item `number` of ﾃｷｽﾄ種別 (1 pictures, 2 ruled lines)
  kAutoStep,      // item `number` of 処理選択
  kInt,           // the integer setting section/key
  kHalfWidth,     // the master switch of the half-width table
  kDefaultDpi,    // the default resolution
};
// Which values a write takes: any, those in low..high, or any value
// clamped into low..high.
enum class Accept : std::uint8_t { kAny, kRange, kClamp };
// How the written value is stored and how the stored one reads back.
enum class Form : std::uint8_t { kAsIs, kOneIsOne, kNonZeroIsOne };

// low and high matter only for kRange and kClamp. On a write, accept is tested first and set
// applied afterwards; get is applied to the stored value on a read.
struct SettingRow {
  P property;
  Store store;
  int number;
  const char* section;
  const char* key;
  Accept accept;
  int low;
  int high;
  Form set;
  Form get;
};

// The kAny default does not let everything through, because the option's own rule still decides:
// RcgRubiType has no range here, yet writing 0 fails since option 7 takes positive values only. A
// range given here narrows the option further: option 15 by itself would store 5, but FieldConnect
// refuses it.
constexpr SettingRow option(P property, int number, Accept accept = Accept::kAny, int low = 0, int high = 0) {
  return {property, Store::kOption, number, nullptr, nullptr, accept, low, high, Form::kAsIs, Form::kAsIs};
}
// For switches that accept exactly 0 and 1. Other values are refused, not turned into 1.
constexpr SettingRow zeroOne(P property, Store store, int number, const char* section = nullptr,
                             const char* key = nullptr) {
  return {property, store, number, section, key, Accept::kRange, 0, 1, Form::kAsIs, Form::kAsIs};
}

// The option numbers do not follow the property order. Beware of the last two rows: reading is
// option 24 and scanning 23, whereas in the rotation, noise and skew pairs reading has the lower
// number.
constexpr std::array kRows{
    zeroOne(P::OutKeisen, Store::kTextKindItem, 2),
    zeroOne(P::OutImage, Store::kTextKindItem, 1),
    zeroOne(P::RecgBetterMode, Store::kAutoStep, 12),
    zeroOne(P::LayoutBlock, Store::kInt, 0, kRc, "ｲﾝﾃﾞﾝﾄ分割"),
    zeroOne(P::LayoutLangAuto, Store::kAutoStep, 24),
    zeroOne(P::OutTableOnly, Store::kInt, 0, kSet, "TableOnlyOnExcel"),
    zeroOne(P::OutStr2Num, Store::kInt, 0, kSet, "Str2NumOnExcel"),
    SettingRow{P::DefaultDpi, Store::kDefaultDpi, 0, nullptr, nullptr, Accept::kClamp, 200, 600, Form::kAsIs,
               Form::kAsIs},
    option(P::PostReadRotation, 1),
    option(P::PostScanRotation, 2),
    option(P::PostReadSkew, 5),
    option(P::PostScanSkew, 6),
    option(P::PostReadNoiseRemove, 3),
    option(P::PostScanNoiseRemove, 4),
    option(P::RcgRubiType, 7),
    option(P::RcgHyphen, 8),
    option(P::PostRcgReplaceText, 10),
    option(P::PostRcgOverlayImage, 11),
    option(P::FieldConnect, 15, Accept::kRange, 0, 1),
    option(P::PostReadCameraCorrection, 12, Accept::kRange, 0, 2),
    option(P::ReadExpandImage, 13, Accept::kRange, 0, 1),
    option(P::RcgIgnoreTextInImagearea, 14, Accept::kRange, 0, 1),
    option(P::AutoLangJMode, 16, Accept::kRange, 0, 3),
    SettingRow{P::UseHankakuTable, Store::kHalfWidth, 0, nullptr, nullptr, Accept::kRange, 0, 1, Form::kAsIs,
               Form::kOneIsOne},
    SettingRow{P::RcgFontOCR, Store::kInt, 0, kRc, "DoRcgFont", Accept::kAny, 0, 0, Form::kAsIs, Form::kAsIs},
    SettingRow{P::RecoveryMode, Store::kInt, 0, kSet, "EnableRecoveryMode", Accept::kAny, 0, 0, Form::kOneIsOne,
               Form::kNonZeroIsOne},
    option(P::RcgLowImage, 17),
    option(P::RcgItalicLine, 18),
    option(P::RcgMultiColor, 19),
    option(P::PostScanColorCorrect, 20),
    option(P::PostReadColorCorrect, 21),
    option(P::RcgRejectEngine, 22),
    option(P::PostReadLineDistrotionRemove, 24),
    option(P::PostScanLineDistrotionRemove, 23),
};

const SettingRow* findRow(P property) {
  const auto* it = std::find_if(kRows.begin(), kRows.end(), [&](const SettingRow& r) { return r.property == property; });
  return it != kRows.end() ? &*it : nullptr;
}

// With a value of 7, kAsIs gives 7, kOneIsOne gives 0 and kNonZeroIsOne gives 1.
int formed(Form form, int value) {
  switch (form) {
    case Form::kOneIsOne: return value == 1 ? 1 : 0;
    case Form::kNonZeroIsOne: return value != 0 ? 1 : 0;
    case Form::kAsIs: break;
  }
  return value;
}

// Gives the raw stored value; the caller applies the row's get form and the cut to 16 bits.
int readStore(const Settings& settings, const SettingRow& row) {
  switch (row.store) {
    case Store::kOption: return readFrameOption(settings, row.number);
    case Store::kTextKindItem: return row.number == 1 ? settings.textKind.item1 : settings.textKind.item2;
    // The row's number is used as an index without a check, so it must lie within the list.
    case Store::kAutoStep: return settings.autoSteps.items[static_cast<std::size_t>(row.number)];
    case Store::kInt: return settings.intOf(row.section, row.key);
    case Store::kHalfWidth: return settings.halfWidthKinds[0];
    case Store::kDefaultDpi: return settings.imageType.dpi;
  }
  return 0;
}

// Expects a value that has already passed the row's accept rule and set form. Only the kOption
// case can still refuse it; the other stores write unconditionally.
bool writeStore(Settings& settings, const SettingRow& row, int value) {
  switch (row.store) {
    case Store::kOption: return writeFrameOption(settings, row.number, value);
    // The conditional picks the field to assign to, with any number other than 1 meaning item2.
    // The rows using this store accept only 0 and 1, so the narrowing loses nothing.
    case Store::kTextKindItem:
      (row.number == 1 ? settings.textKind.item1 : settings.textKind.item2) = static_cast<std::int16_t>(value);
      return true;
    case Store::kAutoStep: settings.autoSteps.items[static_cast<std::size_t>(row.number)] = value; return true;
    case Store::kInt: settings.intOf(row.section, row.key) = value; return true;
    case Store::kHalfWidth: settings.halfWidthKinds[0] = value; return true;
    case Store::kDefaultDpi: settings.imageType.dpi = value; return true;
  }
  return false;
}

}  // namespace

int readFrameOption(const Settings& settings, int option) {
  const FrameOption* o = findOption(option);
  if (o == nullptr) return 0;
  switch (o->store) {
    case OptionStore::kAutoStep: return settings.autoSteps.items[static_cast<std::size_t>(o->item)];
    case OptionStore::kInt: return settings.intOf(o->section, o->key);
    // The inverse of the write: a stored 10 reads as 2, and a stored 0 reads as -8.
    case OptionStore::kRubyType: return settings.intOf(o->section, o->key) - kRubyTypeBase;
    case OptionStore::kCamera:
      // Two settings fold into one value: 0 is off, 1 is on without the perspective bit, 2 is on
      // with it. When ImageDegiCame is 0 the bit is not consulted, so a bit left set still reads
      // as 0.
      if (settings.intOf(kSet, "ImageDegiCame") == 0) return 0;
      return (settings.intOf(kSet, "ImageDCScanClipProc") & kClipPerspectiveBit) != 0 ? 2 : 1;
    case OptionStore::kColourBit: return (settings.intOf(kSet, "ImageDCScanClipProc") & kClipColourBit) != 0 ? 1 : 0;
  }
  return 0;
}

bool writeFrameOption(Settings& settings, int option, int value) {
  const FrameOption* o = findOption(option);
  if (o == nullptr) return false;
  // The sign rule is tested before any store is touched, so a refused value changes nothing.
  // Options marked kAny skip it, and kCamera then makes its own range check.
  if ((o->set == OptionSet::kNonNegative && value < 0) || (o->set == OptionSet::kPositive && value <= 0)) return false;
  switch (o->store) {
    case OptionStore::kAutoStep: settings.autoSteps.items[static_cast<std::size_t>(o->item)] = value; return true;
    case OptionStore::kInt: settings.intOf(o->section, o->key) = value; return true;
    // A value of 3 is stored as 11. Zero and negative values were refused above, so they never
    // reach the addition.
    case OptionStore::kRubyType:
      settings.intOf(o->section, o->key) = static_cast<std::int16_t>(value + kRubyTypeBase);
      return true;
    case OptionStore::kCamera: {
      // This must come before both assignments; otherwise a refused value could leave
      // ImageDegiCame changed and the perspective bit not.
      if (value < 0 || value > 2) return false;
      settings.intOf(kSet, "ImageDegiCame") = value == 0 ? 0 : 1;
      int& bits = clipBits(settings);
      // Both 0 and 1 clear the perspective bit; only 2 sets it. Starting from 0x01, writing 2
      // gives 0x11 and writing 0 then returns to 0x01, with the colour bit kept throughout.
      bits = value == 2 ? (bits | kClipPerspectiveBit) : (bits & ~kClipPerspectiveBit);
      return true;
    }
    case OptionStore::kColourBit: {
      int& bits = clipBits(settings);
      // Negative values are not refused here: like 0 they clear the bit, and any positive value
      // sets it. The perspective bit is left as it was.
      bits = value > 0 ? (bits | kClipColourBit) : (bits & ~kClipColourBit);
      return true;
    }
  }
  return false;
}

bool isSettingsTableProperty(AutomationProperty property) { return findRow(property) != nullptr; }

// An empty result means the property has no row here, which a caller can tell apart from a stored
// 0.
std::optional<int> readSettingProperty(const Settings& settings, AutomationProperty property) {
  const SettingRow* row = findRow(property);
  if (row == nullptr) return std::nullopt;
  // The form is applied before the cut to 16 bits, and the order matters: a stored 65536 in
  // RecoveryMode reads as 1, but cutting first would make it 0. Under kAsIs a stored 70000 reads
  // as 4464.
  return static_cast<std::int16_t>(formed(row->get, readStore(settings, *row)));
}

// A write of 2 to PostReadCameraCorrection finds option 12, passes the range 0 to 2, keeps its
// value under kAsIs and ends in writeFrameOption, which sets ImageDegiCame to 1 and turns on the
// perspective bit.
bool writeSettingProperty(Settings& settings, AutomationProperty property, int value) {
  const SettingRow* row = findRow(property);
  if (row == nullptr) return false;
  if (row->accept == Accept::kRange && (value < row->low || value > row->high)) return false;
  // An out-of-range resolution is adjusted rather than refused: 150 is stored as 200 and 1200 as
  // 600, and the write still returns true.
  if (row->accept == Accept::kClamp) value = std::clamp(value, row->low, row->high);
  // True means that a value was stored, not that it equals the one passed in: writing 5 to
  // RecoveryMode stores 0 and returns true.
  return writeStore(settings, *row, formed(row->set, value));
}

}  // namespace quvel::app
