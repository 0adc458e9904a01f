/*
 * Turns a slot, source, kind or destination number into the section and key, or the struct member,
 * that holds a setting, and reads or writes it there. Nothing is cached: a setter changes the
 * Settings object it is given, and the matching getter starts from that same entry, so both must
 * keep choosing the same key. The profile is not touched here; MainFrameModel::SaveAllSettings
 * saves the frame's object. The folder accessors differ, as they work on the application's folder
 * slots and take no Settings.
 */
#include "app/shell/frame_settings_access.h"

#include <algorithm>

#include "app/core/folder_slots.h"
#include "app/settings/setting_conversions.h"
#include "platform/profile/page_processing.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kSet = "Settings";
constexpr const char* kRc = "認識条件";
constexpr const char* kAuto = "AutoProc";
constexpr std::size_t kNameBytes = 259;  // a 260-byte buffer with its zero

// Tested on the full int, before the callers narrow to 16 bits: 65537 would otherwise narrow to 1
// and pass for the first slot.
bool validSlot(int slot) { return slot >= 1 && slot <= kFolderSlotCount; }

// Cuts by bytes, not characters: a 300-byte text keeps its first 259 bytes, and a shorter one
// comes back whole.
std::string bounded(const std::string& text) { return text.substr(0, std::min(text.size(), kNameBytes)); }

}  // namespace

int GetLastFolder(int slot, std::string& out) {
  if (!validSlot(slot)) return 0;
  return GetFolderSlot(static_cast<std::int16_t>(slot), out) ? 1 : 0;
}

bool SetLastFolder(int slot, const std::string& path) {
  return validSlot(slot) && SetFolderSlot(static_cast<std::int16_t>(slot), path);
}

std::int16_t GetCaretShape(const Settings& settings) {
  return static_cast<std::int16_t>(settings.intOf(kSet, "CaretShape"));
}

// The destination number is the index into kKeys, so the order of the keys is part of the
// interface. Destination 4 reads "SkyDrive"; 5 or -1 fails the range test and gives 1 without a
// lookup.
int GetCloudFileSpec(const Settings& settings, int destination) {
  static constexpr const char* kKeys[] = {"EvernoteFSpec", "SugarSync", "Dropbox", "SmartPhone", "SkyDrive"};
  if (destination < 0 || destination >= static_cast<int>(std::size(kKeys))) return 1;
  return settings.intOf(kSet, kKeys[destination]);
}

int GetCorrectionGrid(const Settings& settings, int kind) {
  return settings.intOf(kSet, kind == 1 ? "ImageDCRectangleGrid" : "ImageDCBarretGrid");
}

void SetCorrectionGrid(Settings& settings, int kind, int value) {
  settings.intOf(kSet, kind == 1 ? "ImageDCRectangleGrid" : "ImageDCBarretGrid") = value;
}

int GetLayoutOrder(const Settings& settings) { return settings.intOf(kRc, "LayoutOrder"); }
void SetLayoutOrder(Settings& settings, int order) { settings.intOf(kRc, "LayoutOrder") = order; }

// Bounded on reading as well as on writing, because the held text need not have come through
// SetCharSpec; it may have been loaded from the profile.
void GetCharSpec(const Settings& settings, std::string& file, std::string& item) {
  file = bounded(settings.textOf(kSet, "CharspecFile"));
  item = bounded(settings.textOf(kSet, "CharspecItem"));
}

void SetCharSpec(Settings& settings, const std::string& file, const std::string& item) {
  settings.textOf(kSet, "CharspecFile") = bounded(file);
  settings.textOf(kSet, "CharspecItem") = bounded(item);
}

int GetTextKindOption(const Settings& settings) { return settings.textKind.item4; }

void SetTextKindOption(Settings& settings, int value) { settings.textKind.item4 = value; }

HeldFont GetTextFont(const Settings& settings) {
  // The values fill HeldFont by position: name, size, type, weight, italic. Four of them are ints,
  // so a changed order would still compile and silently swap them.
  return {settings.textOf(kSet, "ﾃｷｽﾄﾌｫﾝﾄ"), settings.intOf(kSet, "ﾃｷｽﾄｻｲｽﾞ"), settings.intOf(kSet, "ﾃｷｽﾄﾀｲﾌﾟ"),
          settings.intOf(kSet, "ﾃｷｽﾄBold"), settings.intOf(kSet, "ﾃｷｽﾄItalic")};
}

