/*
 * Shows the pattern manager window over a CUpatMan model and implements the Qt side of the host
 * that UserPatterns talks to. Widget signals go to the model first, then showState or refill
 * copies the model's state back into the widgets, so the model stays the one source of truth.
 * refill rebuilds the list when rows may have changed; showState updates texts, buttons and the
 * picture in place. The filling_ flag keeps the dialog's own list changes from coming back as user
 * selections. Model texts are mostly CP932 and pass through qs and sjis at the border to Qt.
 */
#include "app/userpattern/ui/upat_man_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/core/frame_services.h"
#include "app/core/message_boxes.h"
#include "app/core/program_folders.h"
#include "app/core/ui/cp932_qstring.h"
#include "app/core/ui/file_dialogs.h"
#include "app/core/ui/qt_dialog_views.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"

namespace quvel::app {

namespace {

QString qs(const std::string& text) { return qstringFromCp932(text); }
std::string sjis(const QString& text) { return cp932FromQString(text); }

// Leaves a margin of 8 pixels on each side of a 64 x 64 pattern.
constexpr int kPictureSide = 80;

}  // namespace

UpatManDialog::UpatManDialog(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode,
                             QWidget* parent)
    : QDialog(parent), model_(driver, systemPatterns, mode, *this) {
  setWindowTitle(QStringLiteral("文字パターン辞書管理"));
  list_ = new QTreeWidget(this);
  list_->setColumnCount(3);
  list_->setHeaderLabels({QStringLiteral("文字"), QStringLiteral("有効無効"), QStringLiteral("登録順")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Widths in dialog units (a quarter of the average character width),
  // at least the header's text; the registration order is held, not shown.
  const QFontMetrics metrics(font());
  // With an average character width of 8, 12 units are 12 * 8 / 4 = 24 pixels; a header text wider
  // than that less its 12 pixels of padding decides instead.
  const auto units = [&](int n, const QString& header) {
    return std::max(n * metrics.averageCharWidth() / 4, metrics.horizontalAdvance(header) + 12);
  };
  // Without these two settings the header would stretch the last column or hold it at its own
  // minimum width, and the one-pixel order column would show.
  list_->header()->setStretchLastSection(false);
  list_->header()->setMinimumSectionSize(1);
  list_->setColumnWidth(0, units(12, QStringLiteral("文字")));
  list_->setColumnWidth(1, units(8, QStringLiteral("有効無効")));
  list_->setColumnWidth(2, 1);
  list_->setMinimumSize(200, 240);
  picture_ = new QLabel(this);
  picture_->setFixedSize(kPictureSide, kPictureSide);
  picture_->setFrameShape(QFrame::Box);
  find_ = new QLineEdit(this);
  toggle_ = new QPushButton(QStringLiteral("無効(&M)"), this);
  delete_ = new QPushButton(QStringLiteral("削除(&D)"), this);
  path_ = new QLineEdit(this);
  path_->setReadOnly(true);
  auto* change = new QPushButton(QStringLiteral("辞書変更(&R)..."), this);
  count_ = new QLabel(this);
  extension_ = new QComboBox(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);

  auto* side = new QGridLayout;
  side->addWidget(picture_, 0, 0, 1, 2, Qt::AlignHCenter);
  side->addWidget(new QLabel(QStringLiteral("文字:"), this), 1, 0);
  side->addWidget(find_, 1, 1);
  side->addWidget(toggle_, 2, 0, 1, 2);
  side->addWidget(delete_, 3, 0, 1, 2);
  side->addWidget(new QLabel(QStringLiteral("登録数:"), this), 4, 0);
  side->addWidget(count_, 4, 1);
  side->setRowStretch(5, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(side);
  auto* file = new QHBoxLayout;
  file->addWidget(new QLabel(QStringLiteral("学習辞書:"), this));
  file->addWidget(path_, 1);
  file->addWidget(change);
  auto* ext = new QHBoxLayout;
  ext->addWidget(new QLabel(QStringLiteral("拡張辞書(&X)"), this));
  ext->addWidget(extension_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(file);
  layout->addLayout(ext);
  layout->addWidget(buttons);

  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { toggle(); });
  // textEdited fires for typing only, not for setText, so filling the field from the model does
  // not start a search.
  connect(find_, &QLineEdit::textEdited, this, [this](const QString& t) { findEdited(t); });
  connect(toggle_, &QPushButton::clicked, this, [this] { toggle(); });
  connect(delete_, &QPushButton::clicked, this, [this] { remove(); });
  connect(change, &QPushButton::clicked, this, [this] { chooseAndSwitch(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &UpatManDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &UpatManDialog::reject);

  // The model is opened only now, when the widgets exist that its results are shown in. The
  // extension items must be added before an index can be chosen among them.
  model_.Open();
  for (const std::string& item : model_.extensionItems()) extension_->addItem(qs(item));
  extension_->setCurrentIndex(model_.initialExtension());
  refill();
}

// In mode 1 the window itself never appears: the file chooser runs alone and its outcome becomes
// the dialog's result. setResult keeps result() in step with the returned value, as QDialog::exec
// is not called.
int UpatManDialog::exec() {
  if (model_.mode() != 1) return QDialog::exec();
  const int result = chooseAndSwitch() ? QDialog::Accepted : QDialog::Rejected;
  setResult(result);
  return result;
}

void UpatManDialog::accept() {
  // The window stays open when the model refuses, so the user's changes are not lost with it.
  if (model_.Ok(sjis(extension_->currentText()))) QDialog::accept();
}

void UpatManDialog::fileError(StringId id, const std::string& path) {
  // The message is put together in CP932, while the path is UTF-8 and may hold characters CP932
  // lacks. Those are replaced, so the error still shows with a readable path.
  const std::string text = loadString(id).value_or(std::string()) + "\n" +
                           utf8ToCp932(path, Unconvertible::Replace).value_or(std::string());
  showMessageBox(mainWindow(), text, kMbOk | kMbIconError);
}

void UpatManDialog::refill() {
  // Clearing and filling the list can emit selection signals while the rows are incomplete; the
  // flag makes selectionChanged ignore them.
  filling_ = true;
  list_->clear();
  for (const CUpatMan::Row& row : model_.rows())
    list_->addTopLevelItem(new QTreeWidgetItem({qs(row.text), qs(row.state), qs(row.number)}));
  filling_ = false;
  // The path and the count are read as UTF-8, unlike the row and search texts, which are CP932;
  // swapping the two conversions would garble Japanese folder names.
  path_->setText(QString::fromStdString(model_.pathText()));
  count_->setText(QString::fromStdString(model_.countText()));
  find_->setText(qs(model_.findText()));
  showState();
}

void UpatManDialog::showState() {
  toggle_->setEnabled(model_.buttonsEnabled());
  delete_->setEnabled(model_.buttonsEnabled());
  toggle_->setText(qs(model_.toggleText()));
  // Only the state column is rewritten, so the selection and the scroll position survive. The loop
  // stops at the shorter of list and model, which keeps both indexes valid.
  for (int i = 0; i < list_->topLevelItemCount() && i < static_cast<int>(model_.rows().size()); ++i)
    list_->topLevelItem(i)->setText(1, qs(model_.rows()[i].state));
  const QColor face = palette().color(QPalette::Button);
  picture_->setPixmap(QPixmap::fromImage(patternPicture(model_.focusedRecord(), picture_->size(), face)));
}

void UpatManDialog::selectionChanged() {
  if (filling_) return;
  std::vector<int> rows;
  for (QTreeWidgetItem* item : list_->selectedItems()) rows.push_back(list_->indexOfTopLevelItem(item));
  // The current item counts only if it is selected, because in a multiple selection it can be a
  // row just deselected. With rows 1 and 4 selected and row 2 current, row 4 is used if it comes
  // last in the list; with nothing selected the value is -1.
  const int current = list_->currentItem() != nullptr && list_->currentItem()->isSelected()
                          ? list_->indexOfTopLevelItem(list_->currentItem())
                          : (rows.empty() ? -1 : rows.back());
  model_.SelectRows(rows, current, find_->hasFocus());
  // While the user types in the search field its text is left alone, or the input would be
  // overwritten.
  if (!find_->hasFocus()) find_->setText(qs(model_.findText()));
  showState();
}

void UpatManDialog::findEdited(const QString& text) {
  const int row = model_.FindRow(sjis(text));
  // Text that matches no row leaves the selection and the picture as they were.
  if (row < 0) return;
  // SelectRows is not called for this selection, as the flag silences the signal; showState then
  // draws what FindRow left in the model.
  filling_ = true;
  list_->clearSelection();
  QTreeWidgetItem* item = list_->topLevelItem(row);
  list_->setCurrentItem(item);
  item->setSelected(true);
  list_->scrollToItem(item);
  filling_ = false;
  showState();
}

void UpatManDialog::toggle() {
  model_.Toggle();
  showState();
}

void UpatManDialog::remove() {
  model_.Delete();
  // Deleting shifts the rows, so the whole list is rebuilt before scrollRow is used as an index
  // into it. A negative scrollRow means there is nothing to scroll to.
  refill();
  if (model_.scrollRow() >= 0) list_->scrollToItem(list_->topLevelItem(model_.scrollRow()));
  ok_->setFocus();
}

bool UpatManDialog::chooseAndSwitch() {
  // The dialog starts in the current file's folder.
  std::string path = std::filesystem::path(model_.pathText()).parent_path().string();
  // path goes in as the starting folder and comes out as the chosen file. Any answer but 1 ends
  // here with the current file still in use.
  if (ShowOpenFileDialog(this, path, kIdsPatternDictionaryTitle, kIdsPatternDictionaryFilter, true) != 1)
    return false;
  const bool switched = model_.SwitchFile(path);
  // Runs whether or not the switch succeeded, so the window shows whatever file the model holds
  // now. The return value matters to exec, which turns it into accepted or rejected.
  refill();
  return switched;
}

QImage UpatManDialog::patternPicture(const PatternRecord* record, QSize size, QColor face) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(face);
  // With no focused record the picture is plain background.
  if (record == nullptr) return picture;
  const QColor ink = record->enabled != 0 ? QColor(Qt::black) : QColor(160, 160, 160);
  const QColor paper = record->enabled != 0 ? QColor(Qt::white) : QColor(236, 236, 236);
  // A picture smaller than the pattern gives a negative offset, and the pattern is cropped evenly:
  // for a width of 40 it is (40 - 64) / 2 = -12, so columns 12 to 51 are drawn and the bounds
  // check skips the rest.
  const int x0 = (size.width() - kPatternSide) / 2;
  const int y0 = (size.height() - kPatternSide) / 2;
  for (int y = 0; y < kPatternSide; ++y)
    for (int x = 0; x < kPatternSide; ++x) {
      const int px = x0 + x, py = y0 + y;
      if (px < 0 || py < 0 || px >= size.width() || py >= size.height()) continue;
      picture.setPixelColor(px, py, patternPixel(record->image, x, y) ? ink : paper);
    }
  return picture;
}

// ---- Qt host

QtUserPatternHost::QtUserPatternHost() : views_(std::make_unique<QtDialogViews>()) {}
QtUserPatternHost::~QtUserPatternHost() = default;

std::vector<std::int32_t> QtUserPatternHost::systemPatterns() const {
  // The callback is optional; when it is not set, no system patterns are reported.
  return chosenSystemPatterns ? chosenSystemPatterns() : std::vector<std::int32_t>{};
}

void QtUserPatternHost::updateStatusDictionary() {
  // Without a frame there is no status display to update, and the call does nothing.
  if (FrameServices* frame = frameServices()) frame->UpdateStatusDictionary();
}

void QtUserPatternHost::message(const std::string& text, std::uint16_t boxType, const std::string& title) {
  // boxType applies only to messages without a title. One with its own title is shown as an
  // information box with an OK button.
  if (title.empty()) {
    showMessageBox(mainWindow(), text, boxType);
    return;
  }
  QMessageBox box(QMessageBox::Information, qs(title), qs(text), QMessageBox::Ok);
  box.exec();
}

bool QtUserPatternHost::confirmConversion(const std::string& text) {
  QMessageBox box(QMessageBox::Question, [] {
    // The title is a UTF-8 view, not CP932 like the question, and is passed with its length
    // because a view need not end in a null character.
    const std::string_view t = stringUtf8(kIdsAppTitle);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  }(), qs(text));
  QPushButton* convert = box.addButton(QStringLiteral("変換を実行する"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("中止する"), QMessageBox::RejectRole);
  box.setDefaultButton(convert);
  box.exec();
  // Comparing with the one accepting button makes every other way of closing the box count as a
  // refusal.
  return box.clickedButton() == convert;
}

std::optional<std::string> QtUserPatternHost::browseForFolder(const std::string& start, const std::string& prompt) {
  std::string folder;
  // Cancelling and any other outcome but a choice give nullopt, so an empty string is never
  // mistaken for a folder.
  if (BrowseForFolder(nullptr, prompt, std::string(), start, folder, 0) != kBrowseChosen) return std::nullopt;
  return folder;
}

std::unique_ptr<ConversionProgress> QtUserPatternHost::beginProgress(const std::string& caption, int total) {
  return makeProgShowProgress(*views_, caption, total);
}

PageBitmap QtUserPatternHost::layoutImage() {
  const CPICT_INFO* page = GetLayoutImage();
  // The returned bitmap carries no row length, so only pages with one bit per pixel and rows
  // padded to 32 bits are passed on. A width of 100 needs (100 + 31) / 32 * 4 = 16 bytes per row.
  // Anything else yields an empty bitmap.
  if (page == nullptr || page->pixels == nullptr || page->bitsPerPixel != 1 ||
      page->bytesPerRow != (page->width + 31) / 32 * 4)
    return {};
  return {page->pixels, page->width, page->height};
}

std::string QtUserPatternHost::workFolder() {
  std::string folder;
  // The program folder is tried only when there is no application data folder. Trailing slashes
  // are dropped, so "/a/b//" becomes "/a/b", but a lone "/" is kept because stripping it would
  // leave an empty path, the answer for no folder at all.
  if (GetAppDataFolder(folder) || GetProgramFolder(folder)) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
  }
  return {};
}

std::string QtUserPatternHost::userDataFolder() {
  std::string folder;
  // An empty string tells the caller that there is no user data folder.
  return GetUserDataFolder(folder) ? folder : std::string();
}

}  // namespace quvel::app
