#pragma once
// What the main window's offscreen tests show and save: a page of text
// (the one $QUVEL_SCREENSHOT_PAGE names, else one drawn here), the
// frame's picture with a menu open.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

namespace quvel::app::shell::shots {

inline std::filesystem::path pageFile(const std::filesystem::path& folder) {
  if (const char* page = std::getenv("QUVEL_SCREENSHOT_PAGE"); page != nullptr && std::filesystem::exists(page)) {
    return page;
  }
  QImage image(1240, 1754, QImage::Format_Mono);
  image.fill(1);
  image.setDotsPerMeterX(5906);  // 150 dpi
  image.setDotsPerMeterY(5906);
  QPainter painter(&image);
  painter.setPen(Qt::color1);
  QFont font;
  font.setPixelSize(40);
  painter.setFont(font);
  for (int line = 0; line < 20; ++line)
    painter.drawText(120, 200 + line * 60, QStringLiteral("日本語の文字認識のための試験ページです。"));
  painter.end();
  const std::filesystem::path file = folder / "page.png";
  image.save(QString::fromStdString(file.string()));
  return file;
}

// The picture of `window` with `menu` opened at `at` (window co-ordinates).
inline QImage withMenu(QWidget& window, QMenu& menu, QPoint at) {
  menu.popup(window.mapToGlobal(at));
  QTest::qWait(20);
  QImage image = window.grab().toImage();
  QPainter painter(&image);
  painter.drawImage(at, menu.grab().toImage());
  painter.end();
  menu.hide();
  return image;
}

}  // namespace quvel::app::shell::shots