// Only the name and size have keys here; the other members keep what a fresh HeldFont holds.
HeldFont GetCandidateFont(const Settings& settings) {
  HeldFont font;
  font.name = settings.textOf(kSet, "候補文字ﾌｫﾝﾄ");
  font.size = settings.intOf(kSet, "候補文字ｻｲｽﾞ");
  return font;
}

bool GetTypefaceFont(const Settings& settings, int typefaceClass, HeldFont& out) {
  struct Keys {
    const char* name;
    const char* bold;
    const char* italic;
  };
  // The stored key of the rounded Gothic's italic switch lacks "体".
  static constexpr Keys kKeys[] = {
      {"明朝体ﾌｫﾝﾄ", "明朝体Bold", "明朝体Italic"},
      {"ゴシック体ﾌｫﾝﾄ", "ゴシック体Bold", "ゴシック体Italic"},
      {"丸ゴシック体ﾌｫﾝﾄ", "丸ゴシック体Bold", "丸ゴシックItalic"},
      {"教科書体ﾌｫﾝﾄ", "教科書体Bold", "教科書体Italic"},
  };
  // The classes count from 1 and the rows from 0, so class 3 reads row 2. The test must come
  // before the indexing, and its upper bound must follow the number of rows.
  if (typefaceClass < 1 || typefaceClass > 4) return false;
  const Keys& keys = kKeys[typefaceClass - 1];
  // Clears what the caller's font held before. The size and type have no key per typeface, so they
  // stay at their defaults.
  out = HeldFont{};
  out.name = settings.textOf(kSet, keys.name);
  out.weight = settings.intOf(kSet, keys.bold);
  out.italic = settings.intOf(kSet, keys.italic);
  return true;
}

// Source 2 selects the file key and any other number the scanner key. SetAutoReverse makes the
// same choice, so a value set for a source is read back for that source.
int GetAutoReverse(const Settings& settings, int source) {
  return settings.intOf(kAuto, source == 2 ? "FileReadAutoReverse" : "ScanReadAutoReverse");
}

void SetAutoReverse(Settings& settings, int source, int value) {
  settings.intOf(kAuto, source == 2 ? "FileReadAutoReverse" : "ScanReadAutoReverse") = value;
}

int GetPhotoExtract(const Settings& settings, int source) {
  return settings.intOf(kAuto, source == 2 ? "FileReadExPhoto" : "ScanReadExPhoto");
}

void SetPhotoExtract(Settings& settings, int source, int value) {
  settings.intOf(kAuto, source == 2 ? "FileReadExPhoto" : "ScanReadExPhoto") = value;
}

// Sources 1 and 2 share one key, so they cannot differ. The key has to keep its stored spelling,
// since the lookup goes by that exact text.
int GetShakeCorrection(const Settings& settings, int source) {
  return source == 1 || source == 2 ? settings.intOf(kAuto, "FileReadTebureCrrect") : 0;
}

ImageTextFont GetImageTextFont(const Settings& settings) {
  ImageTextFont font;
  font.font = {settings.textOf(kSet, "画像ﾃｷｽﾄﾌｫﾝﾄ"), settings.intOf(kSet, "画像ﾃｷｽﾄｻｲｽﾞ"),
               settings.intOf(kSet, "画像ﾃｷｽﾄStyle"), settings.intOf(kSet, "画像ﾃｷｽﾄBold"),
               settings.intOf(kSet, "画像ﾃｷｽﾄItalic")};
  // The colour is held as a signed int. The casts here and in SetImageTextFont keep all 32 bits,
  // so 0xFFFFFFFF is held as -1 and comes back as 0xFFFFFFFF.
  font.colour = static_cast<std::uint32_t>(settings.intOf(kSet, "画像ﾃｷｽﾄ色"));
  font.scale = settings.intOf(kSet, "画像ﾃｷｽﾌｫﾝﾄ縮尺");
  return font;
}

// Mirrors GetImageTextFont key by key, with "Style" in the type member and "Bold" in the weight.
// Only the name is bounded; the numbers are stored as given.
void SetImageTextFont(Settings& settings, const ImageTextFont& font) {
  settings.textOf(kSet, "画像ﾃｷｽﾄﾌｫﾝﾄ") = bounded(font.font.name);
  settings.intOf(kSet, "画像ﾃｷｽﾄｻｲｽﾞ") = font.font.size;
  settings.intOf(kSet, "画像ﾃｷｽﾄStyle") = font.font.type;
  settings.intOf(kSet, "画像ﾃｷｽﾄBold") = font.font.weight;
  settings.intOf(kSet, "画像ﾃｷｽﾄItalic") = font.font.italic;
  settings.intOf(kSet, "画像ﾃｷｽﾄ色") = static_cast<int>(font.colour);
  settings.intOf(kSet, "画像ﾃｷｽﾌｫﾝﾄ縮尺") = font.scale;
}

