#pragma once
// Where the tests' pictures of windows go, and a window's picture under a
// plain title bar. $QUVEL_SCREENSHOT_DIR names the folder
// (scripts/screenshots.sh), else the build's screenshots folder
// (QUVEL_SCREENSHOT_DEFAULT_DIR, set by the test target).

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::app::test {

// The path of the picture NAME.png, its folder made.
inline QString screenshotPath(const char* name) {
  QString dir = qEnvironmentVariable("QUVEL_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QStringLiteral(QUVEL_SCREENSHOT_DEFAULT_DIR);
  QDir().mkpath(dir);
  return dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
}

// Saves the window's client area under a plain title bar with its caption
// (the offscreen platform draws no frames).
inline void saveScreenshot(QWidget& window, const char* name) {
  const QPixmap client = window.grab();
  const int titleHeight = 24;
  QPixmap shot(client.width(), client.height() + titleHeight);
  shot.fill(QColor(0x44, 0x4B, 0x5A));
  QPainter painter(&shot);
  painter.drawPixmap(0, titleHeight, client);
  painter.setPen(Qt::white);
  painter.setFont(ui::dialogGothicFont(9));
  painter.drawText(QRect(8, 0, shot.width() - 16, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   window.windowTitle());
  painter.end();
  EXPECT_TRUE(shot.save(screenshotPath(name))) << name;
}

}  // namespace quvel::app::test
