// The Qt recognition-result save dialog (result_save_dialog.h).

#include "app/document/ui/result_save_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/core/dialog_results.h"
#include "app/core/select_item.h"
#include "app/core/ui/document_info_dialogs.h"
#include "app/core/ui/select_item_dialog.h"
#include "app/document/delimiter_dialog.h"
#include "app/document/result_save_kinds.h"
#include "app/document/text_page_term_dialog.h"
#include "app/document/ui/delimiter_dialog.h"
#include "app/document/ui/text_page_term_dialog.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

using D = CFileSaveDlgEx;

// Shows the save dialog for recognition results, with CFileSaveDlgEx holding all the state and
// rules. makePanel creates the controls and files them by id in controls_, connectPanel sends user
// actions to the model, and refresh redraws every control from it. Events that can change the file
// name go through withName, which carries the name box into the model and back. OnFileNameOK lets
// the model accept or refuse the path, and runResultSaveDialog returns the outcome to the request
// only after OK.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

constexpr const char* kDefaultTitle = "名前を付けて保存";
constexpr const char* kSection = "Settings";
// The position of a key is its position in the delimiter dialog's indices, so the order here must
// match that dialog's lists.
constexpr const char* kDelimiterKeys[4] = {"CellDelimiter", "LineDelimiter", "BlockDelimiter", "PageDelimiter"};

// The check boxes and the member each shows.
struct CheckBinding {
  int id;
  const char* text;
  // Points to an int member, so connectPanel and refresh can handle the boxes in a loop; nonzero
  // means ticked.
  int D::*member;
};
// The order sets the grid rows: the first six boxes take rows 0 to 5, and the two naming boxes at
// the end are placed below the grid by makePanel. An id listed here must also be created there, or
// controls_.at throws.
constexpr CheckBinding kChecks[] = {
    {D::kIdFormFields, "フォームフィールド出力(&F)", &D::formFields},
    {D::kIdStyle, "スタイル出力(&L)", &D::styleOutput},
    {D::kIdRuledLines, "罫線出力(&K)", &D::ruledLineOutput},
    {D::kIdTablesOnly, "表のみ出力(&O)", &D::tablesOnly},
    {D::kIdNumbers, "数値化(&V)", &D::numbers},
    {D::kIdAppend, "追加して保存(&E)", &D::append},
    {D::kIdPerPage, "画像名を使用してページ毎に保存(&H)", &D::perPageNames},
    {D::kIdFieldName, "フィールドの認識結果をファイル名とする(&R)", &D::fieldName},
};

// The document information of the chosen type: the EPUB dialog for EPUB
// output, the saved-file dialog for every other; taken back after OK only
// (creator and converter are shown only).
void editDocumentInfo(CFileSaveDlgEx& model, QWidget* parent) {
  // Both branches edit a local copy, so Cancel leaves the model as it was.
  if (model.kind() == CEpubInfoDlg::kEpubKind) {
    CEpubInfoDlg epub;
    epub.outputKind = model.kind();
    epub.title = model.epubTitle;
    epub.author = model.epubAuthor;
    epub.coverPage = model.coverPage;
    EpubInfoDialog dialog(epub, parent);
    if (dialog.exec() != QDialog::Accepted) return;
    model.epubTitle = epub.title;
    model.epubAuthor = epub.author;
    model.coverPage = epub.coverPage;
    return;
  }
  CFileInfoDlg info;
  info.title = model.title;
  info.subtitle = model.subtitle;
  info.author = model.author;
  info.keywords = model.keywords;
  info.creator = model.creator;
  info.converter = model.converter;
  FileInfoDialog dialog(info, parent);
  if (dialog.exec() != QDialog::Accepted) return;
  model.title = info.title;
  model.subtitle = info.subtitle;
  model.author = info.author;
  model.keywords = info.keywords;
}

}  // namespace

