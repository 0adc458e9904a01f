#pragma once
// Shows a dialog offscreen and saves its picture as `name` in
// $QUVEL_SCREENSHOT_DIR (else the build's screenshots folder).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace quvel::app::test {

inline void saveDialogPicture(QWidget& dialog, const char* name) {
  dialog.show();
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 200);
  QString dir = qEnvironmentVariable("QUVEL_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QStringLiteral(QUVEL_SCREENSHOT_DEFAULT_DIR);
  QDir().mkpath(dir);
  EXPECT_TRUE(picture.save(dir + QLatin1Char('/') + QString::fromLatin1(name)));
  dialog.hide();
}

}  // namespace quvel::app::test
