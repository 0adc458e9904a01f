#pragma once
// Pictures of windows for review: a window under a plain title bar, and a
// picture kept only when $QUVEL_SCREENSHOT_DIR names a folder
// (scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::app::test {

// The window's client area under a plain title bar with its caption (the
// offscreen platform draws no frames).
inline QImage titledPicture(QWidget& window) {
  const QPixmap client = window.grab();
  const int titleHeight = 24;
  QImage shot(client.width(), client.height() + titleHeight, QImage::Format_RGB32);
  shot.fill(QColor(0x44, 0x4B, 0x5A));
  QPainter painter(&shot);
  painter.drawPixmap(0, titleHeight, client);
  painter.setPen(Qt::white);
  painter.setFont(ui::dialogGothicFont(9));
  painter.drawText(QRect(8, 0, shot.width() - 16, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   window.windowTitle());
  painter.end();
  return shot;
}

// Saves `picture` as `fileName` in $QUVEL_SCREENSHOT_DIR, and nowhere when
// it is not set.
inline void savePictureIfAsked(const QImage& picture, const char* fileName) {
  const QString dir = qEnvironmentVariable("QUVEL_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + QString::fromUtf8(fileName))) << fileName;
}

}  // namespace quvel::app::test
