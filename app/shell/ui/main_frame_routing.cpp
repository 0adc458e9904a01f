// The main frame's command routing, its own messages, the requests of
// other programs, drops, the toolbar drop-downs, the context menu and the
// paste-back mode.

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/core/dialog_results.h"
#include "app/core/file_kind.h"
#include "app/core/message_boxes.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/frame_bus.h"
#include "app/shell/ui/frame_tool_bars.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/frame_attributes.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/paste_back_signal.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// The frame's messages are events from QEvent::User on.
constexpr int kFrameMessageBase = QEvent::User;
// QEvent::User is 1000, so the frame's messages have the types 1001 to 1009. Further messages need
// a higher limit here, or event() hands them on to QMainWindow.
constexpr int kFrameMessageLast = kFrameMessageBase + 9;

class FrameMessageEvent : public QEvent {
 public:
  // The message's number is carried in the event type: message 3 becomes type 1003, and event()
  // subtracts the base again.
  FrameMessageEvent(FrameMessage message, std::intptr_t wParam)
      : QEvent(static_cast<QEvent::Type>(kFrameMessageBase + static_cast<int>(message))), wParam_(wParam) {}
  std::intptr_t wParam() const { return wParam_; }

 private:
  std::intptr_t wParam_;
};

// The layout-image mode of a page read from a file.
constexpr int kLayoutImageModeFile = 2;

// The commands of the router's frame level.
class FrameLevel final : public CommandTarget {
 public:
  // Lets the frame's OnFrameCommand stand as a target of the router. The result goes back
  // unchanged, so false still means "not mine".
  explicit FrameLevel(std::function<bool(int)> run) : run_(std::move(run)) {}
  bool OnCommand(int command) override { return run_(command); }

 private:
  std::function<bool(int)> run_;
};

// The items of `items` as actions of `menu`, each sending its command to
// `frame`.
void fillMenu(QMenu& menu, const MenuItems& items, CMainFrame& frame) {
  // Clearing deletes the actions the menu owns along with their connections, so a menu filled many
  // times still sends each command once.
  menu.clear();
  for (const MenuItem& item : items) {
    if (item.command == 0) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(QString::fromStdString(item.text));
    setCommandId(action, item.command);
    // The command is copied into the lambda because the item list may be gone when the action is
    // triggered.
    QObject::connect(action, &QAction::triggered, &frame, [&frame, command = item.command] { frame.OnCommand(command); });
  }
}

// An empty item stands for a separator, which reorderMenu recognises by its command 0. The enabled
// state is not carried over; it survives because reorderMenu keeps the actions themselves.
MenuItems itemsOf(const QMenu& menu) {
  MenuItems items;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      items.push_back({});
    } else {
      items.push_back({commandId(action), action->text().toStdString()});
    }
  }
  return items;
}

// Puts `menu`'s actions in the order of `items`: actions of a command are
// kept (with their state), new ones made, the rest deleted.
void reorderMenu(QMenu& menu, const MenuItems& items) {
  // addAction appends, so all actions are taken out and put back one by one. With actions 10, 20,
  // 30 and items 30, 10, the menu ends as 30, 10 and action 20 is deleted. The loop runs over a
  // copy of the list, so removing inside it does no harm.
  std::vector<QAction*> old;
  for (QAction* action : menu.actions()) {
    old.push_back(action);
    menu.removeAction(action);
  }
  for (const MenuItem& item : items) {
    if (item.command == 0) {
      menu.addSeparator();
      continue;
    }
    // A used action is set to null, so a second item with the same command takes the next match,
    // and the last loop passes over it.
    auto found = std::find_if(old.begin(), old.end(), [&](QAction* a) { return a != nullptr && commandId(a) == item.command; });
    if (found != old.end()) {
      menu.addAction(*found);
      *found = nullptr;
    } else {
      setCommandId(menu.addAction(QString::fromStdString(item.text)), item.command);
    }
  }
  for (QAction* action : old) {
    // Deletion waits for the event loop, so an action that is still sending its signal is not
    // destroyed under it. Actions with another parent are only taken out.
    if (action != nullptr && action->parent() == &menu) action->deleteLater();
  }
}

}  // namespace

