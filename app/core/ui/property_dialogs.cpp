// The small property dialogs' Qt dialogs (property_dialogs.h).

#include "app/core/ui/property_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>
#include <utility>

namespace quvel::app {
namespace {

// Builds three OK/Cancel dialogs over plain models: cell borders with a clickable preview,
// ruled-line and data separation options, and image print settings. Each copies the caller's model
// into work_, edits that copy and assigns it back in accept, so the caller's model must outlive
// the dialog. The models decide what a click changes and what is enabled; the dialogs feed them
// the control states and then repaint or re-enable from work_. Control ids double as object names,
// which the data separation dialog also uses to find its buttons.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

QString idName(int id) { return QString::number(id); }

// OK and Cancel with the given OK text.
QDialogButtonBox* okCancel(QDialog* dialog, const QString& okText) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setText(okText);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setText(QStringLiteral("キャンセル"));
  // accept is virtual, so this connection reaches the override of each dialog here, which is where
  // the model is written back.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// A group box of radio buttons numbered from `firstId` with values 0, 1, ...
QGroupBox* radioGroup(QWidget* parent, const QString& title, int firstId, std::initializer_list<const char*> texts,
                      QButtonGroup*& group) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  int value = 0;
  for (const char* text : texts) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), box);
    radio->setObjectName(idName(firstId + value));
    // The group id is the plain value while the object name carries the control number: the third
    // radio has id 2 and the name firstId + 2. checkedId() therefore gives the model's value
    // directly.
    group->addButton(radio, value++);
    layout->addWidget(radio);
  }
  return box;
}

// A value without a button leaves the group as it was; with nothing checked, checkedId() gives -1.
void check(QButtonGroup* group, int value) {
  if (QAbstractButton* b = group->button(value); b != nullptr) b->setChecked(true);
}

// The line of one border as the preview shows it on white.
void drawBorder(QPainter& p, int kind, QPoint from, QPoint to, bool vertical) {
  // A missing border is still drawn, in light grey, so the user can see where to click.
  QPen pen(kind == CCellProp::kKindNone ? QColor(224, 224, 224) : QColor(Qt::black));
  pen.setWidth(kind == CCellProp::kKindBold ? 2 : 1);
  if (kind == CCellProp::kKindDotted) pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  p.drawLine(from, to);
  if (kind == CCellProp::kKindDouble) {
    // The second line runs two pixels to the right or below. With the one-pixel pen, a vertical
    // border at x 10 gets its partner at x 12 and leaves x 11 blank.
    const QPoint step = vertical ? QPoint(2, 0) : QPoint(0, 2);
    p.drawLine(from + step, to + step);
  }
}

}  // namespace

// ---- CellPropDialog

// The preview control: repainted from the model on every paint.
class CellPreview : public QWidget {
 public:
  CellPreview(CellPropDialog* dialog, std::optional<QFont> font) : QWidget(dialog), dialog_(dialog), font_(std::move(font)) {
    setObjectName(idName(CCellProp::kIdPreview));
    setFixedSize(220, 130);
  }

 protected:
  // Draws from work_ alone, so a changed control shows only after readControls has copied it there
  // and update() has been called.
  void paintEvent(QPaintEvent*) override {
    const CCellProp& m = dialog_->work_;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const CellRect c = m.cellRect();
    drawBorder(p, m.kind(CCellProp::kLeft), {c.left, c.top}, {c.left, c.bottom}, true);
    drawBorder(p, m.kind(CCellProp::kTop), {c.left, c.top}, {c.right, c.top}, false);
    drawBorder(p, m.kind(CCellProp::kRight), {c.right, c.top}, {c.right, c.bottom}, true);
    drawBorder(p, m.kind(CCellProp::kBottom), {c.left, c.bottom}, {c.right, c.bottom}, false);
    const CellRect s = m.sampleRect();
    // QRect includes both corner points, hence the - 1: left 10 and right 50 cover the pixels 10
    // to 49, 40 in width.
    const QRect sample(QPoint(s.left, s.top), QPoint(s.right - 1, s.bottom - 1));
    p.fillRect(sample, QColor(128, 255, 128));
    QFont font = font_.value_or(this->font());
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(sample, Qt::AlignCenter | Qt::TextSingleLine, qs(CCellProp::kSample));
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // The line kind radios have no handler of their own, so the chosen kind must be fetched before
    // click applies it. A click that yields kNone needs no repaint.
    dialog_->readControls();
    const QPoint at = event->position().toPoint();
    if (dialog_->work_.click(at.x(), at.y(), dialog_->work_.lineKind) != CCellProp::kNone) update();
  }

