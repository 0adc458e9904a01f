// The name of a file handed to another program (transfer_file_name.h).

#include "app/settings/transfer_file_name.h"

#include <array>
#include <cstdio>

#include "app/core/folder_slots.h"
#include "app/core/message_boxes.h"
#include "app/core/output_extensions.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// UTF-8; shown when a name would put the file outside the working folder.
constexpr std::string_view kNameRefused = "ファイル名に「/」を含む名前や「.」で始まる名前は使えません。";

// The settings key of each target's output format, by kind.
constexpr std::array<const char*, 5> kFormatKeys = {"EvernoteFSpec", "SugarSync", "Dropbox", "SmartPhone",
                                                    "SkyDrive"};
constexpr int kOtherTargetFormat = 1;

enum TransferNaming : int { kNameOfImage = 0, kNameEntered = 1, kNameBaseAndTime = 2 };

int outputFormatOf(const Settings& settings, int kind) {
  if (kind < 0 || kind >= static_cast<int>(kFormatKeys.size())) return kOtherTargetFormat;
  return settings.intOf("Settings", kFormatKeys[static_cast<std::size_t>(kind)]);
}

std::string timeStamp(const std::tm& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// Copies `candidate` into `name` when it fits; the result is 1 either way.
int takeWhenItFits(const std::string& candidate, std::string& name, std::size_t size) {
  if (candidate.size() < size) name = candidate;
  return 1;
}

int refuseName() {
  showMessageBox(mainWindow(), utf8ToCp932(kNameRefused, Unconvertible::Replace).value_or(""),
                 kMbOk | kMbIconWarning);
  return 0;
}

}  // namespace

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

int MakeTransferFileName(const Settings& settings, int kind, std::string_view imageTitle, const std::tm& localTime,
                         TransferNameAsker& asker, std::string& name, std::size_t size) {
  std::string folder;
  if (!GetFolderSlot(kSlotWorkFolder, folder)) return 0;
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string_view extension = GetOutputExtension(outputFormatOf(settings, kind));
  const std::string first = folder + std::string(imageTitle) + std::string(extension);
  if (first.size() >= size) return 0;
  name = first;
  switch (settings.intOf("Settings", "TransFileName")) {
    case kNameEntered: {
      const std::optional<std::string> entered = asker.askTransferName(std::string(imageTitle), extension);
      if (!entered) return 0;
      if (!isPlainFileName(*entered)) return refuseName();
      return takeWhenItFits(folder + *entered + std::string(extension), name, size);
    }
    case kNameBaseAndTime: {
      // The base name is held in CP932 and may come from a settings file.
      const std::string base =
          cp932ToUtf8(settings.textOf("Settings", "CloudBaseName"), Unconvertible::Replace).value_or("");
      const std::string stem = base + timeStamp(localTime);
      if (!isPlainFileName(stem)) return refuseName();
      return takeWhenItFits(folder + stem + std::string(extension), name, size);
    }
    default:
      return 1;
  }
}

}  // namespace quvel::app
