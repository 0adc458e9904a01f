// The image window's save commands in the main window (frame_image_saves.h).

#include "app/shell/ui/frame_image_saves.h"

#include <QDialog>
#include <QGuiApplication>
#include <memory>

#include "app/core/folder_slots.h"
#include "app/core/image_file_dialogs.h"
#include "app/core/string_table.h"
#include "app/core/ui/image_file_dialogs.h"
#include "app/imageview/image_save_commands.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/command_routing.h"
#include "app/shell/ui/main_frame.h"
#include "app/shell/ui/page_image_window.h"

namespace quvel::app::shell {
namespace {

// The frame's answers to the save commands; the last kind is kept for the
// frame's life.
class FrameImageSaveHost : public ImageSaveCommandHost {
 public:
  explicit FrameImageSaveHost(CMainFrame& frame) : frame_(frame) {}

  // Runs modally over the frame. Anything but acceptance gives nullopt, so callers can tell a
  // cancel from a path.
  std::optional<std::string> RunImageSaveDialog(CDrawFileSaveDlg& dialog, const std::string& fileName,
                                                const std::string& folder) override {
    // Drops the extension's first character for the dialog. substr(1) throws on an empty string,
    // so each kind offered here needs a non-empty extension.
    const std::string extension(imageKindExtension(dialog.GetImageKind()).substr(1));
    ImageSaveDialog window(dialog, extension, fileName, folder, std::string(stringUtf8(kIdsImageSaveFilter)),
                           &frame_);
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.chosenPath();
  }
  std::string LastImageFolder() override {
    std::string folder;
    // Only a result of 1 counts as a stored folder; otherwise the answer is empty, whatever was
    // written to `folder`.
    return frame_.GetLastFolder(kSlotPictureFolder, folder) == 1 ? folder : std::string();
  }
  void SetLastImageFolder(const std::string& folder) override { (void)frame_.SetLastFolder(kSlotPictureFolder, folder); }
  int LastImageKind() override { return lastKind_; }
  void SetLastImageKind(int kind) override { lastKind_ = kind; }
  // Nothing is counted here, unlike in FrameImageDocHost: each "on" must be matched by exactly one
  // "off", or the application's cursor stack is left out of step.
  void SetWaitCursor(bool on) override {
    if (on) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QGuiApplication::restoreOverrideCursor();
    }
  }

 private:
  CMainFrame& frame_;
  // Held in memory only, so a new host starts at TIFF again.
  int lastKind_ = kImageKindTiff;
};

}  // namespace

void registerImageSaveCommands(CMainFrame& frame, CommandRouter& router) {
  // Both handlers share this one host, so a kind set through one is the last kind for the other.
  // Their copies of the pointer keep it alive after this function returns; the frame is held by
  // reference and must outlive them.
  auto host = std::make_shared<FrameImageSaveHost>(frame);
  router.Register(CommandLevel::kView, kCmdSavePageImageAs, [&frame, host](int) {
    PageImageWindow* window = frame.ImageWindow();
    if (window == nullptr || frame.GetRunMode() != 0) return;
    // A hidden window still allows the command, but with -1 in place of the current page id.
    const int current = window->isVisible() ? frame.GetCurPageId() : -1;
    (void)OnImageSaveAs(frame.ImageDoc(), *host, current);
  });
  router.Register(CommandLevel::kView, kCmdSaveImageSelection, [&frame, host](int) {
    PageImageWindow* window = frame.ImageWindow();
    // Stricter than the handler above: the selection rectangle comes from the view, so the window
    // must be visible and the document must hold an image. The run mode is not tested.
    if (window == nullptr || !window->isVisible() || frame.ImageDoc().image() == nullptr) return;
    (void)OnSaveImageSelection(frame.ImageDoc(), *host, window->View().GetEditSelRect());
  });
}

}  // namespace quvel::app::shell
