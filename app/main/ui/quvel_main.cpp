// The program quvel: the Qt application, the application object's
// start-up, the event loop and the shut-down.

#include <QApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/ui/qt_dialog_views.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/shutdown_signals.h"
#include "app/main/ui/main_frame.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/qt/qt_engine_ui.h"

int main(int argc, char** argv) {
  using namespace quvel::app;
  QApplication application(argc, argv);
  // The program never quits on its own when its last window closes before
  // the start-up ends; the loop ends when the main frame has closed.
  application.setQuitOnLastWindowClosed(false);
  std::vector<std::string> arguments(argv + 1, argv + argc);

  quvel::ui::QtEngineUi engineUi;
  const quvel::ui::ScopedEngineUi scopedUi(engineUi);
  QtDialogViews views;
  quvel::profile::ProfileStore store;
  CMainFrame* frame = nullptr;
  CSapOcrApp app(arguments, store, views, [&](CSapOcrApp& owner) -> std::unique_ptr<MainFramePort> {
    auto made = std::make_unique<CMainFrame>(owner);
    if (!made->Constructed()) return nullptr;
    frame = made.get();
    views.setMainWindow(frame);
    setMainWindow(frame);
    return made;
  });
  ShutdownSignals shutdownSignals([&] {
    if (frame != nullptr) frame->close();
  });

  if (app.InitInstance()) {
    QObject::connect(frame, &QObject::destroyed, &application, &QApplication::quit);
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
    application.exec();
  }
  setMainWindow(nullptr);
  views.setMainWindow(nullptr);
  return app.ExitInstance();
}
