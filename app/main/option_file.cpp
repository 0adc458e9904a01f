// The option file (option_file.h).

#include "app/main/option_file.h"

#include <system_error>

#include "app/core/sjis_text.h"
#include "platform/base/cp932.h"
#include "platform/profile/ini_file.h"

namespace quvel::app {
namespace {

// Section and key names (ASCII, so CP932 as they are).
constexpr std::string_view kWatchSection = "ForlderWatchOption";
constexpr std::string_view kXmlSection = "ExportXML";
constexpr std::string_view kTextSection = "TextOutputOption";

bool valueIs(const std::filesystem::path& path, std::string_view section, std::string_view key,
             std::string_view defaultValue, std::string_view word) {
  return textEqualsNoCase(profile::iniReadString(path, section, key, defaultValue), word);
}

}  // namespace

int readOptionFileValues(const std::filesystem::path& path, OptionFileValues& options) {
  options.folderWatchSettingsFile = std::string(kDefaultFolderWatchSettingsFile);
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return -1;

  const std::string sqv = profile::iniReadString(path, kWatchSection, "SqvFile", kDefaultFolderWatchSettingsFile);
  if (!sqv.empty()) {
    // The file's text is CP932; a name that does not convert keeps the default.
    if (auto name = cp932ToUtf8(sqv)) options.folderWatchSettingsFile = *name;
  }
  if (valueIs(path, kWatchSection, "AutoStart", "NO", "YES")) options.folderWatchAutoStart = 1;
  if (valueIs(path, kWatchSection, "PLIMSOROutput", "", "Enable")) options.xmlOptionFlags |= kXmlOptionOutput;
  if (valueIs(path, kXmlSection, "PLIMSOR4IBM", "", "Enable")) options.xmlOptionFlags |= kXmlOptionForIbm;
  if (valueIs(path, kTextSection, "LineCRControl", "NO", "YES")) options.lineCrControl = 1;
  return 0;
}

}  // namespace quvel::app