ResultSaveDialog::ResultSaveDialog(CFileSaveDlgEx& model, const ResultSaveDialogContext& context,
                                   const std::string& title, const std::string& folder, QWidget* parent)
    : PanelFileDialog(parent, title.empty() ? std::string(kDefaultTitle) : title, folder, QFileDialog::AcceptSave,
                      std::string(model.engineKind == 2 ? kResultSaveFilterShort : kResultSaveFilterFull)),
      model_(model),
      context_(context) {
  // The dialog adds the kind's extension and asks about overwriting itself.
  setDefaultSuffix(QString());
  // Set before the model is initialised, as are the cancel text and the panel, so the window is
  // complete when its state is loaded.
  setOverwriteQuestion(false);
  setCancelText(QStringLiteral("キャンセル"));
  setPanel(makePanel());
  // Sets up the model first; the type position, name box and control states read below come from
  // it.
  model_.OnInitDialog(context_.areas);
  // The bound guards the index: a position past the last filter leaves the dialog's own selection.
  if (model_.typePosition() < nameFilters().size()) selectNameFilter(nameFilters()[model_.typePosition()]);
  // Connected after makePanel, because it looks the controls up by id. The panel's combo boxes are
  // still empty here and are filled by the refresh at the end.
  connectPanel();
  setNameText(QString::fromStdString(model_.nameBox));
  refresh();
}

QWidget* ResultSaveDialog::makePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QString::number(D::kTemplateId));
  // Registers a control under its id. From then on refresh sets its enabled and visible state from
  // the model's control of the same id, so a widget left out of this map is not updated.
  const auto named = [this](QWidget* w, int id) {
    w->setObjectName(QString::number(id));
    controls_[id] = w;
    return w;
  };
  // The range.
  auto* rangeBox = new QGroupBox(QStringLiteral("保存範囲"), panel);
  auto* group = new QButtonGroup(panel);
  auto* radios = new QVBoxLayout;
  const char* rangeTexts[3] = {"全ページ(&A)", "現ページ(&C)", "範囲指定(&G)"};
  // The group id is the range number 0 to 2, and kIdAll plus that number is the control id;
  // refresh relies on the same sum to tick the current range.
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(rangeTexts[i]), rangeBox);
    named(radio, D::kIdAll + i);
    group->addButton(radio, i);
    radios->addWidget(radio);
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int range) {
    model_.chooseRange(range);
    refresh();
  });
  auto* chooseRow = new QHBoxLayout;
  auto* choose = new QPushButton(QStringLiteral("選択(&R)..."), rangeBox);
  choose->setAutoDefault(false);
  named(choose, D::kIdChoose);
  chooseRow->addWidget(choose);
  chooseRow->addWidget(named(new QLabel(QStringLiteral("選択数："), rangeBox), D::kIdCountLabel));
  chooseRow->addWidget(named(new QLabel(QStringLiteral("0"), rangeBox), D::kIdCount));
  chooseRow->addStretch(1);
  radios->addLayout(chooseRow);
  rangeBox->setLayout(radios);
  // A cancelled chooser leaves the count untouched. After OK the model takes the number of
  // selected pages and refresh shows it.
  connect(choose, &QPushButton::clicked, this, [this] {
    CSelectItem chooser;
    model_.setupChooser(chooser);
    if (!runChooser(chooser)) return;
    model_.chooserClosed(chooser.GetSelCount());
    refresh();
  });

  // The options.
  auto* options = new QGridLayout;
  // Adds a label and an empty combo box in one grid row; refresh supplies the entries. The label
  // is returned so that a caller can register it too.
  const auto combo = [&](int id, const char* label, int row) {
    auto* box = new QComboBox(panel);
    named(box, id);
    auto* text = new QLabel(QString::fromUtf8(label), panel);
    text->setBuddy(box);
    options->addWidget(text, row, 0);
    options->addWidget(box, row, 1);
    return text;
  };
  combo(D::kIdPictures, "画像保存(&D):", 0);
  combo(D::kIdSpread, "見開き分割(&M):", 1);
  // This label has an id of its own, so the model can hide or disable it along with its combo box.
  named(combo(D::kIdLayout, "再現性(&S):", 2), D::kIdLayoutLabel);
  combo(D::kIdFieldNumber, "フィールド番号", 3);
  int row = 0;
  for (const CheckBinding& check : kChecks) {
    // These two boxes are created further down, in the naming layout; creating them here as well
    // would give two widgets for one id.
    if (check.id == D::kIdPerPage || check.id == D::kIdFieldName) continue;
    options->addWidget(named(new QCheckBox(QString::fromUtf8(check.text), panel), check.id), row++, 2);
  }
  auto* buttons = new QVBoxLayout;
  // Created without text: refresh gives them the captions the model holds for the current type.
  for (int id : {D::kIdSeparators, D::kIdDocInfo}) {
    auto* button = new QPushButton(panel);
    button->setAutoDefault(false);
    buttons->addWidget(named(button, id));
  }
  buttons->addStretch(1);
  // Column 3, spanning the four combo box rows.
  options->addLayout(buttons, 0, 3, 4, 1);
  auto* naming = new QVBoxLayout;
  for (int id : {D::kIdPerPage, D::kIdFieldName}) {
    // Both ids are in kChecks, so the search finds an entry and the result can be dereferenced.
    const auto* check = std::find_if(std::begin(kChecks), std::end(kChecks), [id](const auto& c) { return c.id == id; });
    naming->addWidget(named(new QCheckBox(QString::fromUtf8(check->text), panel), id));
  }

  auto* columns = new QHBoxLayout;
  columns->addWidget(rangeBox);
  columns->addLayout(options, 1);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(columns);
  layout->addLayout(naming);
  return panel;
}

