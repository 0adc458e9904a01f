// The image window's view and page (page_image_window.h), and the frame as
// its view's host.

#include "app/shell/ui/page_image_window.h"

#include "app/core/dib_blocks.h"
#include "app/imageview/image_view_host.h"
#include "app/imageview/ui/area_layer.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/recognition/recg_area.h"
#include "app/shell/frame_host.h"
#include "app/shell/ui/frame_area_host.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/main_frame.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {

// The main frame as the image view sees it.
class FrameImageViewHost : public ImageViewHost {
 public:
  // The profile is taken now: the view writes its switch when it goes,
  // which may be after the frame's host has gone.
  explicit FrameImageViewHost(CMainFrame& frame) : frame_(frame), profile_(frame.Host().Profile()) {}

  int runMode() const override { return frame_.GetRunMode(); }
  Settings& frameSettings() override { return frame_.Model().FrameSettings(); }
  int profileInt(const char* key, int defaultValue) override {
    return profile_.getInt("Settings", key, defaultValue);
  }
  void writeProfileInt(const char* key, int value) override {
    // A profile that refuses the write keeps the switch it had.
    (void)profile_.writeInt("Settings", key, value);
  }
  void onViewZoom(int command) override { frame_.OnViewZoom(command); }
  void sendFrameCommand(int command) override { frame_.OnCommand(command); }
  void setStatusResolution(int dpi) override { frame_.SetStatusResolution(dpi); }
  // The text is never shown full screen yet.
  bool fullScreenText() const override { return false; }
  // The text view follows the image once it shows its page layout.
  void scrollTextView(int, ImageViewPos) override {}
  void fillAreaNumberCombo() override { frame_.FillAreaNumberCombo(); }

 private:
  CMainFrame& frame_;
  profile::ProfileStore& profile_;
};

PageImageWindow::PageImageWindow(CMainFrame& frame, int divisor)
    : frame_(frame),
      host_(new FrameImageViewHost(frame)),
      areaHost_(std::make_unique<FrameAreaHost>(frame)),
      areas_(std::make_unique<CRecgArea>(frame.Host().RecgAreas(), *areaHost_, divisor, false)),
      areaLayer_(std::make_unique<AreaLayer>(*areas_, *areaHost_)),
      view_(new COcrDwView(*host_, divisor)) {
  setObjectName("ImageWindow");
  // The editor takes its show-numbers switch from the profile here.
  view_->AttachAreaEditor(areas_.get());
  view_->addLayer(areaLayer_.get());
  areaCommands_ = std::make_unique<FrameAreaCommands>(frame, *view_);
  areas_->AttachCommandHost(areaCommands_.get());
  imageCommands_ = std::make_unique<WindowImageCommands>(frame, *this);
  view_->AttachImageCommands(&imageCommands_->Commands());
  CreateBars();
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Activation shows the page's resolution in the status bar.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) view_->OnActivateView();
  });
}

ImageCommands& PageImageWindow::Commands() { return imageCommands_->Commands(); }

PageImageWindow::~PageImageWindow() {
  // The view goes first: it writes its switches through the host and
  // borrows the page. The editor's commands go with it; the bars are
  // children of the window and go after.
  port_.reset();
  areas_->AttachCommandHost(nullptr);
  areaCommands_.reset();
  delete view_;
  delete host_;
  ghFree(dib_);
}

void PageImageWindow::ShowPage(UniqueGHandle dib, const QString& title, int dpi) {
  GHandle old = dib_;
  dib_ = dib.release();
  int width = 0;
  int height = 0;
  if (dib_ != nullptr) {
    GLockGuard lock(dib_);
    width = GetDibWidth(lock.data());
    height = std::abs(GetDibHeight(lock.data()));
  }
  view_->SetPageResolution(dpi);
  view_->SetPageImage(dib_, width, height);
  ghFree(old);
  setWindowTitle(title);
}

bool PageImageWindow::OnCommand(int command) {
  if (OnWindowCommand(command)) return true;
  // In image-edit mode these commands belong to the touch-up tools.
  if (view_->ViewMode() != kViewModeArea) return false;
  switch (command) {
    case kCmdDeleteAreas: (void)view_->DeleteSelectedAreas(); return true;
    case kCmdAreaNumbers: view_->ToggleAreaNumbers(); return true;
    default: return view_->OnAreaCommand(command);
  }
}

}  // namespace quvel::app::shell
