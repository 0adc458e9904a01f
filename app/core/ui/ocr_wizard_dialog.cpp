// The recognition wizard's Qt dialog (ocr_wizard_dialog.h).

#include "app/core/ui/ocr_wizard_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quvel::app {
namespace {

// A four-page wizard that edits work_, a copy of the caller's model, and assigns it back on
// Finish. Each page function builds its controls, sets them from work_ and connects them so that
// every change is written there at once; page() then wraps them with the picture and header texts.
// The pages are added in the order of COcrWizard::pages(), because the page ids Qt hands out serve
// as indexes into it. The summary is filled from work_ on arrival at the last page.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QRadioButton* radio(QWidget* parent, int id, const char* text) {
  auto* r = new QRadioButton(QString::fromUtf8(text), parent);
  r->setObjectName(QString::number(id));
  return r;
}

QLabel* named(QLabel* label, int id) {
  label->setObjectName(QString::number(id));
  return label;
}

}  // namespace

// Drawn in code at a fixed size, so the rectangles and lines below are pixel positions within 132
// x 178.
QPixmap wizardPagePicture(int index) {
  QPixmap picture(132, 178);
  QPainter p(&picture);
  QLinearGradient fill(0, 0, 0, 178);
  fill.setColorAt(0, QColor(40, 90, 160));
  fill.setColorAt(1, QColor(150, 190, 230));
  p.fillRect(picture.rect(), fill);
  // A page with lines of text, and the step's number.
  p.setBrush(Qt::white);
  p.setPen(QColor(30, 60, 110));
  p.drawRect(26, 30, 80, 104);
  // Seven lines, at y = 44, 56, ... 116. The remainder of y by 24 alternates between 20 and 8, so
  // every second line (56, 80, 104) ends 20 pixels earlier, at 76 instead of 96.
  for (int y = 44; y < 124; y += 12) p.drawLine(36, y, 96 - (y % 24 == 8 ? 20 : 0), y);
  QFont font = p.font();
  font.setPixelSize(28);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 138, 132, 36), Qt::AlignCenter, QString::number(index + 1));
  return picture;
}

QPixmap wizardWatermark(int screenDepth) {
  QPixmap banner(510, screenDepth <= 8 ? 20 : 110);
  QPainter p(&banner);
  QLinearGradient fill(0, 0, 510, 0);
  fill.setColorAt(0, QColor(255, 255, 255));
  fill.setColorAt(1, QColor(170, 200, 235));
  p.fillRect(banner.rect(), fill);
  return banner;
}

OcrWizardDialog::OcrWizardDialog(COcrWizard& model, QWidget* parent) : QWizard(parent), model_(model), work_(model) {
  setWizardStyle(QWizard::ModernStyle);
  setOption(QWizard::NoBackButtonOnStartPage);
  // Without a primary screen a depth of 32 is assumed, which gives the tall banner.
  setPixmap(QWizard::BannerPixmap, wizardWatermark(QGuiApplication::primaryScreen() != nullptr
                                                       ? QGuiApplication::primaryScreen()->depth()
                                                       : 32));
  setButtonText(QWizard::BackButton, QStringLiteral("< 戻る(&B)"));
  setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
  setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
  setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));
  // addPage numbers the pages from 0 in this order. The ids have to match the index each function
  // passes to page(), since pageChanged() looks up the caption by id.
  addPage(sourcePage());
  addPage(languagePage());
  addPage(savePage());
  addPage(summaryPage());
  connect(this, &QWizard::currentIdChanged, this, &OcrWizardDialog::pageChanged);
  // Called directly so that the first page's caption is set before the wizard is shown.
  pageChanged(0);
}

// `index` is 0 to 3 and selects both the texts and the picture; the picture labels are thus named
// 1571 to 1574.
QWizardPage* OcrWizardDialog::page(int index, QLayout* content) {
  const COcrWizard::PageText& text = COcrWizard::pages()[static_cast<std::size_t>(index)];
  auto* p = new QWizardPage(this);
  p->setObjectName(QString::number(text.templateId));
  p->setTitle(qs(text.title));
  p->setSubTitle(qs(text.subtitle));
  auto* picture = named(new QLabel(p), 1571 + index);
  picture->setPixmap(wizardPagePicture(index));
  auto* row = new QHBoxLayout(p);
  row->addWidget(picture, 0, Qt::AlignTop);
  // Adding the content to the page's layout makes the page the parent of its widgets. That is why
  // the page functions can create them without one, and why the radio buttons of a page then
  // exclude each other.
  row->addLayout(content, 1);
  return p;
}

QWizardPage* OcrWizardDialog::sourcePage() {
  auto* content = new QVBoxLayout;
  auto* scanner = radio(nullptr, 1340, "スキャナから画像を読み取る(&S)");
  auto* file = radio(nullptr, 1339, "ファイルから画像を読み取る(&F)");
  (work_.fromFile != 0 ? file : scanner)->setChecked(true);
  // One connection covers both choices: choosing the scanner switches this button off, which
  // stores 0.
  connect(file, &QRadioButton::toggled, this, [this](bool on) { work_.fromFile = on ? 1 : 0; });
  content->addWidget(scanner);
  content->addWidget(file);
  content->addStretch(1);
  return page(0, content);
}

