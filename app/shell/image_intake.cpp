// The image document's settings from the main window's (image_intake.h).

#include "app/shell/image_intake.h"

#include "app/document/page_record.h"
#include "platform/profile/page_processing.h"

namespace quvel::app::shell {
namespace {

constexpr const char* kAutoProc = "AutoProc";
constexpr const char* kSettings = "Settings";

// Positions in the automatic-processing list of the scanner's choices.
constexpr std::size_t kScanRotationItem = 3;
// These positions index the list from 0 and differ from those used for files, so scanner and file
// choices are kept apart in the same list.
constexpr std::size_t kScanSkewItem = 5;
constexpr std::size_t kScanNoiseItem = 22;

// Maps anything outside 1..last to 0, so a stray stored number cannot reach the image document as
// a choice: with last 4, a 4 stays 4 and a 5 becomes 0.
int choice(int value, int last) { return value >= 1 && value <= last ? value : 0; }

}  // namespace

ImageIntakeSettings imageIntakeSettingsOf(const Settings& settings) {
  const std::array<int, 31>& items = settings.autoSteps.items;
  // The file side is worked out by the profile code from the whole list; the scanner side is
  // picked out item by item below.
  const profile::FileCleanup file =
      profile::fileCleanupOf(items, settings.intOf(kSettings, profile::kFileLineDistortionKey), 1);
  ImageIntakeSettings intake;
  intake.file.binarizeMethod = file.binarizeMode;
  intake.file.reversal = settings.intOf(kAutoProc, "FileReadAutoReverse");
  intake.file.photo = settings.intOf(kAutoProc, "FileReadExPhoto");
  intake.file.rotationChoice = file.rotation;
  intake.file.skewChoice = file.skew;
  intake.file.noiseLevel = file.noiseLevel;
  intake.file.lineDistortion = file.lineDistortion ? 1 : 0;

  // Taken from the file result on purpose of sharing: both sources get the same binarisation,
  // whereas their other preparation values are read separately.
  intake.scan.binarizeMethod = file.binarizeMode;
  intake.scan.reversal = settings.intOf(kAutoProc, "ScanReadAutoReverse");
  intake.scan.photo = settings.intOf(kAutoProc, "ScanReadExPhoto");
  intake.scan.rotationChoice = choice(items[kScanRotationItem], 4);
  intake.scan.skewChoice = choice(items[kScanSkewItem], 2);
  intake.scan.noiseLevel = choice(items[kScanNoiseItem], 4);
  // Any non-zero stored value counts as on and is handed over as exactly 1.
  intake.scan.lineDistortion = settings.intOf(kSettings, "ScanLineDistortion") != 0 ? 1 : 0;

  intake.enlargeSmallPrint = file.enlargeSmallPrint ? 1 : 0;
  intake.cameraClipProc = settings.intOf(kSettings, "ImageDCScanClipProc");
  intake.scannerColour = settings.intOf(kSettings, "ScannerSCColor");
  intake.maxColorNum = settings.intOf(kSettings, "MaxColorNum");
  intake.defaultResolution = settings.imageType.dpi;
  return intake;
}

// Only the image-file source can turn into the camera source; every other source type passes
// through unchanged, whatever "ImageDegiCame" holds.
int imageFileSourceType(const Settings& settings, int layoutImageMode) {
  if (layoutImageMode == kPageSourceImageFile && settings.intOf(kSettings, "ImageDegiCame") != 0)
    return kPageSourceCamera;
  return layoutImageMode;
}

}  // namespace quvel::app::shell
