#pragma once
// Where the tests' pictures of windows go, and a window's picture under a
// plain title bar. $QUVEL_SCREENSHOT_DIR names the folder
// (scripts/screenshots.sh), else the build's screenshots folder
// (QUVEL_SCREENSHOT_DEFAULT_DIR, set by the test target).

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QWidget>

#include "app/core/ui/tests/window_pictures.h"

namespace quvel::app::test {

// The folder of the pictures, made.
inline QString screenshotFolder() {
  QString dir = qEnvironmentVariable("QUVEL_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QStringLiteral(QUVEL_SCREENSHOT_DEFAULT_DIR);
  QDir().mkpath(dir);
  return dir;
}

// The path of the picture NAME.png, its folder made.
inline QString screenshotPath(const char* name) {
  return screenshotFolder() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

// Saves the window's titled picture as NAME.png.
inline void saveScreenshot(QWidget& window, const char* name) {
  EXPECT_TRUE(titledPicture(window).save(screenshotPath(name))) << name;
}

}  // namespace quvel::app::test
