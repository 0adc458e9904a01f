#pragma once
// Shows a dialog offscreen and saves its picture as `name` in
// $QUVEL_SCREENSHOT_DIR (else the build's screenshots folder).

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "app/core/ui/tests/screenshot_file.h"

namespace quvel::app::test {

inline void saveDialogPicture(QWidget& dialog, const char* name) {
  dialog.show();
  QTest::qWait(20);
  const QImage picture = dialog.grab().toImage();
  EXPECT_GE(picture.width(), 200);
  EXPECT_TRUE(picture.save(screenshotFolder() + QLatin1Char('/') + QString::fromLatin1(name)));
  dialog.hide();
}

}  // namespace quvel::app::test
