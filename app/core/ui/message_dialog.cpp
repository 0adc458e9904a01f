// The program's modal message dialogs on Qt (message_dialog.h).

#include "app/core/ui/message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ui/qt/dialog_text.h"

namespace quvel::app {
namespace {

// Shows a ModalDialog model as a Qt dialog. The constructor walks the controls of the model's
// face, has makeControl() create each widget and sorts them by role into layouts. Clicks, Enter,
// Escape and the window's close button all end in press(), which asks the model and closes the
// window only when the model says so; check boxes and radio buttons report their state directly.
// QtModalDialogView runs such a window modally, and the outcome stays in the model.
QString controlName(int id) { return QString::number(id); }

// Every icon other than Exclamation is shown as the information icon.
QPixmap iconPixmap(const QStyle& style, DialogIcon icon) {
  const QStyle::StandardPixmap kind =
      icon == DialogIcon::Exclamation ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
  return style.standardIcon(kind).pixmap(32, 32);
}

}  // namespace

MessageDialog::MessageDialog(QWidget* parent, ModalDialog& model) : QDialog(parent), model_(model) {
  const DialogFace& face = model.face();
  // Set before the controls are made: makeControl() measures the edit's height and derives the
  // bold font from the font in force at that moment.
  setFont(ui::dialogGothicFont(9));
  setWindowTitle(ui::textFromCp932(face.caption));

  auto* top = new QHBoxLayout;      // icon, then message and notice
  auto* texts = new QVBoxLayout;
  auto* choices = new QGridLayout;  // a choice button and its explanation a row
  auto* checks = new QVBoxLayout;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // The row advances only after an explanation, so the face has to list a choice button before its
  // explanation: the first pair lands in cells (0,0) and (0,1), the next in row 1.
  int choiceRow = 0;
  for (const DialogControl& c : face.controls) {
    QWidget* w = makeControl(c);
    switch (c.role) {
      case ControlRole::Icon: top->addWidget(w, 0, Qt::AlignTop); break;
      case ControlRole::Message:
      case ControlRole::MessageEdit:
      case ControlRole::Notice: texts->addWidget(w); break;
      case ControlRole::ChoiceButton: choices->addWidget(w, choiceRow, 0); break;
      case ControlRole::Explanation: choices->addWidget(w, choiceRow++, 1); break;
      case ControlRole::CheckBox:
      case ControlRole::Radio: checks->addWidget(w); break;
      case ControlRole::Button: buttons->addWidget(w); break;
    }
  }
  // With the stretch added before the loop this centres the buttons.
  buttons->addStretch();
  top->addLayout(texts, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(choices);
  layout->addLayout(checks);
  layout->addLayout(buttons);
  // The window keeps the size its visible controls need and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* MessageDialog::makeControl(const DialogControl& c) {
  QWidget* w = nullptr;
  const QString text = ui::textFromCp932(c.text);
  switch (c.role) {
    case ControlRole::Icon: {
      auto* label = new QLabel(this);
      label->setPixmap(iconPixmap(*style(), model_.face().icon));
      w = label;
      break;
    }
    case ControlRole::Message:
    case ControlRole::Notice:
    case ControlRole::Explanation: {
      auto* label = new QLabel(text, this);
      // Without this QLabel would guess the format, and a message that looks like markup would be
      // rendered as rich text.
      label->setTextFormat(Qt::PlainText);
      if (c.bold) {
        QFont bold = label->font();
        bold.setWeight(QFont::Bold);
        label->setFont(bold);
      }
      w = label;
      break;
    }
    case ControlRole::MessageEdit: {
      auto* edit = new QPlainTextEdit(text, this);
      edit->setReadOnly(true);
      edit->setMinimumWidth(360);
      edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // Room for four lines plus 12 pixels: a line spacing of 15 gives 72.
      edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
      w = edit;
      break;
    }
    case ControlRole::CheckBox: {
      auto* box = new QCheckBox(text, this);
      // Set before the connection, so the initial state is not reported back to the model as a
      // change.
      box->setChecked(c.checked);
      // The handler keeps its own copy of the id, not the reference to the face's control.
      const int id = c.id;
      QObject::connect(box, &QCheckBox::toggled, this, [this, id](bool on) { model_.setChecked(id, on); });
      w = box;
      break;
    }
    case ControlRole::Radio: {
      auto* radio = new QRadioButton(text, this);
      radio->setChecked(c.checked);
      const int id = c.id;
      // Radio buttons share this dialog as parent and so exclude one another; a change reports the
      // one going off as well as the one going on.
      QObject::connect(radio, &QRadioButton::toggled, this, [this, id](bool on) { model_.setChecked(id, on); });
      w = radio;
      break;
    }
    case ControlRole::ChoiceButton:
    case ControlRole::Button: {
      auto* button = new QPushButton(text, this);
      button->setAutoDefault(false);  // Enter is keyPressEvent's
      const int id = c.id;
      QObject::connect(button, &QPushButton::clicked, this, [this, id] { press(id); });
      w = button;
      break;
    }
  }
  w->setObjectName(controlName(c.id));
  w->setEnabled(c.enabled);
  if (!c.visible) w->hide();
  return w;
}

QWidget* MessageDialog::control(int id) const { return findChild<QWidget*>(controlName(id)); }

// A true answer from the model ends the dialog with the model's result; otherwise the window stays
// open.
void MessageDialog::press(int id) {
  if (model_.press(id)) done(model_.modalResult());
}

// Escape counts as pressing Cancel, so the model can keep the dialog open.
void MessageDialog::reject() { press(kIdCancel); }

void MessageDialog::closeEvent(QCloseEvent* event) {
  press(kIdCancel);
  // The event is accepted only if the model has ended; ignoring it keeps the window on screen.
  if (model_.ended()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MessageDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QDialog::keyPressEvent(event);
    return;
  }
  // click() does nothing on a disabled button. The default button below is pressed by its id,
  // without a widget, which is why it may be hidden.
  if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
    button->click();
  } else {
    press(model_.face().defaultButton);
  }
}

void QtModalDialogView::run(ModalDialog& dialog) {
  // A dialog's own parent wins over the main window. The reference is cast to QWidget, so it has
  // to refer to one.
  ui::WindowRef parent = dialog.parent() != nullptr ? dialog.parent() : views_.mainWindow();
  MessageDialog window(static_cast<QWidget*>(parent), dialog);
  if (dialog.face().beep) QApplication::beep();
  window.exec();
}

void QtModalDialogView::openHelpPage(const std::string& url) {
  // In strict mode a malformed address yields an invalid URL instead of a corrected guess.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

}  // namespace quvel::app
