// CManulRotDlg (manual_rotation_dialog.h).

#include "app/imageview/ui/manual_rotation_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/imageview/image_commands.h"

namespace quvel::app {
namespace {

// Builds the small window of the reference-line tool and paints its explanatory picture. The
// dialog copies the commands' reference direction into its radio buttons in Create and writes each
// later change straight back, so the commands hold the choice that counts. accept and reject only
// forward to the commands and do not call the QDialog base versions, so neither hides the dialog
// by itself.
constexpr int kPictureWidth = 120;
constexpr int kPictureHeight = 96;

}  // namespace

QPixmap drawManualRotationPicture() {
  QPixmap picture(kPictureWidth, kPictureHeight);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The page, tilted by six degrees.
  p.save();
  p.translate(kPictureWidth / 2.0, kPictureHeight / 2.0);
  // A negative angle turns counter-clockwise in Qt. Everything up to restore() is given relative
  // to the picture's centre and tilts together.
  p.rotate(-6.0);
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(250, 250, 245));
  p.drawRect(QRectF(-40, -38, 80, 76));
  p.setPen(QPen(QColor(40, 40, 40), 2));
  for (int row = 0; row < 6; ++row) {
    // The rows fall at -28, -17, -6, 5, 16 and 27, inside the page's -38 to 38; the last one ends
    // at x = 10, like the short last line of a paragraph.
    const double y = -28 + row * 11;
    p.drawLine(QPointF(-32, y), QPointF(row == 5 ? 10 : 32, y));
  }
  // The reference line along the second text line, with its two ends.
  p.setPen(QPen(QColor(220, 0, 0), 1.5, Qt::DashLine));
  // At -12 the line runs 5 units under the second row (-17), and its ends at ±46 stand 6 units
  // outside the page's edges at ±40.
  p.drawLine(QPointF(-46, -12), QPointF(46, -12));
  p.setBrush(QColor(220, 0, 0));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(-46, -12), 2.5, 2.5);
  p.drawEllipse(QPointF(46, -12), 2.5, 2.5);
  p.restore();
  // The horizontal it is turned to.
  p.setPen(QPen(QColor(0, 120, 0), 1));
  // Drawn after restore(), so it is level in plain picture pixels: y = 90, from x = 4 to 116.
  p.drawLine(4, kPictureHeight - 6, kPictureWidth - 4, kPictureHeight - 6);
  return picture;
}

CManulRotDlg::CManulRotDlg(ImageCommands& commands, QWidget* view) : QDialog(view), commands_(commands) {
  setObjectName(QStringLiteral("178"));
  setWindowTitle(QStringLiteral("画像の傾き補正"));
  setModal(false);
  auto* text = new QLabel(QStringLiteral("水平／垂直の基準となる直線を\n [めやす]として引いてください"));
  auto* group = new QGroupBox(QStringLiteral("基準線"));
  horizontal_ = new QRadioButton(QStringLiteral("水平線(&H)"));
  horizontal_->setObjectName(QString::number(kIdHorizontal));
  vertical_ = new QRadioButton(QStringLiteral("垂直線(&V)"));
  vertical_->setObjectName(QString::number(kIdVertical));
  auto* radios = new QVBoxLayout(group);
  radios->addWidget(horizontal_);
  radios->addWidget(vertical_);
  auto* picture = new QLabel;
  picture->setObjectName(QString::number(kIdPicture));
  picture->setFrameShape(QFrame::Box);
  picture->setPixmap(drawManualRotationPicture());
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* run = new QPushButton(QStringLiteral("実行"));
  run->setObjectName(QStringLiteral("1"));
  run->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("2"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(run);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(group);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(top);
  connect(run, &QPushButton::clicked, this, &CManulRotDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CManulRotDlg::reject);
  // The choice is the commands' as soon as it changes.
  connect(vertical_, &QRadioButton::toggled, this, [this](bool on) { commands_.SetReferenceVertical(on); });
}

void CManulRotDlg::Create() {
  SetBaseline(commands_.ReferenceVertical());
  // The size must be settled before the move below, which takes half the width and height off the
  // parent's centre in screen coordinates.
  adjustSize();
  if (QWidget* parent = parentWidget(); parent != nullptr) {
    const QPoint centre = parent->mapToGlobal(parent->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));
  }
  show();
}

// With neither button checked, as before the first SetBaseline, this gives true.
bool CManulRotDlg::IsVertical() const { return !horizontal_->isChecked(); }

// Checking one button unchecks the other; if vertical_ changes by it, the choice also goes to the
// commands.
void CManulRotDlg::SetBaseline(bool vertical) { (vertical ? vertical_ : horizontal_)->setChecked(true); }

void CManulRotDlg::accept() {
  // A refused line leaves the dialog open (the commands' message said why).
  (void)commands_.ExecuteReferenceLine();
}

void CManulRotDlg::reject() { commands_.CancelReferenceLine(); }

}  // namespace quvel::app