 private:
  CellPropDialog* dialog_;
  std::optional<QFont> font_;
};

// The preview is made before work_.start, which needs its size, and the radios are checked after
// start, so that they show the state it leaves.
CellPropDialog::CellPropDialog(CCellProp& model, std::optional<QFont> font, QWidget* parent)
    : QDialog(parent), model_(model), work_(model) {
  setWindowTitle(qs(CCellProp::kTitle));
  preview_ = new CellPreview(this, std::move(font));
  work_.start(preview_->width(), preview_->height());

  QGroupBox* kinds = radioGroup(this, QStringLiteral("線種"), CCellProp::kIdFirstKind,
                                {"なし(&N)", "実線(&S)", "点線(&D)", "太線(&B)", "2重線(&E)"}, kinds_);
  // Hidden radios stay in their group and can still be checked. A model that already holds one of
  // these kinds thus keeps it through readControls unless the user picks another.
  kinds_->button(CCellProp::kKindBold)->hide();
  kinds_->button(CCellProp::kKindDouble)->hide();
  QGroupBox* hAligns = radioGroup(this, QStringLiteral("横配置"), CCellProp::kIdFirstHAlign,
                                  {"左寄せ", "中央寄せ", "右寄せ"}, hAligns_);
  QGroupBox* vAligns = radioGroup(this, QStringLiteral("縦配置"), CCellProp::kIdFirstVAlign,
                                  {"上寄せ", "中央", "下寄せ"}, vAligns_);
  // The alignment groups are hidden too, but readControls still reads them, so they carry the
  // model's alignments through to OK.
  hAligns->hide();
  vAligns->hide();
  check(kinds_, work_.lineKind);
  check(hAligns_, work_.horizontalAlign);
  check(vAligns_, work_.verticalAlign);
  for (QButtonGroup* g : {hAligns_, vAligns_}) {
    // idClicked comes from clicks, not from setChecked, so the initial checks above do not trigger
    // it.
    connect(g, &QButtonGroup::idClicked, this, [this] {
      readControls();
      preview_->update();
    });
  }

  auto* row = new QHBoxLayout;
  row->addWidget(preview_);
  row->addWidget(kinds);
  row->addWidget(hAligns);
  row->addWidget(vAligns);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(okCancel(this, QStringLiteral("OK")));
}

void CellPropDialog::readControls() {
  work_.lineKind = kinds_->checkedId();
  work_.horizontalAlign = hAligns_->checkedId();
  work_.verticalAlign = vAligns_->checkedId();
}

// The only place that writes the caller's model; reject leaves it untouched.
void CellPropDialog::accept() {
  readControls();
  model_ = work_;
  QDialog::accept();
}

// ---- DataKugiriDialog

namespace {

struct Box {
  int id;
  const char* text;
};

}  // namespace