// The router has to exist before targets and image commands are registered, and mdi_ before its
// signal is connected. The router gets a bare pointer to the frame level, which frameLevel_ keeps
// alive.
void CMainFrame::SetUpRouting() {
  PageStatePort& pageState = *this;
  router_ = std::make_unique<CommandRouter>(pageState);
  frameLevel_ = std::make_unique<FrameLevel>([this](int command) { return OnFrameCommand(command); });
  router_->SetTarget(CommandLevel::kFrame, frameLevel_.get());
  pasteBackSignal_ = new PasteBackSignal(this);
  pasteBack_ = PasteBack([signal = pasteBackSignal_](int result) { emit signal->resultChanged(result); });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { OnActiveChildChanged(); });
  registerImageCommands(*this, *router_);
}

bool CMainFrame::OnCommand(int command) { return router_->Route(command); }

void CMainFrame::OnActiveChildChanged() {
  QMdiSubWindow* child = mdi_->activeSubWindow();
  // A failed or null cast clears the level. With no active child, or one that takes no commands,
  // the router therefore keeps no pointer to the previous window.
  router_->SetTarget(CommandLevel::kChild, dynamic_cast<CommandTarget*>(child));
  router_->SetTarget(CommandLevel::kView,
                     child != nullptr ? dynamic_cast<CommandTarget*>(child->widget()) : nullptr);
}

// ---- Messages

void CMainFrame::PostFrameMessage(FrameMessage message, std::intptr_t wParam) {
  // Qt takes ownership of a posted event and deletes it after delivery, so it must come from the
  // heap. The call returns at once and event() handles the message later.
  QCoreApplication::postEvent(this, new FrameMessageEvent(message, wParam));
}

bool CMainFrame::event(QEvent* event) {
  const int type = event->type();
  if (type > kFrameMessageBase && type <= kFrameMessageLast) {
    // The cast rests on the type number alone, so no other event class may use these numbers for
    // this window.
    const auto* message = static_cast<FrameMessageEvent*>(event);
    handleFrameMessage(*this, static_cast<FrameMessage>(type - kFrameMessageBase), message->wParam());
    return true;
  }
  return QMainWindow::event(event);
}

// ---- Requests of other programs

bool CMainFrame::OnDDEExecute(const std::string& command) { return executeRequest(*this, command); }

void CMainFrame::RunCommand(const std::string& command) { host_.OnDDECommand(command); }

void CMainFrame::OpenImage(const std::string& path) { LoadImageToView(path, kLayoutImageModeFile, true); }

bool CMainFrame::RegisterBusChannel(const QDBusConnection& connection) {
  // Once registered, a further call succeeds without looking at its connection. After a failure
  // bus_ stays null, so another attempt is possible.
  if (bus_ != nullptr) return true;
  auto* bus = new FrameBusObject(*this, this);
  if (!bus->Register(connection)) {
    delete bus;
    return false;
  }
  bus_ = bus;
  return true;
}

// ---- Drops: each local file of an image kind opens as pages.

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL is accepted while dragging; whether it is a local file of an image kind is checked at
  // the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const std::string path = url.toLocalFile().toStdString();
    if (isImageFileKind(GetFileKind(path))) LoadImageToView(path, kLayoutImageModeFile, true);
  }
}

// ---- Drop-downs

DropDownState CMainFrame::CurrentDropDownState() const {
  // The command of the current language: language 1 gives 35003, and 1002 to 1056 give 35005 to
  // 35059, so 1010 gives 35013. Any other value gives 35004 when mixedEuropean is 1, otherwise
  // 35002.
  const AreaAttributes& attributes = model_->DefaultAreaAttributes();
  DropDownState state;
  if (attributes.language == 1) {
    state.attrLanguage = 35003;
  } else if (attributes.language >= 1002 && attributes.language <= 1056) {
    state.attrLanguage = 35005 + (attributes.language - 1002);
  } else {
    state.attrLanguage = attributes.mixedEuropean == 1 ? 35004 : 35002;
  }
  state.multiLangMode = host_.MultiLanguageMode();
  // Slot 2 holds the number combo. Its first entry and an empty choice, index 0 and -1, both count
  // as no existing area chosen.
  if (const auto* combo = dynamic_cast<CNumComboToolBar*>(toolBars_[2]); combo != nullptr && combo->comboBox() != nullptr)
    state.existingAreaChosen = combo->comboBox()->currentIndex() > 0;
  return state;
}

