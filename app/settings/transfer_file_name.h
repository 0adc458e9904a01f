#pragma once
// The name of a file handed to another application or an online service:
// a file in the working folder (folder slot 8) named after the current
// page's image, a name the user enters, or a base name and the time.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings_values.h"

namespace quvel::app {

// Transfer targets whose output format the settings name.
inline constexpr int kTransferEvernote = 0;    // Settings\EvernoteFSpec
inline constexpr int kTransferSugarSync = 1;   // Settings\SugarSync
inline constexpr int kTransferDropbox = 2;     // Settings\Dropbox
inline constexpr int kTransferSmartPhone = 3;  // Settings\SmartPhone
inline constexpr int kTransferSkyDrive = 4;    // Settings\SkyDrive

// Asks the user for the name of a transfer file.
class TransferNameAsker {
 public:
  virtual ~TransferNameAsker() = default;
  // Shows the proposed name (UTF-8) with the extension beside it: the name
  // entered (UTF-8, without the extension), nullopt on Cancel.
  virtual std::optional<std::string> askTransferName(const std::string& proposed, std::string_view extension) = 0;
};

// The asker of a program without the name dialog: always Cancel.
class CancellingTransferNameAsker : public TransferNameAsker {
 public:
  std::optional<std::string> askTransferName(const std::string&, std::string_view) override { return std::nullopt; }
};

// True for a name that stays a file in the working folder: not empty, no
// "/" or NUL, not beginning with "." (which also refuses "." and "..").
bool isPlainFileName(std::string_view name);

// The local time now, for MakeTransferFileName.
std::tm localTimeNow();

// Makes the transfer file name for target `kind` (kTransfer*; another kind
// takes output format 1) in `name`, which holds at most `size` - 1 bytes:
// - first the working folder, "/", `imageTitle` (UTF-8, the current page's
//   image file title) and the extension of the target's output format; 0
//   when that does not fit;
// - with Settings\TransFileName 1 the asker is shown: Cancel gives 0 (the
//   first name stays); the entered name replaces the title when it fits;
// - with TransFileName 2 the name is Settings\CloudBaseName followed by
//   `localTime` as YYYYMMDDhhmmss, when it fits.
// A name entered or built that would leave the working folder (see
// isPlainFileName) is refused with a message: 0, the first name stays.
// Returns 1 with a name.
int MakeTransferFileName(const Settings& settings, int kind, std::string_view imageTitle, const std::tm& localTime,
                         TransferNameAsker& asker, std::string& name, std::size_t size);

}  // namespace quvel::app
