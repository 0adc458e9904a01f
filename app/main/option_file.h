#pragma once
// The option file "QVOption.lic" beside the program: an INI file of
// edition options read once at an interactive start. Every entry is
// optional; an absent file leaves the defaults.
//
//   [ForlderWatchOption] SqvFile        the folder-watch settings file
//                                       ("quvFolder.sqv"; empty keeps it)
//   [ForlderWatchOption] AutoStart      "YES": folder watching starts itself
//   [ForlderWatchOption] PLIMSOROutput  "Enable": the File menu offers 33101
//   [ExportXML]          PLIMSOR4IBM    "Enable": the File menu offers 33103
//   [TextOutputOption]   LineCRControl  "YES": line ends of text output
//                                       controlled
// "YES" and "Enable" are compared without case. The first section is spelt
// "ForlderWatchOption" in the files that exist, so it is read so.

#include <filesystem>
#include <string>
#include <string_view>

namespace quvel::app {

inline constexpr std::string_view kDefaultFolderWatchSettingsFile = "quvFolder.sqv";

// XML option flags.
inline constexpr unsigned kXmlOptionOutput = 0x1;  // PLIMSOROutput: command 33101
inline constexpr unsigned kXmlOptionForIbm = 0x2;  // PLIMSOR4IBM: command 33103

// What the application object keeps of the option file.
struct OptionFileValues {
  std::string folderWatchSettingsFile{kDefaultFolderWatchSettingsFile};  // UTF-8 name
  int folderWatchAutoStart = 0;
  unsigned xmlOptionFlags = 0;
  int lineCrControl = 0;
};

// Sets the folder-watch settings file to its default, then reads the option
// file `path` (UTF-8) into `options`, setting the flags its entries ask for
// (a flag already set stays set). 0 when the file exists (a file that cannot
// be read as text reads as defaults), -1 when it does not.
int readOptionFileValues(const std::filesystem::path& path, OptionFileValues& options);

}  // namespace quvel::app