// The combo boxes use activated and the check boxes clicked, which only the user triggers. Changes
// that refresh makes to the controls therefore do not come back as events.
void ResultSaveDialog::connectPanel() {
  const auto comboOf = [this](int id) { return static_cast<QComboBox*>(controls_.at(id)); };
  connect(comboOf(D::kIdPictures), &QComboBox::activated, this, [this](int i) { model_.choosePictures(i); });
  connect(comboOf(D::kIdSpread), &QComboBox::activated, this, [this](int i) {
    model_.chooseSpreadSplit(i);
    refresh();
  });
  connect(comboOf(D::kIdLayout), &QComboBox::activated, this, [this](int i) {
    model_.chooseLayout(i);
    refresh();
  });
  QComboBox* numbers = comboOf(D::kIdFieldNumber);
  connect(numbers, &QComboBox::activated, this, [this, numbers](int i) {
    // Takes the number from the entry's text, not from its index; text that is not a number gives
    // 0.
    withName([&] { model_.chooseFieldNumber(numbers->itemText(i).toInt()); });
  });
  for (const CheckBinding& check : kChecks) {
    auto* box = static_cast<QCheckBox*>(controls_.at(check.id));
    // check is captured by value, since the loop variable's reference would not be a sound thing
    // to rely on by name; the entry's id decides which setter runs.
    connect(box, &QCheckBox::clicked, this, [this, check](bool on) {
      if (check.id == D::kIdStyle) {
        model_.setStyleBox(on);
      } else if (check.id == D::kIdPerPage) {
        withName([&] { model_.setPerPageNames(on); });
      } else if (check.id == D::kIdFieldName) {
        withName([&] { model_.setFieldName(on); });
      } else {
        // The remaining boxes have no setter: the member is set to 1 or 0 directly, and the
        // refresh below shows any effect on other controls.
        model_.*check.member = on ? 1 : 0;
      }
      refresh();
    });
  }
  connect(static_cast<QPushButton*>(controls_.at(D::kIdSeparators)), &QPushButton::clicked, this,
          &ResultSaveDialog::editSeparators);
  connect(static_cast<QPushButton*>(controls_.at(D::kIdDocInfo)), &QPushButton::clicked, this,
          [this] { editDocumentInfo(model_, this); });
}

// The model works on nameBox, not on the widget. What the user has typed is copied in first, or
// the event would act on an old name and the write-back would erase the typing.
void ResultSaveDialog::withName(const std::function<void()>& event) {
  model_.nameBox = nameText().toStdString();
  event();
  setNameText(QString::fromStdString(model_.nameBox));
  setNameEnabled(model_.nameBoxEnabled);
  refresh();
}

