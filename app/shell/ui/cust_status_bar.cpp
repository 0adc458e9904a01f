/*
 * Shows the page and dictionary panes at the right of a status bar, each a box with an icon and a
 * text. What they say is worked out in `panes_`; every setter updates that state first and then
 * copies the resulting pane into the widgets, converting its CP932 text. Double-clicks are passed
 * to the host when the rules for position and run mode allow it.
 */
#include "app/shell/ui/cust_status_bar.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "app/shell/ui/toolbar_pictures.h"
#include "platform/ui/qt/dialog_text.h"

namespace quvel::app::shell {

CCustStatusBar::CCustStatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("statusBar59393"));
  setSizeGripEnabled(true);
  // The page pane is as wide as its widest text, the dictionary pane starts
  // with its caption.
  page_ = makePane(kPanePage, QStringLiteral("%1/%1 ページ").arg(QStringLiteral("99999")));
  dictionary_ = makePane(kPaneDictionary, ui::textFromCp932(dictionaryPaneCaption()));
  // Measured while the label still holds the sample "99999/99999 ページ"; clearing the text first
  // would lose the width. As a minimum it still lets the pane grow.
  page_.box->setMinimumWidth(page_.box->sizeHint().width());
  page_.text->clear();
  dictionary_.box->setFixedWidth(kDictionaryPaneWidth);
}

// The widgets belong to their Qt parents, so Pane holds plain pointers and deletes nothing.
// Permanent widgets line up in the order they are added, and temporary messages do not cover them.
CCustStatusBar::Pane CCustStatusBar::makePane(int paneId, const QString& initial) {
  Pane pane;
  pane.box = new QWidget(this);
  pane.box->setObjectName(QStringLiteral("pane%1").arg(paneId));
  auto* layout = new QHBoxLayout(pane.box);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(3);
  pane.icon = new QLabel(pane.box);
  pane.icon->setFixedSize(16, 16);
  pane.text = new QLabel(initial, pane.box);
  pane.text->setObjectName(QStringLiteral("paneText%1").arg(paneId));
  layout->addWidget(pane.icon);
  // The stretch of 1 gives the text all the width the fixed 16-pixel icon leaves.
  layout->addWidget(pane.text, 1);
  addPermanentWidget(pane.box);
  return pane;
}

void CCustStatusBar::display(const Pane& pane, const PaneState& state) {
  pane.text->setText(ui::textFromCp932(state.text));
  pane.icon->setPixmap(paneIcon(state.icon));
  pane.box->setToolTip(ui::textFromCp932(state.tip));
}

void CCustStatusBar::SetPageNumber(int page, int total) {
  panes_.SetPageNumber(page, total);
  display(page_, panes_.pagePane());
}

// Writes to the same pane as SetPageNumber; pagePane() gives the content to show after either
// call.
void CCustStatusBar::SetResolution(int dpi) {
  panes_.SetResolution(dpi);
  display(page_, panes_.pagePane());
}

void CCustStatusBar::UpdateDictionaryPane(std::string_view userPatternPath, bool autoLearning) {
  panes_.UpdateDictionaryPane(userPatternPath, autoLearning);
  display(dictionary_, panes_.dictionaryPane());
  dictionary_.box->setFixedWidth(kDictionaryPaneWidth);
}

QWidget* CCustStatusBar::pane(int paneId) const {
  if (paneId == kPanePage) return page_.box;
  if (paneId == kPaneDictionary) return dictionary_.box;
  return nullptr;
}

QLabel* CCustStatusBar::paneText(int paneId) const {
  if (paneId == kPanePage) return page_.text;
  if (paneId == kPaneDictionary) return dictionary_.text;
  return nullptr;
}

void CCustStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // The box is a direct child of the status bar, so its geometry and the event position share one
  // coordinate system. Clicks on the labels arrive here too, because a plain QLabel ignores them
  // and Qt passes them up to the parent.
  const bool onDictionary = dictionary_.box->geometry().contains(event->position().toPoint());
  // The host is tested first because it stays null until setHost; without one a double-click gets
  // only the base class's handling.
  if (host_ != nullptr && dictionaryDoubleClickOpens(onDictionary, host_->runMode(), host_->multiLangMode())) {
    host_->openPatternManager();
  }
  QStatusBar::mouseDoubleClickEvent(event);
}

// An accepted event does not travel on to the parent widget, so the window's own context menu
// stays away as well.
void CCustStatusBar::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace quvel::app::shell
