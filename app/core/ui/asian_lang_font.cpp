// The Asian-language font dialog (asian_lang_font.h).

#include "app/core/ui/asian_lang_font.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/ui/font_dialog_ex.h"

namespace quvel::app {
namespace {

// Lets the user pick a font for each of three languages and see a sample of it. One number, choice
// 0 to 2, ties a row together: it selects the caption, the button and sample ids, and the entry in
// the dialog's fonts. The sample boxes refer to that same fonts object, so chooseFont only has to
// change it and ask for a repaint. colourOf splits 0xRRGGBB, so 0x1F5FAF gives 31, 95, 175.
QColor colourOf(std::uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A sample box: its font's sample text on the dialog's sample colours.
class SampleBox final : public QWidget {
 public:
  // Keeps a reference, not a copy, so fonts must outlive the box.
  SampleBox(const AsianLangFonts& fonts, int choice) : fonts_(fonts), choice_(choice) {
    setMinimumSize(280, 44);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so a 280 by
    // 44 widget needs a 279 by 43 box to show its right and bottom edges.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(box, colourOf(fonts_.backgroundColour));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);
    painter.setPen(colourOf(fonts_.textColour));
    painter.setFont(fontOfLogFont(fonts_.logFontOf(choice_)));
    painter.drawText(box.adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(AsianLangFonts::sampleText(choice_)));
  }

 private:
  const AsianLangFonts& fonts_;
  int choice_;
};

}  // namespace

CAsianLangFont::CAsianLangFont(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("609"));
  setWindowTitle(QString::fromUtf8("アジア言語フォント指定"));
  auto* grid = new QGridLayout();
  const char* captions[] = {"簡体字(&S)...", "繁体字(&R)...", "ハングル(&H)..."};
  for (int choice = 0; choice < 3; ++choice) {
    auto* button = new QPushButton(QString::fromUtf8(captions[choice]));
    button->setObjectName(QString::number(AsianLangFonts::kIdSimplified + choice));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter on a focused one would
    // then open the chooser.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, choice] { chooseFont(choice); });
    auto* sample = new SampleBox(fonts, choice);
    sample->setObjectName(QString::number(AsianLangFonts::kIdSimplifiedSample + choice));
    grid->addWidget(button, choice, 0);
    grid->addWidget(sample, choice, 1);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

QWidget* CAsianLangFont::control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CAsianLangFont::chooseFont(int choice) {
  CFontDialogEx chooser(fonts.logFontOf(choice), AsianLangFonts::kChooserFlags, nullptr, 1, 1);
  if (chooser.exec() != QDialog::Accepted) return;
  // Changes fonts at once, before the dialog's own OK or Cancel is pressed.
  fonts.apply(choice, chooser.chosenLogFont());
  update();
  // The result of control is used unchecked, so each id in this run needs a box named in the
  // constructor.
  for (int id = AsianLangFonts::kIdSimplifiedSample; id <= AsianLangFonts::kIdHangulSample; ++id) control(id)->update();
}

}  // namespace quvel::app
