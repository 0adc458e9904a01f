/*
 * Lays out the stop window in dialog units and turns its button, Escape and attempts to close it
 * into one flag. takeStopRequest() reads and clears that flag; setting it does not close the
 * window. The icons are drawn at run time as a glyph on a coloured page.
 */
#include "platform/ui/qt/stop_window.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/ui/engine_ui.h"

namespace quvel::ui {

namespace {

// "ＭＳ Ｐゴシック" 9 pt: the proportional Japanese Gothic faces installed.
QFont stopWindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPointSize(9);
  return font;
}

struct IconLook {
  QString glyph;
  QColor colour;
};

IconLook iconLook(int iconId) {
  switch (iconId) {
    case kStopIconJapanese:
      return {QStringLiteral("あ"), QColor(0x20, 0x50, 0xB0)};
    case kStopIconMixedMultiLang:
      return {QStringLiteral("あÄ"), QColor(0x10, 0x80, 0x60)};
    case kStopIconEnglish:
      return {QStringLiteral("A"), QColor(0xB0, 0x30, 0x30)};
    case kStopIconHangul:
      return {QStringLiteral("한"), QColor(0x60, 0x30, 0xA0)};
    case kStopIconChineseSimplified:
      return {QStringLiteral("简"), QColor(0xC0, 0x40, 0x10)};
    case kStopIconChineseTraditional:
      return {QStringLiteral("繁"), QColor(0x90, 0x20, 0x50)};
    case kStopIconMixedEnglish:
      return {QStringLiteral("あA"), QColor(0x30, 0x70, 0x30)};
    default:
      return {QStringLiteral("?"), QColor(0x60, 0x60, 0x60)};
  }
}

}  // namespace

QPixmap stopIconPixmap(int iconId, const QSize& size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  const IconLook look = iconLook(iconId);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn in by a pixel so that the outline is not cut off at the edge of the pixmap.
  const QRectF page = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
  p.setPen(look.colour.darker(130));
  p.setBrush(look.colour);
  p.drawRoundedRect(page, 3, 3);
  QFont font = stopWindowFont();
  // Two characters get a smaller share of the height so that both fit: a 32-pixel icon has a
  // 30-pixel page, which gives 13 pixels for two characters and 21 for one. The floor of 6 keeps
  // the size valid for tiny icons.
  font.setPixelSize(std::max(6, static_cast<int>(page.height() * (look.glyph.size() > 1 ? 0.45 : 0.7))));
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(page, Qt::AlignCenter, look.glyph);
  return pixmap;
}

StopWindow::StopWindow(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint) {
  setModal(false);
  setWindowTitle(QString());
  // Must come before the first dialogRect(), which measures the window's current font.
  setFont(stopWindowFont());
  setFixedSize(dialogRect(0, 0, 90, 36).size());

  text_ = new QLabel(QStringLiteral("日本語認識中..."), this);
  text_->setObjectName(QStringLiteral("stopText"));
  text_->setGeometry(dialogRect(2, 5, 85, 9));

  stop_ = new QPushButton(QStringLiteral("中止"), this);
  stop_->setObjectName(QStringLiteral("stopButton"));
  stop_->setGeometry(dialogRect(37, 17, 30, 14));
  connect(stop_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });

  icon_ = new QLabel(this);
  icon_->setObjectName(QStringLiteral("stopIcon"));
  icon_->setGeometry(dialogRect(3, 14, 20, 21));

  if (owner != nullptr) {
    create();  // the frame exists from here on, so the outer size is known
    centreOnOwner(owner);
  } else {
    move(dialogRect(100, 50, 0, 0).topLeft());
  }
}

void StopWindow::setMode(int iconId, const QString& text) {
  text_->setText(text);
  // The shorter side is used for both, so the picture stays square inside the label.
  const int side = std::min(icon_->width(), icon_->height());
  icon_->setPixmap(stopIconPixmap(iconId, QSize(side, side)));
}

bool StopWindow::takeStopRequest() {
  const bool requested = stopRequested_;
  stopRequested_ = false;
  return requested;
}

void StopWindow::reject() { stopRequested_ = true; }

void StopWindow::closeEvent(QCloseEvent* event) {
  stopRequested_ = true;
  event->ignore();
}

QRect StopWindow::dialogRect(int x, int y, int width, int height) const {
  // The base units of a dialog font: the mean width of the Latin letters
  // (4 dialog units) and the line height (8 dialog units).
  const QFontMetrics metrics(font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // 52 letters divided by 26 give twice the mean width, and adding 1 before halving rounds it. A
  // total of 312 pixels gives 12, then 13 / 2 = 6.
  const int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  const int baseY = metrics.height();
  // Multiplies before dividing to keep the fraction: with a base width of 6, 90 units become 135
  // pixels and 5 units become 7.
  return QRect(x * baseX / 4, y * baseY / 8, width * baseX / 4, height * baseY / 8);
}

void StopWindow::centreOnOwner(QWidget* owner) {
  // Outer sizes plus 1, as the window system counts its edges.
  const QRect parent = owner->window()->frameGeometry();
  const int width = frameGeometry().width() + 1;
  const int height = frameGeometry().height() + 1;
  // Left edge plus right edge, halved, is the owner's centre. An owner at 100 and 400 wide has its
  // centre at 300; an outer width of 200 counts as 201, half of it is 100, and the window goes to
  // 200.
  move((parent.left() + parent.left() + parent.width()) / 2 - width / 2,
       (parent.top() + parent.top() + parent.height()) / 2 - height / 2);
}

}  // namespace quvel::ui
