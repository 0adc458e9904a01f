/*
 * Draws four small page pictures in memory and lays them out in a row with a seconds counter and
 * its suffix. The first picture starts visible, and showTick() then writes the seconds and swaps
 * one picture for another. The dialog keeps no time of its own.
 */
#include "platform/ui/qt/progress_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace quvel::ui {

namespace {

constexpr int kPictureSize = 32;

// A page with lines of text and a reading band that moves down one step a
// frame, so the four frames in turn read as a page being worked through.
QPixmap pagePicture(int frame) {
  QPixmap pixmap(kPictureSize, kPictureSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  const QRect page(6, 2, 20, 28);
  p.fillRect(page, Qt::white);
  p.setPen(QColor(0x40, 0x40, 0x40));
  // One pixel less each way, because a one-pixel pen draws the right and bottom edges just beyond
  // the given size.
  p.drawRect(page.adjusted(0, 0, -1, -1));
  // Frame 0 colours rows 4 to 9 and frame 3 rows 22 to 27, still inside the page. The text lines
  // are drawn later so that they stay visible over the band.
  const int band = 5 + frame * 6;
  p.fillRect(QRect(7, band - 1, 18, 6), QColor(0xA0, 0xC8, 0xFF));
  for (int y = 6; y < 28; y += 3) p.drawLine(9, y, 22, y);
  return pixmap;
}

}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner, const QString& caption, const QString& elapsedSuffix)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(caption);
  setModal(false);
  auto* layout = new QHBoxLayout(this);
  for (int i = 0; i < kPictureCount; ++i) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture%1").arg(i));
    picture->setPixmap(pagePicture(i));
    // A hidden widget takes no room in the layout, so the pictures appear to share one place.
    picture->setVisible(i == 0);
    layout->addWidget(picture);
    pictures_[i] = picture;
  }
  elapsed_ = new QLabel(this);
  elapsed_->setObjectName(QStringLiteral("elapsed"));
  elapsed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  elapsed_->setMinimumWidth(elapsed_->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  layout->addWidget(elapsed_);
  auto* suffix = new QLabel(elapsedSuffix, this);
  suffix->setObjectName(QStringLiteral("elapsedSuffix"));
  layout->addWidget(suffix);
}

void ProgressDialog::showTick(int elapsedSeconds, int hiddenPicture, int shownPicture) {
  elapsed_->setText(QString::number(elapsedSeconds));
  // Hiding comes first, so equal indexes leave the picture visible. Indexes must not be negative;
  // 5 wraps to picture 1.
  pictures_[hiddenPicture % kPictureCount]->setVisible(false);
  pictures_[shownPicture % kPictureCount]->setVisible(true);
}

void ProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace quvel::ui
