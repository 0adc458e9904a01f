// The program quvel: the Qt application, the application object's
// start-up, the event loop and the shut-down.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/ui/qt_dialog_views.h"
#include "app/main/sap_ocr_app.h"
#include "app/main/shutdown_signals.h"
#include "app/main/ui/main_frame.h"
#include "app/main/ui/session_end.h"
#include "app/userpattern/ui/upat_man_dialog.h"
#include "platform/profile/profile_store.h"
#include "platform/ui/qt/qt_engine_ui.h"

// Fontconfig keeps its configuration until exit and Qt never finalises it;
// LeakSanitizer, in a sanitizer build, would report that at every end.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// The user-pattern file's messages in Qt, silent when the start is automated.
class ProgramPatternHost final : public quvel::app::QtUserPatternHost {
 public:
  explicit ProgramPatternHost(const quvel::app::CSapOcrApp& app) : app_(app) {}
  bool automated() const override { return app_.IsAutomated(); }

 private:
  const quvel::app::CSapOcrApp& app_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quvel::app;
  QApplication application(argc, argv);
  // The loop ends when the main frame has closed, never on its own when a
  // dialog of the start-up closes.
  application.setQuitOnLastWindowClosed(false);
  std::vector<std::string> arguments(argv + 1, argv + argc);

  quvel::ui::QtEngineUi engineUi;
  const quvel::ui::ScopedEngineUi scopedUi(engineUi);
  QtDialogViews views;
  quvel::profile::ProfileStore store;
  AppMainFrame* frame = nullptr;
  CSapOcrApp app(arguments, store, views, [&](CSapOcrApp& owner) -> std::unique_ptr<MainFramePort> {
    auto made = std::make_unique<AppMainFrame>(owner);
    if (!made->Constructed()) return nullptr;
    frame = made.get();
    views.setMainWindow(frame);
    setMainWindow(frame);
    return made;
  });
  app.UserPatternStoreOf().SetHost(std::make_unique<ProgramPatternHost>(app));
  // A session's end: the dialogs that are up are closed (as by their
  // Cancel), then the main window, which runs the normal shut-down without
  // its questions (nobody is there to answer them), once what runs has
  // returned (session_end.h). Before the start-up has ended the dialog may
  // not be up yet: the end is tried again until the start-up has ended one
  // way or the other.
  bool running = false;
  bool started = false;
  std::function<void()> endSession = [&] {
    if (!started) (void)closeOpenDialogs();
    if (running && frame != nullptr) {
      frame->EndSession();
    } else if (!started) {
      QTimer::singleShot(100, &application, endSession);
    }
  };
  ShutdownSignals shutdownSignals(endSession);

  running = app.InitInstance();
  started = true;
  // The loop ends when the main frame has closed.
  if (running) application.exec();
  setMainWindow(nullptr);
  views.setMainWindow(nullptr);
  return app.ExitInstance();
}
