// The font chooser (font_dialog_ex.h).

#include "app/core/ui/font_dialog_ex.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The sizes offered, in points.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Each style row carries its numeric weight and its slant under these roles, since the displayed
// style name does not give them. fillStyles writes them and the selection handler reads them.
constexpr int kWeightRole = Qt::UserRole;
constexpr int kItalicRole = Qt::UserRole + 1;

QString utf16Of(std::string_view cp932) {
  return QString::fromStdString(cp932ToUtf8(cp932, Unconvertible::Replace).value_or(""));
}

// Made without a parent; the layout gives it one. The buddy is the list that gets the focus when
// the label's & key is pressed.
QLabel* label(const QString& text, int id, QWidget* buddy) {
  auto* l = new QLabel(text);
  l->setObjectName(QString::number(id));
  l->setBuddy(buddy);
  return l;
}

QListWidget* list(int id) {
  auto* w = new QListWidget();
  w->setObjectName(QString::number(id));
  return w;
}

// Selects the first row for which `matches` holds, and shows it.
template <typename Match>
void selectRow(QListWidget* list, Match matches) {
  // Without a match the current row stays as it was, which fillFaces uses to tell whether a name
  // was found.
  for (int row = 0; row < list->count(); ++row) {
    if (matches(list->item(row))) {
      list->setCurrentRow(row);
      list->scrollToItem(list->item(row));
      return;
    }
  }
}

}  // namespace

// The sign of the height is dropped, so -16 and 16 both give 16 pixels. A height of 0 or a weight
// of 0 or less leaves Qt's default, and a weight of 1200 is cut to 1000.
QFont fontOfLogFont(const LogFont& font) {
  QFont f(utf16Of(font.faceName));
  if (font.height != 0) f.setPixelSize(std::abs(font.height));
  if (font.weight > 0) f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  f.setItalic(font.italic != 0);
  return f;
}

// chooser_ holds the choice; the lists are filled from it and report the user's picks back to it.
// The widgets are laid out first, then filled, and connected last, so that setting the dialog up
// does not count as a choice.
CFontDialogEx::CFontDialogEx(const LogFont& initial, std::uint32_t flags, QWidget* parent, int sizeAllowed,
                             int styleAllowed)
    : QDialog(parent), chooser_(initial, flags, sizeAllowed != 0, styleAllowed != 0) {
  setWindowTitle(QString::fromUtf8("フォント"));
  faces_ = list(kIdFaceList);
  styles_ = list(FontChooser::kIdStyleList);
  sizes_ = list(FontChooser::kIdSizeList);
  sample_ = new QLabel(QString::fromUtf8("AaBbYyZz あア亜"));
  sample_->setObjectName(QString::number(kIdSample));
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumHeight(60);

  auto* grid = new QGridLayout();
  grid->addWidget(label(QString::fromUtf8("フォント名(&F):"), kIdFaceLabel, faces_), 0, 0);
  grid->addWidget(label(QString::fromUtf8("スタイル(&Y):"), FontChooser::kIdStyleLabel, styles_), 0, 1);
  grid->addWidget(label(QString::fromUtf8("サイズ(&S):"), FontChooser::kIdSizeLabel, sizes_), 0, 2);
  grid->addWidget(faces_, 1, 0);
  grid->addWidget(styles_, 1, 1);
  grid->addWidget(sizes_, 1, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  auto* sampleBox = new QGroupBox(QString::fromUtf8("サンプル"));
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  sampleLayout->addWidget(sample_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(sampleBox);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Faces come first because fillStyles reads the family from the selected face row.
  fillFaces();
  fillStyles();
  fillSizes();
  for (const int id : {int(FontChooser::kIdSizeList), int(FontChooser::kIdSizeLabel), int(FontChooser::kIdStyleList),
                       int(FontChooser::kIdStyleLabel)}) {
    // control() searches the dialog's children by name, so this has to follow the layouts, which
    // make the lists and labels its children.
    control(id)->setEnabled(chooser_.controlEnabled(id));
  }
  connect(faces_, &QListWidget::currentTextChanged, this, [this](const QString& family) {
    if (family.isEmpty()) return;
    chooser_.chooseFamily(family.toStdString());
    // A new family has its own styles. fillStyles silences the list while it selects a row, so
    // that row is not sent to chooser_ as if the user had picked it.
    fillStyles();
    showSample();
  });
  connect(styles_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item == nullptr) return;
    chooser_.chooseStyle(item->data(kWeightRole).toInt(), item->data(kItalicRole).toBool());
    showSample();
  });
  connect(sizes_, &QListWidget::currentTextChanged, this, [this](const QString& size) {
    if (size.isEmpty()) return;
    // The list shows points, the chooser counts tenths: 12 becomes 120.
    chooser_.chooseSize(size.toInt() * 10);
    showSample();
  });
  showSample();
  resize(520, 380);
}

