// The progress dialog of every long operation (prog_show.h).

#include "app/core/prog_show.h"

#include <algorithm>
#include <cstdio>

#include "app/core/dialog_views.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// (numerator x value) / 10 rounded to the nearest integer, halves up.
int tenthsRounded(int numerator, int value) { return (numerator * value * 2 + 10) / 20; }

std::uint8_t mixChannel(std::uint8_t start, std::uint8_t end) {
  // 7/10 of 255 and 3/10 of 255 round up to 179 and 77: keep the sum a channel.
  return static_cast<std::uint8_t>(std::min(255, tenthsRounded(7, start) + tenthsRounded(3, end)));
}

}  // namespace

BarColour progressBarColour(const GradientColours& theme) {
  if (theme.start == theme.end) return std::nullopt;
  return Rgb{mixChannel(theme.start.r, theme.end.r), mixChannel(theme.start.g, theme.end.g),
             mixChannel(theme.start.b, theme.end.b)};
}

ProgShowView::~ProgShowView() = default;

CProgShow::CProgShow(DialogViews& views, GradientColours theme) : views_(views), theme_(theme) {}

CProgShow::~CProgShow() {
  // A dialog never created, or already destroyed, must not enable a main window that something
  // else may have disabled.
  if (!destroyed_) DestroyWindow();
}

bool CProgShow::Create(int /*templateId*/, ui::WindowRef /*parent*/) {
  if (view_) DestroyWindow();
  // Set before the main window is disabled, so that even a failed Create leaves the destructor
  // bound to enable it again.
  destroyed_ = false;
  views_.enableWindow(views_.mainWindow(), false);
  view_ = views_.makeProgShowView();
  if (!view_ || !view_->create(*this)) {
    view_.reset();
    return false;
  }
  // The dialog's first look: the bar in the theme's colour, the text as a path.
  bar.setColour(progressBarColour(theme_));
  // The lambda holds this dialog's address and draws through view_, so DestroyWindow takes it off
  // before the view goes.
  bar.setObserver([this](const ProgressBar& changed) {
    if (view_) view_->showBar(changed);
  });
  view_->showBar(bar);
  view_->setText(text, TextFit::Path);
  // A ShowCancelButton call made before Create is remembered and applied here; EnableCancelButton
  // has no such memory.
  view_->showCancelButton(cancelShown_);
  return true;
}

int CProgShow::PumpAndCheckCancel() {
  // While the button is hidden, a flag raised earlier is not reported either. Without a view the
  // call goes on to pump.
  if (view_ && !cancelShown_) return 0;
  views_.pumpMessages();
  // Nothing clears the flag, so once raised it is returned by each later call that gets this far.
  return cancel_;
}

void CProgShow::ShowCancelButton(int show) {
  cancelShown_ = show != 0;
  if (view_) view_->showCancelButton(cancelShown_);
}

void CProgShow::EnableCancelButton(int enable) {
  if (view_) view_->enableCancelButton(enable != 0);
}

void CProgShow::SetPathText(const std::string& path) {
  text = path;
  if (view_) view_->setText(text, TextFit::Path);
}

void CProgShow::SetCountText(int done, int total) {
  char numbers[48];
  // Two ints of at most 11 characters each, with the separators and the zero, fit easily in 48
  // bytes.
  std::snprintf(numbers, sizeof numbers, " %d / %d", done, total);
  // The text is kept in CP932; if the label cannot be converted, the numbers stand alone.
  text = utf8ToCp932("変換数").value_or("") + numbers;
  if (view_) view_->setText(text, TextFit::Cut);
}

void CProgShow::CenterOverWindow(ui::WindowRef window) {
  const std::optional<Rect> client = views_.clientRectOnScreen(window);
  if (!view_ || !client) return;
  const Rect frame = view_->frame();
  // With a client area from 100 to 500 and a frame 200 wide, x is 100 + 200 - 100 = 200. A frame
  // wider than the area starts left of it.
  const int x = client->x1 + (client->x2 - client->x1) / 2 - (frame.x2 - frame.x1) / 2;
  const int y = client->y1 + (client->y2 - client->y1) / 2 - (frame.y2 - frame.y1) / 2;
  view_->move(x, y);
}

void CProgShow::OnCancel() { cancel_ = 1; }

void CProgShow::DestroyWindow() {
  // Runs even without a view, which is how the main window is given back after a failed Create.
  views_.enableWindow(views_.mainWindow(), true);
  if (view_) {
    bar.setObserver({});
    view_->destroy();
    view_.reset();
  }
  destroyed_ = true;
}

void CProgShow::setCaption(const std::string& caption) {
  if (view_) view_->setCaption(caption);
}

void CProgShow::centerOnScreen() {
  if (view_) view_->centerOnScreen();
}

void CProgShow::show() {
  if (view_) view_->show();
}

}  // namespace quvel::app