QMenu* CMainFrame::DropDownMenu(int button, bool transfer) {
  // No item list means that the button has no drop-down, and InstallDropDowns then leaves it as it
  // is.
  const auto items = transfer ? transferDropDownItems(button) : toolBarDropDownItems(button, CurrentDropDownState());
  if (!items) return nullptr;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("DropDown%1").arg(button));
  fillMenu(*menu, *items, *this);
  return menu;
}

// Each drop-down button gets its menu, filled again each time it opens.
void CMainFrame::InstallDropDowns() {
  // The toolbars must already have their buttons. Slot 2, the combo toolbar, is skipped, and slot
  // 1 takes its items from the transfer lists.
  for (std::size_t bar = 0; bar < toolBars_.size(); ++bar) {
    auto* toolBar = dynamic_cast<CSizeToolBar*>(toolBars_[bar]);
    if (toolBar == nullptr || bar == 2) continue;
    const bool transfer = bar == 1;
    for (QAction* action : toolBar->actions()) {
      const int button = commandId(action);
      QMenu* menu = button != 0 ? DropDownMenu(button, transfer) : nullptr;
      if (menu == nullptr) continue;
      connect(menu, &QMenu::aboutToShow, this, [this, menu, button, transfer] {
        // The language or the chosen area may have changed since the last opening, so the items
        // are worked out again.
        const auto items =
            transfer ? transferDropDownItems(button) : toolBarDropDownItems(button, CurrentDropDownState());
        if (items) fillMenu(*menu, *items, *this);
        // Has to follow the filling, which replaces the actions and with them their states.
        if (!transfer) attributes_->ApplyToMenu(*menu);
      });
      toolBar->setButtonMenu(button, menu);
    }
  }
}

// ---- Context menu

void CMainFrame::contextMenuEvent(QContextMenuEvent* event) {
  const bool inClient = mdi_->geometry().contains(event->pos());
  // Three cases: no list leaves the event to QMainWindow, an empty list asks for Qt's own menu of
  // bars, and a filled list becomes a menu of the frame.
  const auto items = frameContextMenuItems(inClient, FullScreenText(), {});
  if (!items) {
    QMainWindow::contextMenuEvent(event);
    return;
  }
  QMenu* menu = nullptr;
  if (items->empty()) {
    menu = createPopupMenu();  // the toolbars' and bars' show and hide
  } else {
    menu = new QMenu(this);
    fillMenu(*menu, *items, *this);
  }
  // createPopupMenu returns null when the window has no bars to list.
  if (menu == nullptr) return;
  // popup returns while the menu is still open, so the menu deletes itself on closing.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

// ---- Paste-back

void CMainFrame::BuildAcquireMenu(int flag) {
  // Before CreateMenus there is no menu to rebuild, and the mode is not recorded either.
  if (fileMenu_ == nullptr) return;
  reorderMenu(*fileMenu_, buildAcquireMenuItems(flag, itemsOf(*fileMenu_)));
  // Only flag 0 is the normal menu. FillRecentFiles reads this field and calls here with 1 while
  // the other menu is in force, because its clearing has removed the paste-back items.
  normalAcquisitionMenu_ = flag == 0;
  menuBar()->update();
  UpdateCommandStates();
}

void CMainFrame::ShowBackCommand(bool shown) {
  // Kept even when there is no File menu yet, since FillRecentFiles adds the command from this
  // field.
  backCommandShown_ = shown;
  if (fileMenu_ == nullptr) return;
  const QString back = QString::fromUtf8(kBackCommandText);
  for (QAction* action : fileMenu_->actions()) {
    // Both the command and the text must match, so a paste-back item with another text stays.
    // Removing before adding means that showing the command twice still leaves one item.
    if (commandId(action) != kCmdPasteBack || action->text() != back) continue;
    fileMenu_->removeAction(action);
    action->deleteLater();
  }
  if (shown) setCommandId(fileMenu_->addAction(back), kCmdPasteBack);
  menuBar()->update();
}

bool CMainFrame::ConfirmDiscard() {
  const std::string text = utf8ToCp932(kPasteBackDiscardQuestion, Unconvertible::Replace).value_or("");
  return showMessageBox(mainWindow(), text, kMbOkCancel | kMbIconQuestion) == kIdOk;
}

void CMainFrame::StoreFieldState() {
  // Without a current page there is no state to save.
  if (GetCurPageId() > 0) (void)model_->PageList().SaveCurPageFld();
}

}  // namespace quvel::app::shell