QWidget* CFontDialogEx::control(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CFontDialogEx::fillFaces() {
  std::vector<FontFamilyInfo> families;
  for (const QString& family : QFontDatabase::families()) {
    families.push_back({family.toStdString(), QFontDatabase::isScalable(family)});
  }
  const QSignalBlocker quiet(faces_);
  for (const std::string& family : FontChooser::listedFamilies(families)) faces_->addItem(QString::fromStdString(family));
  // The database lists a face under one family name; the description may
  // give another (its Japanese one): then the family the name resolves to.
  const QString face = utf16Of(chooser_.chosen().faceName);
  if (face.isEmpty()) return;
  // The description's own name is tried first, then the family Qt resolves it to. No row is
  // current before this loop, so a current item after selectRow means a hit; if both names miss,
  // no face is selected.
  for (const QString& name : {face, QFontInfo(QFont(face)).family()}) {
    selectRow(faces_, [&](QListWidgetItem* item) { return item->text().compare(name, Qt::CaseInsensitive) == 0; });
    if (faces_->currentItem() != nullptr) return;
  }
}

// The styles of the chosen face, with the row nearest the chosen weight
// and slant selected.
void CFontDialogEx::fillStyles() {
  // Clearing and refilling would otherwise send selection changes to the handler, which would
  // overwrite the chosen weight and slant with those of passing rows.
  const QSignalBlocker quiet(styles_);
  styles_->clear();
  const QString family = faces_->currentItem() != nullptr ? faces_->currentItem()->text() : QString();
  for (const QString& style : QFontDatabase::styles(family)) {
    auto* item = new QListWidgetItem(style, styles_);
    item->setData(kWeightRole, QFontDatabase::weight(family, style));
    item->setData(kItalicRole, QFontDatabase::italic(family, style));
  }
  const LogFont& chosen = chooser_.chosen();
  int best = -1;
  int bestDistance = 0;
  for (int row = 0; row < styles_->count(); ++row) {
    const QListWidgetItem* item = styles_->item(row);
    // A wrong slant costs 1000, more than the distance between usual weights. For a chosen bold
    // italic (700), an upright bold scores 1000 and a regular italic (400) scores 300, so the
    // italic is selected.
    const int distance = std::abs(item->data(kWeightRole).toInt() - chosen.weight) +
                         (item->data(kItalicRole).toBool() != (chosen.italic != 0) ? 1000 : 0);
    // The strict comparison keeps the earlier row when two are equally near.
    if (best < 0 || distance < bestDistance) {
      best = row;
      bestDistance = distance;
    }
  }
  if (best >= 0) styles_->setCurrentRow(best);
}

void CFontDialogEx::fillSizes() {
  const QSignalBlocker quiet(sizes_);
  for (const int size : kSizes) sizes_->addItem(QString::number(size));
  // Rounds tenths of a point to whole points: 104 gives 10 and 105 gives 11. A size missing from
  // the list, such as 13, selects no row, and chooser_ keeps its value.
  const int points = (chooser_.pointSize() + 5) / 10;
  selectRow(sizes_, [&](QListWidgetItem* item) { return item->text().toInt() == points; });
}

// Reads the choice from chooser_ and not from the lists, so a face or size without a selected row
// is still part of the sample.
void CFontDialogEx::showSample() { sample_->setFont(fontOfLogFont(chooser_.chosen())); }

}  // namespace quvel::app
