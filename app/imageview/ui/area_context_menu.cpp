// The area editor's context menu (area_context_menu.h).

#include "app/imageview/ui/area_context_menu.h"

#include <QGridLayout>
#include <QToolButton>
#include <QWidgetAction>
#include <memory>
#include <string>

#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Turns the menu's data into a QMenu whose entries all lead to one callback taking a command
// number. Texts arrive in code page 932 and are converted on the way, with an empty string where
// the conversion gives nothing. Plain items become actions, while the reorder numbers become tool
// buttons in a grid placed inside a sub-menu. Command numbers are copied into the handlers, so the
// menu data need not outlive the call that builds the menu.
QString fromCp932(const std::string& text) {
  return QString::fromStdString(cp932ToUtf8(text, Unconvertible::Replace).value_or(std::string()));
}

// The numbers in columns: an item that starts a column goes to the top of
// the next one.
QWidgetAction* reorderGrid(const AreaContextMenu& menu, QMenu* top, QMenu* sub,
                           const std::shared_ptr<std::function<void(int)>>& run) {
  auto* action = new QWidgetAction(sub);
  auto* grid = new QWidget(sub);
  grid->setObjectName(QStringLiteral("areaReorderGrid"));
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  int row = 0;
  int column = 0;
  for (const AreaMenuItem& item : menu.reorder) {
    // The column moves on before the button is placed. With items A, B and C where only B starts a
    // column, A goes to row 0 of column 0, and B and C go to rows 0 and 1 of column 1.
    if (item.startsColumn) {
      ++column;
      row = 0;
    }
    auto* button = new QToolButton(grid);
    button->setObjectName(QStringLiteral("reorder%1").arg(item.command));
    button->setText(fromCp932(item.text));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setChecked(item.checked);
    button->setMinimumWidth(40);
    const int command = item.command;
    QObject::connect(button, &QToolButton::clicked, top, [top, run, command] {
      // A click on a button inside a widget action does not close the menu as a normal item does,
      // so it is closed by hand, before the command runs.
      top->close();
      (*run)(command);
    });
    layout->addWidget(button, row++, column);
  }
  // The action takes ownership of the grid and deletes it with itself.
  action->setDefaultWidget(grid);
  return action;
}

}  // namespace

QMenu* makeAreaContextMenu(const AreaContextMenu& menu, QWidget* parent, std::function<void(int)> run) {
  auto* top = new QMenu(parent);
  top->setObjectName(QStringLiteral("areaContextMenu"));
  // The menu deletes itself once closed, so a caller must not keep the pointer beyond that.
  top->setAttribute(Qt::WA_DeleteOnClose);
  // The item handlers and the grid buttons share this one function object, which lives as long as
  // a handler still holds it.
  auto shared = std::make_shared<std::function<void(int)>>(std::move(run));
  for (const AreaMenuItem& item : menu.items) {
    // Command 0 marks a separator, so it never reaches the callback.
    if (item.command == 0) {
      top->addSeparator();
      continue;
    }
    QAction* action = top->addAction(fromCp932(item.text));
    action->setData(item.command);
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, top, [shared, command] { (*shared)(command); });
  }
  if (menu.hasReorder) {
    QMenu* sub = top->addMenu(fromCp932(menu.reorderTitle));
    sub->setObjectName(QStringLiteral("areaReorderMenu"));
    sub->setEnabled(menu.reorderEnabled);
    sub->addAction(reorderGrid(menu, top, sub, shared));
  }
  return top;
}

}  // namespace quvel::app
