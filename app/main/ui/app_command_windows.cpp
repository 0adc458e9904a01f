/*
 * Links the main window and the application object in both directions. Menu commands travel from
 * the frame's router to CSapOcrApp::OnAppCommand, and the application's wishes for dialogs, window
 * state and the image view are carried out here on the frame. The image window is fetched from the
 * frame at each call because it may be absent; the methods that need it then do nothing or return
 * an empty value. The frame and the application are held by reference and must outlive this
 * object.
 */
#include "app/main/ui/app_command_windows.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "app/core/string_table.h"
#include "app/core/ui/about_dialog.h"
#include "app/core/ui/file_dialogs.h"
#include "app/imageview/pict_reductions.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/ui/main_frame.h"
#include "app/main/ui/pat_rgst_dialog.h"
#include "app/recognition/recg_area.h"
#include "app/shell/command_routing.h"
#include "app/shell/ui/command_actions.h"
#include "app/shell/ui/page_image_window.h"
#include "app/userpattern/ui/upat_man_dialog.h"

namespace quvel::app {

AppCommandWindows::AppCommandWindows(AppMainFrame& frame, CSapOcrApp& app) : frame_(frame), app_(app) {}

// Meant to run once, as each call adds the three menus again. The handlers made here capture this,
// so the object must live as long as the frame can still send commands or open its File menu.
void AppCommandWindows::RegisterCommands() {
  QMenu* templates = frame_.menuBar()->addMenu(QStringLiteral("テンプレート(&T)"));
  templates->setObjectName("TemplateMenu");
  const std::pair<int, const char*> templateItems[] = {{kCmdTemplateRegistration, "登録(&R)..."},
                                                       {kCmdTemplateRead, "読込(&L)..."},
                                                       {kCmdTemplateDelete, "削除(&D)..."},
                                                       {kCmdTemplateModify, "修正(&M)..."},
                                                       {kCmdTemplateExport, "テンプレートのエクスポート(&E)..."}};
  for (const auto& [command, text] : templateItems)
    shell::setCommandId(templates->addAction(QString::fromUtf8(text)), command);
  QMenu* tools = frame_.menuBar()->addMenu(QStringLiteral("ツール(&O)"));
  tools->setObjectName("ToolsMenu");
  shell::setCommandId(tools->addAction(QStringLiteral("文字パターン登録(&P)...")), kCmdPatternRegistration);
  QMenu* help = frame_.menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  help->setObjectName("HelpMenu");
  shell::setCommandId(help->addAction(QStringLiteral("バージョン情報(&A)...")), kCmdAboutBox);
  // The File menu has to exist under this object name by now; otherwise no handler is connected
  // and a later refill would lose the item. Qt calls slots in the order of their connection, so a
  // refill connected earlier has finished when this one runs.
  if (QMenu* file = frame_.menuBar()->findChild<QMenu*>("FileMenu")) {
    // The File menu is filled again each time it opens: the item follows.
    QObject::connect(file, &QMenu::aboutToShow, &frame_, [this, file] { showCorrectionExport(*file); });
  }
  for (const int command : {kCmdTemplateRegistration, kCmdTemplateRead, kCmdTemplateDelete, kCmdTemplateModify,
                            kCmdTemplateExport, kCmdPatternRegistration, kCmdAboutBox})
    frame_.Router().Register(shell::CommandLevel::kApplication, command, [this](int id) { app_.OnAppCommand(id); });
}

// Keeps the choice for later openings of the menu and applies it at once to the menu as it stands.
void AppCommandWindows::SetCorrectionExportItem(bool shown) {
  correctionExport_ = shown;
  if (QMenu* file = frame_.menuBar()->findChild<QMenu*>("FileMenu")) showCorrectionExport(*file);
}

// Can be called any number of times: old export items are taken out first, so at most one is left.
// The same pass finds the print item, which marks the place for the new one.
void AppCommandWindows::showCorrectionExport(QMenu& file) {
  QAction* print = nullptr;
  for (QAction* action : file.actions()) {
    if (shell::commandId(action) == kCmdCorrectionExport) {
      file.removeAction(action);
      // removeAction takes the item out at once but does not delete it; the deletion waits for the
      // event loop, since the menu may be about to open.
      action->deleteLater();
    } else if (shell::commandId(action) == kCmdPrint) {
      print = action;
    }
  }
  // Hiding needs nothing more, as the loop has already removed the item.
  if (!correctionExport_) return;
  auto* item = new QAction(QStringLiteral("訂正プログラム／書籍構造設定データのエクスポート(&J)..."), &file);
  shell::setCommandId(item, kCmdCorrectionExport);
  // Without a print item, print is null and Qt appends the new item at the end. The menu is its
  // parent and deletes it in the end.
  file.insertAction(print, item);
}

FrameServices& AppCommandWindows::Services() { return frame_; }

void AppCommandWindows::EnableMainWindow(bool enabled) { frame_.setEnabled(enabled); }

void AppCommandWindows::ShowMainWindow(bool shown) { frame_.setVisible(shown); }

// The image and text windows have no save-as of their own yet: the
// command goes to the main window's handler.
void AppCommandWindows::ForwardSaveAs(int command) { frame_.SendCommand(command); }

void AppCommandWindows::ShowAboutBox() {
  CAboutDlg about(&frame_);
  about.exec();
}

bool AppCommandWindows::RunPatternRegistration(CPatRgst& model) {
  PatRgstDialog dialog(model, &frame_);
  return dialog.exec() == QDialog::Accepted;
}

bool AppCommandWindows::RunPatternManager(UserPatterns& driver, std::vector<SystemPattern>& systemPatterns, int mode) {
  UpatManDialog dialog(driver, systemPatterns, mode, &frame_);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> AppCommandWindows::ChooseDictionary(const std::string& current) {
  // The dialog works on a copy, so a cancelled choice leaves the caller's path as it was.
  std::string path = current;
  if (ShowOpenFileDialog(&frame_, path, kIdsPatternDictionaryTitle, kIdsPatternDictionaryFilter, true) != 1)
    return std::nullopt;
  return path;
}

ui::WindowRef AppCommandWindows::ImageViewWindow() {
  shell::PageImageWindow* window = frame_.ImageWindow();
  // Null without an image window. The reference is to the view inside the window and must not be
  // used after CloseImageWindow.
  return window != nullptr ? static_cast<QWidget*>(&window->View()) : nullptr;
}

// Deleting a null pointer does nothing, so a missing window needs no check.
void AppCommandWindows::CloseImageWindow() {
  // Not close(): the window's close box deletes the current image.
  delete frame_.ImageWindow();
}

void AppCommandWindows::GetRecogInput(RecognitionRequest& request) {
  // Without an image window the request stays exactly as the caller filled it.
  if (shell::PageImageWindow* window = frame_.ImageWindow()) window->View().GetRecogInput(request, false);
}

ViewPosition AppCommandWindows::GetViewPosition() {
  shell::PageImageWindow* window = frame_.ImageWindow();
  if (window == nullptr) return {};
  const ImageViewPos p = window->View().GetViewPosition();
  // Filled by position, so the order divisor, x, y must match the members of ViewPosition.
  return {p.divisor, p.x, p.y};
}

void AppCommandWindows::ClearAreaSelection() {
  if (shell::PageImageWindow* window = frame_.ImageWindow()) window->AreaEditor().ClearSelection();
}

std::optional<Rect> AppCommandWindows::EditSelection() {
  shell::PageImageWindow* window = frame_.ImageWindow();
  if (window == nullptr) return std::nullopt;
  const Rect selection = window->View().GetEditSelRect();
  // An empty rectangle means that nothing is selected; callers therefore never get a rectangle
  // without an area.
  return rectIsEmpty(selection) ? std::nullopt : std::optional<Rect>(selection);
}

void AppCommandWindows::RepaintImageView() {
  // A scroll area draws its content on the viewport, so the update has to go there. It only queues
  // the repaint for the event loop.
  if (shell::PageImageWindow* window = frame_.ImageWindow()) window->View().viewport()->update();
}

GHandle AppCommandWindows::CutImage(const Rect& rect) {
  GHandle* page = nullptr;
  int width = 0;
  int height = 0;
  // Both the result and the pointer are checked before page is dereferenced; width and height are
  // only there because the call fills them.
  if (!app_.GetCurrentImage(page, width, height) || page == nullptr) return nullptr;
  return CropAndShrinkDib(*page, rect, 1.0);
}

// Recognising the view's areas once more belongs to the recognise loops'
// view; until it is wired here nothing is read.
short AppCommandWindows::RecognizeViewAgain(RecognitionRequest& /*request*/) { return kRecognizeFailed; }

}  // namespace quvel::app
