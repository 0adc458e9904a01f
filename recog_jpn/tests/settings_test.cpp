/*
 * Checks the recognition settings, which are shared by the whole program: a value set through a
 * setter is read back with recogSettings() or the matching getter. Nothing resets them between
 * tests, so the test of the start values has to run before the tests that call setters.
 */
#include "recog_jpn/settings.h"

#include <gtest/gtest.h>

#include "recog_jpn/kestrun.h"

using quvel::kestrun::recogSettings;

// First in this program: nothing has set the engine mode yet.
TEST(RecogSettings, StartValues) {
  EXPECT_EQ(GetRcgEngin(), 0u);
  EXPECT_EQ(recogSettings().mixedGrade, 2);
  EXPECT_EQ(recogSettings().zoomLevel, 0);
  EXPECT_EQ(recogSettings().halfCharMode, 0u);
  EXPECT_EQ(recogSettings().lightPrint, 0);
}

TEST(RecogSettings, SettersStoreValuesCapTheZoomAndRefuseUnknownHalfCharModes) {
  EXPECT_EQ(SetRcgEngin(3), 0);
  EXPECT_EQ(GetRcgEngin(), 3u);

  EXPECT_EQ(setMixedGrade(3), 3);
  EXPECT_EQ(recogSettings().mixedGrade, 3);

  // The return value 1 does not tell that 7 was capped to 2; only the stored value shows it.
  EXPECT_EQ(setRecogCharZoom(7), 1);
  EXPECT_EQ(recogSettings().zoomLevel, 2);
  EXPECT_EQ(setRecogCharZoom(1), 1);
  EXPECT_EQ(recogSettings().zoomLevel, 1);

  // A refused mode returns -1 and leaves the stored one alone, so 2 survives both failures.
  EXPECT_EQ(SetHalfCharMode(2), 0);
  EXPECT_EQ(SetHalfCharMode(3), -1);
  EXPECT_EQ(SetHalfCharMode(0xFFFFFFFFu), -1);
  EXPECT_EQ(recogSettings().halfCharMode, 2u);

  // The 5 is stored as 1: the setting keeps on or off, not the number.
  EXPECT_EQ(setRecogLightPrint(5), 1);
  EXPECT_EQ(recogSettings().lightPrint, 1);
  EXPECT_EQ(getRecogLightPrint(), 1);
  EXPECT_EQ(setRecogLightPrint(0), 1);
  EXPECT_EQ(recogSettings().lightPrint, 0);
  EXPECT_EQ(getRecogLightPrint(), 0);

  EXPECT_EQ(setRecogDoubledRows(3), 1);
  EXPECT_EQ(getRecogDoubledRows(), 1);
  EXPECT_EQ(setRecogDoubledRows(0), 1);
  EXPECT_EQ(getRecogDoubledRows(), 0);
}

TEST(RecogSettings, MultiValuedModesAreNotAvailable) {
  for (std::uint32_t mode : {1u, 2u, 3u}) EXPECT_EQ(isRcgEnginAvailable(mode), 1) << mode;
  for (std::uint32_t mode : {0u, 4u, 10u, 11u}) EXPECT_EQ(isRcgEnginAvailable(mode), 0) << mode;
  // Storing such a mode is still allowed: recognition reports the rest.
  EXPECT_EQ(SetRcgEngin(11), 0);
  EXPECT_EQ(GetRcgEngin(), 11u);
}
