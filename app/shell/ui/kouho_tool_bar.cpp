// The candidate and full-screen toolbars (kouho_tool_bar.h).

#include "app/shell/ui/kouho_tool_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

#include "app/shell/ui/chev_bar.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app::shell {

CKouhoToolBar::CKouhoToolBar(int controlId, QWidget* parent)
    : CSizeToolBar(ToolBarKind::kKouho, controlId, parent) {
  SetIconSize(iconSizeSetting());
}

void CKouhoToolBar::SetIconSize(int size) {
  QFont font = ui::dialogGothicFont(9);
  // A pixel size replaces the point size of 9 given above; the height follows `size`.
  font.setPixelSize(kouhoFontHeight(size));
  font.setWeight(QFont::Normal);
  setFont(font);
  // The candidate's text goes below its (small) image.
  setTextStyle(Qt::ToolButtonTextUnderIcon);
  // Comes last, so the font and text style are already set when the base class applies the size.
  CSizeToolBar::SetIconSize(size);
}

void CKouhoToolBar::applyButtonSizes() {
  const int width = kouhoButtonWidth(iconSizeSetting());
  for (QAction* action : actions()) {
    // The height is one less than the width: 29 gives 29 x 28, 41 gives 41 x 40. Actions whose
    // widget is not a QToolButton are skipped.
    if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action))) tool->setFixedSize(width, width - 1);
  }
}

CTxToolBar::CTxToolBar(QWidget* parent) : QToolBar(parent) {
  const BandColours colours = defaultBandColours();
  start_ = colours.start;
  end_ = colours.end;
}

void CTxToolBar::setGradient(bool on) {
  gradient_ = on;
  update();
}

void CTxToolBar::setColours(const QColor& start, const QColor& end) {
  start_ = start;
  end_ = end;
  update();
}

void CTxToolBar::paintEvent(QPaintEvent* event) {
  // With the gradient on, the base class is not called, so the style's own face is not drawn; the
  // buttons are child widgets and paint themselves.
  if (!gradient_) {
    QToolBar::paintEvent(event);
    return;
  }
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  if (start_ == end_) {
    painter.fillRect(rect(), start_);
    return;
  }
  const bool atSide = orientation() == Qt::Vertical;
  // The gradient runs across the bar's short side: docked at a side and 30 wide, it goes from x 0
  // to 30 with y fixed at 0.
  QLinearGradient gradient(0, 0, atSide ? width() : 0, atSide ? 0 : height());
  gradient.setColorAt(0, start_);
  gradient.setColorAt(1, end_);
  painter.fillRect(rect(), gradient);
}

}  // namespace quvel::app::shell