QWizardPage* OcrWizardDialog::languagePage() {
  auto* content = new QGridLayout;
  // The group's ids are the positions 0 to 3 in the table below, the same numbers work_.choice
  // holds.
  languages_ = new QButtonGroup(this);
  const std::pair<int, const char*> buttons[] = {
      {1342, "日本語(&J)"}, {1341, "英語(&E)"}, {1706, "日本語(欧文混在）(&M)"}, {1707, "その他の言語(&O)"}};
  for (int i = 0; i < 4; ++i) {
    QRadioButton* r = radio(nullptr, buttons[i].first, buttons[i].second);
    languages_->addButton(r, i);
    content->addWidget(r, i, 0);
  }
  others_ = new QComboBox;
  others_->setObjectName(QStringLiteral("1793"));
  for (std::string_view name : COcrWizard::kOtherLanguages) others_->addItem(qs(name));
  // Row 3 is the row of the last button, the other languages, so the list stands beside it.
  content->addWidget(others_, 3, 1);
  analysis_ = new QCheckBox(QStringLiteral("誤認識解析を行う(&A)"));
  analysis_->setObjectName(QStringLiteral("1343"));
  auto* replacement = new QCheckBox(QStringLiteral("置換リストで一括置換を行う(&R)"));
  replacement->setObjectName(QStringLiteral("1021"));
  content->addWidget(analysis_, 4, 0, 1, 2);
  content->addWidget(replacement, 5, 0, 1, 2);
  content->setRowStretch(6, 1);

  // The choice has to be 0 to 3: button() returns null for an id the group does not have.
  languages_->button(work_.choice)->setChecked(true);
  others_->setCurrentIndex(work_.otherLanguage);  // -1: no entry chosen
  analysis_->setChecked(work_.analysis != 0);
  replacement->setChecked(work_.replacement != 0);
  // idClicked reports clicks only, not setChecked(). The choice is stored first because
  // applyLanguageRule() asks work_ what the new language allows.
  connect(languages_, &QButtonGroup::idClicked, this, [this](int id) {
    work_.chooseLanguage(id);
    applyLanguageRule();
  });
  connect(others_, &QComboBox::currentIndexChanged, this, [this](int index) { work_.otherLanguage = index; });
  connect(analysis_, &QCheckBox::toggled, this, [this](bool on) { work_.analysis = on ? 1 : 0; });
  connect(replacement, &QCheckBox::toggled, this, [this](bool on) { work_.replacement = on ? 1 : 0; });
  // Runs after the connections, so that if the language rules out the analysis, clearing its box
  // also clears work_.analysis.
  applyLanguageRule();
  return page(1, content);
}

QWizardPage* OcrWizardDialog::savePage() {
  auto* content = new QVBoxLayout;
  content->addWidget(new QLabel(QStringLiteral("認識結果をテキストファイルとして保存")));
  auto* afterCorrection = radio(nullptr, 1345, "修正した後に保存する(&A)");
  auto* withoutCorrection = radio(nullptr, 1344, "修正せずに保存する(&S)");
  (work_.saveMode == 1 ? withoutCorrection : afterCorrection)->setChecked(true);
  // Only this button is connected; choosing the other one switches it off and stores 0. At the
  // start any mode but 1 shows as saving after correction.
  connect(withoutCorrection, &QRadioButton::toggled, this, [this](bool on) { work_.saveMode = on ? 1 : 0; });
  content->addWidget(afterCorrection);
  content->addWidget(withoutCorrection);
  content->addStretch(1);
  return page(2, content);
}

QWizardPage* OcrWizardDialog::summaryPage() {
  auto* content = new QVBoxLayout;
  // The order has to match the lines in refreshSummary(): source, language, analysis, replacement,
  // saving.
  const int ids[5] = {1346, 1347, 1343, 1021, 1344};
  const char* headings[3] = {"［画像読み取り方法の指定］", "［認識処理方法の指定］", "［認識結果保存の指定］"};
  for (int i = 0; i < 5; ++i) {
    // Rows 0, 1 and 4 open a section, so rows 1 to 3 stand together under the second heading.
    if (i == 0 || i == 1 || i == 4) content->addWidget(new QLabel(QString::fromUtf8(headings[i == 0 ? 0 : i == 1 ? 1 : 2])));
    summary_[i] = named(new QLabel, ids[i]);
    summary_[i]->setIndent(16);
    content->addWidget(summary_[i]);
  }
  content->addStretch(1);
  return page(3, content);
}

// Applies the language's limits to the list and the analysis box. A box cleared here is not
// checked again when a later choice allows the analysis; it only becomes available.
void OcrWizardDialog::applyLanguageRule() {
  others_->setEnabled(work_.otherListEnabled());
  if (!work_.analysisEnabled()) analysis_->setChecked(false);
  analysis_->setEnabled(work_.analysisEnabled());
}

void OcrWizardDialog::refreshSummary() {
  const COcrWizard::Summary s = work_.summary();
  // The pointers refer to the local summary and are used only while it exists.
  const std::string* lines[5] = {&s.source, &s.language, &s.analysis, &s.replacement, &s.saving};
  for (int i = 0; i < 5; ++i) summary_[i]->setText(QString::fromStdString(*lines[i]));
}

void OcrWizardDialog::pageChanged(int id) {
  // Qt uses -1 for no current page, which has no caption to look up.
  if (id < 0 || id >= COcrWizard::kPageCount) return;
  setWindowTitle(qs(COcrWizard::pages()[static_cast<std::size_t>(id)].caption));
  // Filled on each arrival, since the user may have gone back and changed an earlier page.
  if (id == COcrWizard::kPageCount - 1) refreshSummary();
}

void OcrWizardDialog::accept() {
  // Copied before the base class closes the wizard, so code reacting to its closing already finds
  // the new settings. Cancelling does not come through here and leaves the caller's model as it
  // was.
  model_ = work_;
  QWizard::accept();
}

}  // namespace quvel::app
