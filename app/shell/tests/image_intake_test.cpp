// The image document's settings taken from the main window's: each source's
// choices from its own items of the automatic-processing list, out-of-range
// choices off, and the switches, colours and resolution beside them.

#include "app/shell/image_intake.h"

#include <gtest/gtest.h>

#include "app/document/page_record.h"

namespace quvel::app::shell {
namespace {

TEST(ImageIntake, EachSourceTakesItsOwnItems) {
  Settings settings;
  settings.autoSteps.items = {};
  settings.autoSteps.items[0] = 1;   // binarisation by text lines
  settings.autoSteps.items[3] = 3;   // scanner: right 90°
  settings.autoSteps.items[5] = 2;   // scanner: spread
  settings.autoSteps.items[22] = 4;  // scanner: strong noise removal
  settings.autoSteps.items[6] = 1;   // file: automatic orientation
  settings.autoSteps.items[8] = 1;   // file: whole-page skew
  settings.autoSteps.items[23] = 3;  // file: medium noise removal
  settings.autoSteps.items[28] = 1;  // small print enlarged
  settings.intOf("Settings", "FileRDLineDistortion") = 1;
  settings.intOf("AutoProc", "FileReadAutoReverse") = 0;
  settings.intOf("AutoProc", "ScanReadExPhoto") = 0;
  settings.intOf("Settings", "MaxColorNum") = 1;
  settings.intOf("Settings", "ImageDCScanClipProc") = 0x11;
  settings.imageType.dpi = 300;

  const ImageIntakeSettings intake = imageIntakeSettingsOf(settings);
  EXPECT_EQ(intake.file.binarizeMethod, 4);
  EXPECT_EQ(intake.file.rotationChoice, 1);
  EXPECT_EQ(intake.file.skewChoice, 1);
  EXPECT_EQ(intake.file.noiseLevel, 3);
  EXPECT_EQ(intake.file.lineDistortion, 1);
  EXPECT_EQ(intake.file.reversal, 0);
  EXPECT_EQ(intake.file.photo, 1);
  EXPECT_EQ(intake.scan.rotationChoice, 3);
  EXPECT_EQ(intake.scan.skewChoice, 2);
  EXPECT_EQ(intake.scan.noiseLevel, 4);
  EXPECT_EQ(intake.scan.lineDistortion, 0);
  EXPECT_EQ(intake.scan.reversal, 1);
  EXPECT_EQ(intake.scan.photo, 0);
  EXPECT_EQ(intake.enlargeSmallPrint, 1);
  EXPECT_EQ(intake.maxColorNum, 1);
  EXPECT_EQ(intake.cameraClipProc, 0x11);
  EXPECT_EQ(intake.defaultResolution, 300);
}

TEST(ImageIntake, ChoicesOutsideTheirRangeAreOff) {
  Settings settings;
  settings.autoSteps.items = {};
  for (std::size_t item : {3u, 5u, 6u, 8u, 22u, 23u}) settings.autoSteps.items[item] = 9;
  settings.autoSteps.items[28] = 2;
  const ImageIntakeSettings intake = imageIntakeSettingsOf(settings);
  for (const SourceProcessing& source : {intake.file, intake.scan}) {
    EXPECT_EQ(source.binarizeMethod, 2);
    EXPECT_EQ(source.rotationChoice, 0);
    EXPECT_EQ(source.skewChoice, 0);
    EXPECT_EQ(source.noiseLevel, 0);
  }
  EXPECT_EQ(intake.enlargeSmallPrint, 0);
}

TEST(ImageIntake, AFileIsACameraImageWhileTheCameraOptionIsOn) {
  Settings settings;
  EXPECT_EQ(imageFileSourceType(settings, kPageSourceImageFile), kPageSourceImageFile);
  settings.intOf("Settings", "ImageDegiCame") = 1;
  EXPECT_EQ(imageFileSourceType(settings, kPageSourceImageFile), kPageSourceCamera);
  EXPECT_EQ(imageFileSourceType(settings, kPageSourceScanner), kPageSourceScanner);
}

}  // namespace
}  // namespace quvel::app::shell
