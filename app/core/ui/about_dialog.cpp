// The about box (about_dialog.h).

#include "app/core/ui/about_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/core/about_box.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {

// Builds the about box and the clickable labels it uses. The constructor creates the controls,
// names them by id and lays them out, then calls OnInitDialog, which fills them from
// makeAboutBoxTexts. A CStaticLink keeps its target apart from what it displays, so the icon and
// the web address open through the same mouse handler.
CStaticLink::CStaticLink(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void CStaticLink::mouseReleaseEvent(QMouseEvent* event) {
  // The position test lets the user abandon a click by dragging off the label before releasing; a
  // label with no target opens nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !target_.isEmpty()) {
    QDesktopServices::openUrl(QUrl(target_, QUrl::StrictMode));
  }
  QLabel::mouseReleaseEvent(event);
}

QPixmap programIcon() {
  QPixmap icon(32, 32);
  // A new pixmap's contents are undefined; this fill keeps the corners outside the rounded square
  // transparent.
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1F, 0x5F, 0xAF));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  painter.setPen(Qt::white);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 15, QFont::Bold));
  painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("Q"));
  return icon;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("640"));
  setWindowTitle(QString::fromUtf8("Quorvel PRO のバージョン情報"));
  setFont(ui::dialogGothicFont(9));

  iconLink_ = new CStaticLink(this);
  iconLink_->setObjectName(QString::number(kIdIconLink));
  iconLink_->setPixmap(programIcon());
  iconLink_->setFixedSize(32, 32);
  version_ = new QLabel(QStringLiteral("Quorvel PRO"), this);
  version_->setObjectName(QString::number(kIdVersion));
  auto* copyright = new QLabel(QStringLiteral("Copyright (C) Varnholt"), this);
  webLink_ = new CStaticLink(this);
  webLink_->setObjectName(QString::number(kIdWebLink));
  notices_ = new QPlainTextEdit(this);
  notices_->setObjectName(QString::number(kIdNotices));
  notices_->setReadOnly(true);
  notices_->setMinimumSize(440, 180);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(version_);
  texts->addWidget(copyright);
  texts->addWidget(webLink_);
  auto* top = new QHBoxLayout;
  top->addWidget(iconLink_, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(notices_, 1);
  layout->addWidget(buttons);
  // Has to come last: it writes to the labels and the notices box created above.
  OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
  const AboutBoxTexts texts = makeAboutBoxTexts();
  // Escaping keeps an & or a quote in the address from breaking the markup; the link target is set
  // from the unescaped address.
  webLink_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromStdString(texts.webLink).toHtmlEscaped()));
  // Turns off QLabel's own link handling, so that a click is left to mouseReleaseEvent and
  // target_.
  webLink_->setTextInteractionFlags(Qt::NoTextInteraction);
  webLink_->setTarget(webLink_->text().isEmpty() ? QString() : QString::fromStdString(texts.webLink));
  iconLink_->setTarget(QString::fromStdString(texts.makerLink));
  // With no version text the label keeps the program name set in the constructor.
  if (!texts.versionText.empty()) version_->setText(ui::textFromCp932(texts.versionText));
  notices_->setPlainText(ui::textFromCp932(texts.notices).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

}  // namespace quvel::app
