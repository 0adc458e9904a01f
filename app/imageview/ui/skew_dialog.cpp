// CSkewDlg (skew_dialog.h).

#include "app/imageview/ui/skew_dialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/core/ui/dib_painting.h"

namespace quvel::app {
namespace {

// The preview frame: the reduced page and the two lines, painted from the
// model's state; the pointer moves the green line, a release or double
// click over the preview the split.
class SpreadPreview : public QWidget {
 public:
  // Both references point at members of the owning dialog, so a new image from SetSource shows at
  // the next paint without being passed again. As a child widget this is deleted after those
  // members are gone, so a destructor here must not use them.
  SpreadPreview(SpreadSkewModel& model, const QImage& preview, QWidget* parent)
      : QWidget(parent), model_(model), preview_(preview) {
    setObjectName(QString::number(CSkewDlg::kIdPreview));
    // Without tracking, Qt sends move events only while a button is held, and the green line would
    // not follow a free pointer.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!preview_.isNull()) p.drawImage(0, 0, preview_);
    const int length = model_.LineLength();
    if (model_.HoverColumn() > 0) {
      p.setPen(QColor(0, 255, 0));
      p.drawLine(model_.HoverColumn(), 0, model_.HoverColumn(), length);
    }
    // Drawn second, so the cyan split covers the green line when both stand on the same column.
    p.setPen(QColor(0, 255, 255));
    p.drawLine(model_.SplitColumn(), 0, model_.SplitColumn(), length);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const bool inside = model_.MouseMove(at.x(), at.y());
    setCursor(inside ? Qt::CrossCursor : Qt::ArrowCursor);
    if (inside) update();
  }
  void mouseReleaseEvent(QMouseEvent* event) override { click(event); }
  // Qt follows a double click with a release, so click() runs for both events.
  void mouseDoubleClickEvent(QMouseEvent* event) override { click(event); }

 private:
  void click(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (model_.Click(at.x(), at.y())) update();
  }

  SpreadSkewModel& model_;
  const QImage& preview_;
};

}  // namespace

CSkewDlg::CSkewDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("213"));
  setWindowTitle(QStringLiteral("見開き傾き補正"));
  frame_ = new SpreadPreview(model_, preview_, this);
  ok_ = new QPushButton(QStringLiteral("補正実行(&S)"), this);
  ok_->setObjectName(QStringLiteral("1"));
  ok_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel_->setObjectName(QStringLiteral("2"));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CSkewDlg::SetSource(GHandle dib, int width, int height) {
  model_.SetSource(dib, width, height);
  // A null image makes paintEvent skip the page and draw only the background and lines.
  preview_ = model_.Preview() != nullptr ? dibToImage(model_.Preview()) : QImage();
  // The layout depends on the preview's size, so the next show event has to place everything
  // again.
  laidOut_ = false;
}

void CSkewDlg::LayOut() {
  model_.Open();
  const QSize button = ok_->sizeHint();
  // The window manager draws border and caption outside the client area.
  const SpreadDialogLayout l =
      spreadDialogLayout(model_.PreviewWidth(), model_.PreviewHeight(), 0, button.width(), button.height(), {});
  frame_->setGeometry(l.frameX, l.frameY, l.frameWidth, l.frameHeight);
  ok_->setGeometry(l.okX, l.okY, button.width(), button.height());
  cancel_->setGeometry(l.cancelX, l.cancelY, button.width(), button.height());
  setFixedSize(l.dialogWidth, l.dialogHeight);
  if (const QScreen* screen = this->screen(); screen != nullptr) {
    // Centres by subtracting half the size: a dialog 300 wide on a screen centred at 960 starts at
    // 810.
    move(screen->availableGeometry().center() - QPoint(l.dialogWidth / 2, l.dialogHeight / 2));
  }
  laidOut_ = true;
}

void CSkewDlg::showEvent(QShowEvent* event) {
  // A dialog hidden and shown again without a new SetSource keeps its place.
  if (!laidOut_) LayOut();
  QDialog::showEvent(event);
}

}  // namespace quvel::app
