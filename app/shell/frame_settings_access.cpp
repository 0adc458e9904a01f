#include "app/shell/frame_settings_access.h"

#include "app/core/folder_slots.h"
#include "platform/profile/page_processing.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kSet = "Settings";
constexpr const char* kRc = "認識条件";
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