// work_.start runs before the controls are made, because their initial checks are read from work_.
DataKugiriDialog::DataKugiriDialog(CDataKugiriDlg& model, bool auxLinesAvailable, QWidget* parent)
    : QDialog(parent), model_(model), work_(model) {
  setWindowTitle(qs(CDataKugiriDlg::kTitle));
  work_.start(auxLinesAvailable);
  using D = CDataKugiriDlg;

  auto addBoxes = [this](QGroupBox* group, QVBoxLayout* layout, std::initializer_list<Box> boxes) {
    for (const Box& b : boxes) {
      auto* box = new QCheckBox(QString::fromUtf8(b.text), group);
      box->setObjectName(idName(b.id));
      box->setChecked(work_.checked(b.id) != 0);
      layout->addWidget(box);
      // The id is captured by value, as the loop variable is gone by the time the box is clicked.
      connect(box, &QCheckBox::clicked, this, [this, id = b.id] { clicked(id); });
    }
  };

  auto* rules = new QGroupBox(QStringLiteral("罫線処理"), this);
  auto* rulesLayout = new QVBoxLayout(rules);
  auto* autoMode = new QRadioButton(QStringLiteral("罫線自動判定(&A)"), rules);
  autoMode->setObjectName(idName(D::kIdAutoMode));
  auto* manualMode = new QRadioButton(QStringLiteral("罫線手動設定(&M)"), rules);
  manualMode->setObjectName(idName(D::kIdManualMode));
  (work_.mode == D::kModeManual ? manualMode : autoMode)->setChecked(true);
  rulesLayout->addWidget(autoMode);
  rulesLayout->addWidget(manualMode);
  for (QRadioButton* r : {autoMode, manualMode}) {
    connect(r, &QRadioButton::clicked, this, [this, id = r->objectName().toInt()] { clicked(id); });
  }
  addBoxes(rules, rulesLayout,
           {{D::kIdRowsByRules, "行区切りに横罫線を使用する(&H)"},
            {D::kIdColumnsByRules, "列区切りに縦罫線を使用する(&V)"},
            {D::kIdRemoveTouching, "接触罫線削除(&R)"},
            {D::kIdMergeCells, "セル結合(&S)"}});
  auto* aux = new QPushButton(QStringLiteral("補助線作成(&K)..."), rules);
  aux->setObjectName(idName(D::kIdAuxLines));
  rulesLayout->addWidget(aux);

  auto* dots = new QGroupBox(QStringLiteral("点線処理"), this);
  auto* dotsLayout = new QVBoxLayout(dots);
  addBoxes(dots, dotsLayout,
           {{D::kIdRemoveHDots, "横点線除去(&C)"},
            {D::kIdRemoveVDots, "縦点線除去(&E)"},
            {D::kIdSplitHDots, "横点線でセルを区切る(&D)"},
            {D::kIdSplitVDots, "縦点線でセルを区切る(&F)"}});

  auto* outer = new QGroupBox(QStringLiteral("データ区切り設定"), this);
  auto* outerLayout = new QVBoxLayout(outer);
  outerLayout->addWidget(rules);
  outerLayout->addWidget(dots);
  addBoxes(outer, outerLayout, {{D::kIdRemoveUnderlines, "文章領域の下線削除(&U)"}});

  QDialogButtonBox* buttons = okCancel(this, QStringLiteral("設定"));
  ok_ = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(outer);
  layout->addWidget(buttons);
  // Must come last: refresh looks up the buttons by name and uses ok_, so they all have to exist.
  refresh();
}

// Searches nested children too, so the group boxes do not matter. An id without a control gives
// null, which the callers here do not expect: an id added to refresh needs a control of that name.
QAbstractButton* DataKugiriDialog::button(int id) const { return findChild<QAbstractButton*>(idName(id)); }

void DataKugiriDialog::clicked(int id) {
  // Qt has already switched the clicked button, so the automatic radio's state passed here is the
  // new one. The model may change what is allowed, hence the refresh afterwards.
  work_.click(id, button(CDataKugiriDlg::kIdAutoMode)->isChecked());
  refresh();
}

void DataKugiriDialog::refresh() {
  using D = CDataKugiriDlg;
  for (int id : {D::kIdAutoMode, D::kIdManualMode, D::kIdRowsByRules, D::kIdColumnsByRules, D::kIdRemoveHDots,
                 D::kIdRemoveVDots, D::kIdRemoveTouching, D::kIdSplitHDots, D::kIdSplitVDots, D::kIdRemoveUnderlines,
                 D::kIdMergeCells, D::kIdAuxLines}) {
    button(id)->setEnabled(work_.enabled(id));
  }
  ok_->setEnabled(work_.enabled(D::kIdOk));
}

