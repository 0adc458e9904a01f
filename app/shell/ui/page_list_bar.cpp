// The page-list bar (page_list_bar.h).

#include "app/shell/ui/page_list_bar.h"

#include <QEvent>
#include <QListWidget>
#include <algorithm>
#include <filesystem>

#include "app/document/page_list.h"

namespace quvel::app::shell {
namespace {

// The page's id and mark travel with its line.
constexpr int kPageIdRole = Qt::UserRole;
// Roles from Qt::UserRole upwards are left to the application, so the id and the mark cannot
// collide with the text, font and colour kept on the same item.
constexpr int kPageMarkRole = Qt::UserRole + 1;

// Held pages are greyed, recognised ones bold, processed ones italic.
void applyMark(QListWidgetItem& item, PageItemMark mark) {
  // The mark is stored as well as drawn, so that Mark can answer later without the page list.
  item.setData(kPageMarkRole, static_cast<int>(mark));
  // Starting from the item's own font changes only weight and slant. Both are set on each call, so
  // a line going from recognised to processed loses its bold as it gains its italic.
  QFont font = item.font();
  font.setBold(mark == PageItemMark::kRecognized);
  font.setItalic(mark == PageItemMark::kProcessed);
  item.setFont(font);
  // The empty brush brings back the list's default colour; without it a page that is no longer
  // held would stay grey.
  item.setForeground(mark == PageItemMark::kHeld ? QBrush(Qt::gray) : QBrush());
}

// A source path /scans/a/page01.png gives the title page01.png; a record with id 7 and no source
// path gives 7.
QString pageTitle(const PageRecord& record) {
  const std::filesystem::path source(record.sourcePath);
  if (!record.sourcePath.empty()) return QString::fromStdString(source.filename().string());
  return QString::number(record.id);
}

}  // namespace

CSizingListBar::CSizingListBar(QWidget* parent) : QDockWidget(QStringLiteral("画像リスト"), parent) {
  // Qt's saved main-window state finds a dock widget by its object name, so a layout saved under
  // this name would not be matched after a rename.
  setObjectName("ListBar");
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWidget(list_);
}

bool CSizingListBar::event(QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  // Returning true marks the press as handled, so QDockWidget starts no drag or float from it.
  // Other events still pass through while the bar is disabled.
  if (press && !isEnabled()) return true;
  return QDockWidget::event(event);
}

void CSizingListBar::Refresh(const CDrawListDlg& pages) {
  list_->clear();
  for (const PageRecord& record : pages.records()) {
    // Giving the list as parent appends the item and hands it over, so the lines keep the order of
    // the records.
    auto* item = new QListWidgetItem(pageTitle(record), list_);
    item->setData(kPageIdRole, static_cast<int>(record.id));
    applyMark(*item, pageItemMark(record));
  }
  // Filling comes first, because clearing the list dropped the old selection along with its items.
  SelectPage(pages.GetCurPageId());
}

void CSizingListBar::SelectPage(int id) {
  // An id without a line leaves nothing selected, but Qt's current item stays where it was.
  list_->clearSelection();
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    if (item->data(kPageIdRole).toInt() != id) continue;
    item->setSelected(true);
    list_->setCurrentItem(item);
  }
}

void CSizingListBar::SelectPages(const std::vector<int>& ids) {
  list_->clearSelection();
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    // The current item is not moved: in extended selection setCurrentItem would drop the lines
    // selected before it. Ids without a line are skipped.
    if (std::find(ids.begin(), ids.end(), item->data(kPageIdRole).toInt()) != ids.end()) item->setSelected(true);
  }
}

void CSizingListBar::SelectAll() { list_->selectAll(); }

std::vector<int> CSizingListBar::SelectedIds() const {
  std::vector<int> ids;
  // The rows are walked because Qt's selectedItems promises no list order.
  for (int row = 0; row < list_->count(); ++row) {
    const QListWidgetItem* item = list_->item(row);
    if (item->isSelected()) ids.push_back(item->data(kPageIdRole).toInt());
  }
  return ids;
}

std::vector<int> CSizingListBar::UsableSelectedIds(const CDrawListDlg& pages) const {
  return usableSelectedIds(pages, SelectedIds());
}

PageItemMark CSizingListBar::Mark(int id) const {
  for (int row = 0; row < list_->count(); ++row) {
    const QListWidgetItem* item = list_->item(row);
    if (item->data(kPageIdRole).toInt() == id) return static_cast<PageItemMark>(item->data(kPageMarkRole).toInt());
  }
  return PageItemMark::kNone;
}

void CSizingListBar::RefreshItem(const CDrawListDlg& pages, int id) {
  const int index = pages.FindPageIndex(id);
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    if (item->data(kPageIdRole).toInt() != id) continue;
    // A page already gone from the page list has a negative index, and its line keeps its last
    // mark.
    if (index >= 0) applyMark(*item, pageItemMark(pages.records()[static_cast<std::size_t>(index)]));
  }
}

void CSizingListBar::RemoveItem(int id) {
  // Going backwards keeps the rows still to be visited in place when one is taken out. takeItem
  // gives up ownership, so the item has to be deleted here.
  for (int row = list_->count() - 1; row >= 0; --row) {
    if (list_->item(row)->data(kPageIdRole).toInt() == id) delete list_->takeItem(row);
  }
}

void CSizingListBar::Clear() { list_->clear(); }

QStringList CSizingListBar::Titles() const {
  QStringList titles;
  for (int row = 0; row < list_->count(); ++row) titles << list_->item(row)->text();
  return titles;
}

}  // namespace quvel::app::shell
