// The page-list bar (page_list_bar.h).

#include "app/shell/ui/page_list_bar.h"

#include <QListWidget>
#include <filesystem>

#include "app/document/page_list.h"

namespace quvel::app::shell {
namespace {

// The page's id travels with its line.
constexpr int kPageIdRole = Qt::UserRole;

QString pageTitle(const PageRecord& record) {
  const std::filesystem::path source(record.sourcePath);
  if (!record.sourcePath.empty()) return QString::fromStdString(source.filename().string());
  return QString::number(record.id);
}

}  // namespace

CSizingListBar::CSizingListBar(QWidget* parent) : QDockWidget(QStringLiteral("画像リスト"), parent) {
  setObjectName("ListBar");
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWidget(list_);
}

void CSizingListBar::Refresh(const CDrawListDlg& pages) {
  list_->clear();
  for (const PageRecord& record : pages.records()) {
    auto* item = new QListWidgetItem(pageTitle(record), list_);
    item->setData(kPageIdRole, static_cast<int>(record.id));
  }
  SelectPage(pages.GetCurPageId());
}

void CSizingListBar::SelectPage(int id) {
  list_->clearSelection();
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    if (item->data(kPageIdRole).toInt() != id) continue;
    item->setSelected(true);
    list_->setCurrentItem(item);
  }
}

QStringList CSizingListBar::Titles() const {
  QStringList titles;
  for (int row = 0; row < list_->count(); ++row) titles << list_->item(row)->text();
  return titles;
}

}  // namespace quvel::app::shell