void ResultSaveDialog::refresh() {
  // Setting controls can raise further calls; one that arrives while a refresh is running returns
  // at once.
  if (refreshing_) return;
  refreshing_ = true;
  for (const auto& [id, widget] : controls_) {
    const D::Control& c = model_.control(id);
    widget->setEnabled(c.enabled);
    widget->setVisible(c.shown);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // clear, addItem and setCurrentIndex each change the current index; the blocker keeps those
      // signals from listeners while the list is rebuilt.
      const QSignalBlocker quiet(combo);
      combo->clear();
      for (const std::string& item : c.items) combo->addItem(QString::fromStdString(item));
      combo->setCurrentIndex(c.selection);
    } else if (auto* button = qobject_cast<QPushButton*>(widget); button != nullptr && !c.text.empty()) {
      button->setText(QString::fromStdString(c.text));
    } else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && id == D::kIdCount) {
      label->setText(QString::fromStdString(c.text));
    }
  }
  // The style box's caption comes from the model and replaces the one in kChecks, as the loop
  // above sets no check box text.
  static_cast<QCheckBox*>(controls_.at(D::kIdStyle))->setText(qs(model_.control(D::kIdStyle).text));
  for (const CheckBinding& check : kChecks) {
    static_cast<QCheckBox*>(controls_.at(check.id))->setChecked(model_.*check.member != 0);
  }
  const int range = model_.saveRange;
  // A range outside 0 to 2 leaves the radio buttons unchanged.
  if (range >= 0 && range < 3) static_cast<QRadioButton*>(controls_.at(D::kIdAll + range))->setChecked(true);
  setNameEnabled(model_.nameBoxEnabled);
  refreshing_ = false;
}

// Runs through withName because the model may alter the name when the type changes.
void ResultSaveDialog::OnTypeChange(int index) {
  withName([&] { model_.OnTypeChange(index); });
}

bool ResultSaveDialog::runChooser(CSelectItem& chooser) { return runSelectItem(chooser, this); }

// Kind 1 edits the page terminator, every other kind the four delimiters. Both write to the
// settings as soon as their own dialog is confirmed, so the change stays even if the save dialog
// is then cancelled. Without settings the button does nothing.
void ResultSaveDialog::editSeparators() {
  if (context_.settings == nullptr) return;
  Settings& settings = *context_.settings;
  if (model_.kind() == 1) {
    CTextPageTermDlg terms;
    terms.load(settings);
    if (runTextPageTermDialog(terms, this)) terms.store(settings);
    return;
  }
  CSelectCustomDelimiterDlg delimiters;
  for (std::size_t i = 0; i < 4; ++i) delimiters.indices[i] = settings.intOf(kSection, kDelimiterKeys[i]);
  if (!runDelimiterDialog(delimiters, this)) return;
  // intOf is assigned to here, so it gives access to the stored value itself; this line is reached
  // only after OK.
  for (std::size_t i = 0; i < 4; ++i) settings.intOf(kSection, kDelimiterKeys[i]) = delimiters.indices[i];
}

// The list must hold at least one file, since the first is taken unchecked. The typed name goes
// into the model before its check. True keeps the dialog open, false lets it close.
bool ResultSaveDialog::OnFileNameOK(const QStringList& files) {
  std::string path = files.first().toUtf8().toStdString();
  model_.nameBox = nameText().toStdString();
  switch (model_.OnFileNameOK(this, path)) {
    case D::NameCheck::Accept:
      // Stored only on Accept, so an empty acceptedPath means that no path passed the check.
      acceptedPath_ = path;
      return false;
    case D::NameCheck::ChooseRange:
      // Makes the page button the default, so that the user chooses pages before trying again.
      passDefaultTo(static_cast<QPushButton*>(controls_.at(D::kIdChoose)));
      return true;
    case D::NameCheck::KeepOpen:
      return true;
  }
  return true;
}

// The model is local, so a cancelled dialog leaves the request unchanged. An accepted dialog
// without a path also counts as a cancel.
int runResultSaveDialog(ResultSaveDialogRequest& request, Settings* settings, QWidget* parent) {
  CFileSaveDlgEx model = makeResultSaveDialog(request);
  // A title that cannot be converted becomes empty, and the constructor then uses its default
  // title.
  const std::string title = cp932ToUtf8(request.dialogTitle, Unconvertible::Replace).value_or("");
  ResultSaveDialog dialog(model, ResultSaveDialogContext{settings, request.areas}, title, request.folder, parent);
  if (dialog.exec() != QDialog::Accepted || dialog.acceptedPath().empty()) return kIdCancel;
  takeResultSaveDialog(model, dialog.acceptedPath(), request);
  return kIdOk;
}

}  // namespace quvel::app