namespace {

// `suffix` completes each of the four keys, so "J" reads "WWEditFontNameJ" and its companions. No
// size is read, and the font's size stays at its default.
HeldFont layoutEditorFont(const Settings& settings, const std::string& suffix) {
  HeldFont font;
  font.name = settings.textOf(kSet, "WWEditFontName" + suffix);
  font.type = settings.intOf(kSet, "WWEditFontStyle" + suffix);
  font.weight = settings.intOf(kSet, "WWEditFontBold" + suffix);
  font.italic = settings.intOf(kSet, "WWEditFontItalic" + suffix);
  return font;
}

// Returns a reference into `settings`, so assigning to the result changes the switch itself.
// GetBinMethod repeats the choice because it has only a const Settings; the two must agree on
// which switch belongs to which source.
bool& binSwitch(Settings& settings, int source) {
  return source == 2 ? settings.autoSteps.sourceA : settings.autoSteps.sourceB;
}

}  // namespace

HeldFont GetWWEditFontJ(const Settings& settings) { return layoutEditorFont(settings, "J"); }

HeldFont GetWWEditFontE(const Settings& settings) { return layoutEditorFont(settings, "E"); }

// The stored switch is a bool, while callers work with method numbers: true becomes 4 and false 2.
// SetBinMethod takes the bool, not the number; passing 2 would convert to true and select method
// 4.
int GetBinMethod(const Settings& settings, int source) {
  const bool byTextLines = source == 2 ? settings.autoSteps.sourceA : settings.autoSteps.sourceB;
  return byTextLines ? 4 : 2;
}

void SetBinMethod(Settings& settings, int source, bool byTextLines) { binSwitch(settings, source) = byTextLines; }

int GetLineDistortionOption(const Settings& settings, int source) {
  return settings.intOf(kSet, source == 2 ? "FileRDLineDistortion" : "ScanLineDistortion");
}

SystemPatterns GetSystemPatterns(const Settings& settings) {
  return {settings.japaneseSysPats, settings.europeanSysPats};
}

void SetSystemPatterns(Settings& settings, const SystemPatterns& patterns) {
  // Copies at most kMaxSysPatCount entries from the front. The smaller of the two lengths keeps
  // the end iterator inside a short or empty list.
  const auto bound = [](const std::vector<std::int32_t>& list) {
    return std::vector<std::int32_t>(list.begin(),
                                     list.begin() + std::min<std::ptrdiff_t>(std::ssize(list), kMaxSysPatCount));
  };
  settings.japaneseSysPats = bound(patterns.japanese);
  settings.europeanSysPats = bound(patterns.european);
  // Counted from the stored lists after the cut, not from `patterns`, so the counts match what is
  // held even when a list was too long.
  settings.intOf(kRc, "JSysPatNum") = static_cast<int>(settings.japaneseSysPats.size());
  settings.intOf(kRc, "ESysPatNum") = static_cast<int>(settings.europeanSysPats.size());
}

int GetImmediateLayoutMode(const Settings& settings, int multiLangMode, int multiLangOutput) {
  // Only the answer is overridden. The stored mode stays as it is and applies again as soon as
  // either argument is 0.
  if (multiLangMode != 0 && multiLangOutput != 0) return 0;
  return settings.intOf(kRc, "ImmediateLayoutMode");
}

void SetImmediateLayoutMode(Settings& settings, int mode) { settings.intOf(kRc, "ImmediateLayoutMode") = mode; }

void SetDefaultRecogSpec(Settings& settings, int attribute, int specNumber) {
  // Keeps only the low 16 bits, read as signed: 40000 would be held as -25536.
  settings.intOf(kRc, "DefRecgAttr") = static_cast<std::int16_t>(attribute);
  settings.intOf(kRc, "DefRecgSpecNo") = static_cast<std::int16_t>(specNumber);
}

int GetHankakuChars(const Settings& settings, std::string& out) {
  out.clear();
  for (const std::uint16_t code : profile::halfWidthSymbols(settings.halfWidthKinds)) {
    // The lead byte lies in the low byte.
    out.push_back(static_cast<char>(code & 0xFF));
    // With the low byte already written, a code of 0x4381 gives the bytes 0x81 0x43, lead byte
    // first as CP932 text needs.
    out.push_back(static_cast<char>(code >> 8));
  }
  // Counts symbols, not bytes: six bytes in `out` return 3.
  return static_cast<int>(out.size() / 2);
}

}  // namespace quvel::app::shell
