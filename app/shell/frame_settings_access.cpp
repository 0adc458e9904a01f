#include "app/shell/frame_settings_access.h"

#include "app/core/folder_slots.h"
#include "platform/profile/page_processing.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kSet = "Settings";
constexpr const char* kRc = "認識条件";
constexpr const char* kAuto = "AutoProc";
constexpr std::size_t kNameBytes = 259;  // a 260-byte buffer with its zero

bool validSlot(int slot) { return slot >= 1 && slot <= kFolderSlotCount; }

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
  return {settings.textOf(kSet, "ﾃｷｽﾄﾌｫﾝﾄ"), settings.intOf(kSet, "ﾃｷｽﾄｻｲｽﾞ"), settings.intOf(kSet, "ﾃｷｽﾄﾀｲﾌﾟ"),
          settings.intOf(kSet, "ﾃｷｽﾄBold"), settings.intOf(kSet, "ﾃｷｽﾄItalic")};
}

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
  if (typefaceClass < 1 || typefaceClass > 4) return false;
  const Keys& keys = kKeys[typefaceClass - 1];
  out = HeldFont{};
  out.name = settings.textOf(kSet, keys.name);
  out.weight = settings.intOf(kSet, keys.bold);
  out.italic = settings.intOf(kSet, keys.italic);
  return true;
}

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

int GetShakeCorrection(const Settings& settings, int source) {
  return source == 1 || source == 2 ? settings.intOf(kAuto, "FileReadTebureCrrect") : 0;
}

void SetDefaultRecogSpec(Settings& settings, int attribute, int specNumber) {
  settings.intOf(kRc, "DefRecgAttr") = static_cast<std::int16_t>(attribute);
  settings.intOf(kRc, "DefRecgSpecNo") = static_cast<std::int16_t>(specNumber);
}

int GetHankakuChars(const Settings& settings, std::string& out) {
  out.clear();
  for (const std::uint16_t code : profile::halfWidthSymbols(settings.halfWidthKinds)) {
    // The lead byte lies in the low byte.
    out.push_back(static_cast<char>(code & 0xFF));
    out.push_back(static_cast<char>(code >> 8));
  }
  return static_cast<int>(out.size() / 2);
}

}  // namespace quvel::app::shell
