#pragma once
// The recogniser set for pages whose thin horizontal strokes a fax lost:
// where readpage finds it and when it takes it.

#include <filesystem>
#include <string>

namespace quvel::readpage {

// The subfolder of a data folder that scripts/build-data.sh builds the set
// in (its other files are links to the data folder's own).
inline constexpr const char* kFaxDataSubfolder = "fax";
// The same for the set drawn as blurred small print at low resolution
// (page_look.h, blurredLowResolution): built and checked like the fax set.
inline constexpr const char* kBlurDataSubfolder = "blur";
// The same for the set drawn as faxes of print up to three weight steps
// heavier (page_look.h, FaxLook::HeavyPrint).
inline constexpr const char* kHeavyFaxDataSubfolder = "faxheavy";
// The same for the set drawn as light print grown by one or two pixels
// (light_print.h), as readpage grows such pages before reading them.
inline constexpr const char* kLightDataSubfolder = "light";
// The same for the set drawn as print swollen by a dark threshold over a
// blur (swollen_print.h), at 300 dpi.
inline constexpr const char* kHeavyDataSubfolder = "heavy";
// Written last by scripts/build-fax-data.sh: a folder without it was not
// finished.
inline constexpr const char* kFaxDataStamp = ".build-stamp";

// Empty when the folder holds a finished set whose files all exist (no
// link points to nothing, every file its dict.version lists at its size),
// else the reason.
std::string checkFaxDataFolder(const std::filesystem::path& folder);

// The set a run reads fax pages (or, with kBlurDataSubfolder, blurred
// low-resolution pages) with when no folder is named: the data folder's
// subfolder when it holds a finished set. A missing subfolder is
// no set and no warning; one that is broken or unfinished is no set, and
// `warning` names it.
struct FaxDataChoice {
  std::filesystem::path folder;
  std::string warning;
};
FaxDataChoice defaultFaxData(const std::filesystem::path& dataFolder, const char* subfolder = kFaxDataSubfolder);

}  // namespace quvel::readpage