// Leaving early keeps the dialog open and the caller's model unchanged.
void DataKugiriDialog::accept() {
  if (!work_.enabled(CDataKugiriDlg::kIdOk)) return;  // Enter on a disabled OK
  model_ = work_;
  QDialog::accept();
}

// ---- PrintSettingDialog

namespace {

QSpinBox* marginBox(QWidget* parent, int id, unsigned value) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(idName(id));
  // The range goes first because setValue clamps to the current one, which is 0 to 99 in a new
  // spin box.
  box->setRange(0, static_cast<int>(CPrintSettingDlg::kMaxMargin));
  box->setSuffix(QStringLiteral(" mm"));
  // The limit is applied while the value is still unsigned: 4294967295 becomes kMaxMargin, whereas
  // casting first would make it -1 and end up as 0.
  box->setValue(static_cast<int>(std::min(value, CPrintSettingDlg::kMaxMargin)));
  return box;
}

}  // namespace

PrintSettingDialog::PrintSettingDialog(CPrintSettingDlg& model, QPrinter* printer, QWidget* parent)
    : QDialog(parent), model_(model), work_(model), printer_(printer) {
  using P = CPrintSettingDlg;
  setWindowTitle(qs(P::kTitle));
  auto* group = new QGroupBox(QStringLiteral("画像の印刷"), this);
  actualSize_ = new QCheckBox(QStringLiteral("原寸大で印刷する(&R)"), group);
  actualSize_->setObjectName(idName(P::kIdActualSize));
  actualSize_->setChecked(work_.actualSize != 0);
  centre_ = new QCheckBox(QStringLiteral("用紙の中央に印刷する(&C)"), group);
  centre_->setObjectName(idName(P::kIdCentre));
  centre_->setChecked(work_.centre != 0);
  left_ = marginBox(group, P::kIdLeftMargin, work_.leftMargin);
  top_ = marginBox(group, P::kIdTopMargin, work_.topMargin);
  auto* margins = new QFormLayout;
  margins->addRow(QStringLiteral("左余白(&L):"), left_);
  margins->addRow(QStringLiteral("上余白(&T):"), top_);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(actualSize_);
  groupLayout->addWidget(centre_);
  groupLayout->addLayout(margins);
  for (QCheckBox* box : {actualSize_, centre_}) {
    connect(box, &QCheckBox::clicked, this, [this] {
      // refresh asks work_ what is enabled, so the new check marks must be copied there first.
      readControls();
      refresh();
    });
  }

  auto* printerButton = new QPushButton(QStringLiteral("プリンタ(&P)..."), this);
  printerButton->setObjectName(idName(P::kIdPrinter));
  printerButton->setEnabled(printer_ != nullptr);
  connect(printerButton, &QPushButton::clicked, this, [this] {
    // Settings accepted here go straight to the caller's printer and not through work_, so Cancel
    // in the outer dialog does not take them back.
    QPrintDialog dialog(printer_, this);
    dialog.exec();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(printerButton, 0, Qt::AlignLeft);
  layout->addWidget(okCancel(this, QStringLiteral("OK")));
  refresh();
}

void PrintSettingDialog::readControls() {
  work_.actualSize = actualSize_->isChecked() ? 1 : 0;
  work_.centre = centre_->isChecked() ? 1 : 0;
  // The spin boxes start at 0, so the cast never meets a negative number.
  work_.leftMargin = static_cast<unsigned>(left_->value());
  work_.topMargin = static_cast<unsigned>(top_->value());
}

// Disabling a field keeps its value, so a margin that is greyed out is still stored on OK.
void PrintSettingDialog::refresh() {
  centre_->setEnabled(work_.centreEnabled());
  left_->setEnabled(work_.marginsEnabled());
  top_->setEnabled(work_.marginsEnabled());
}

void PrintSettingDialog::accept() {
  // Margin edits have no handler, so this read is what brings the last ones into work_ before it
  // is copied back.
  readControls();
  model_ = work_;
  QDialog::accept();
}

}  // namespace quvel::app
