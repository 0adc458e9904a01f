// The percent-showing progress dialog (dlg_progress2.h).

#include "app/core/dlg_progress2.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/core/dialog_views.h"
#include "app/core/string_table.h"

namespace quvel::app {
namespace {

// The bar's range ends are 16-bit values.
int barEnd(int value) { return std::clamp(value, 0, 0xFFFF); }

}  // namespace

Progress2View::~Progress2View() = default;

CDlgProgress2::CDlgProgress2(DialogViews& views, int captionId)
    : views_(views), captionId_(captionId != 0 ? captionId : kDefaultCaptionId) {}

CDlgProgress2::~CDlgProgress2() {
  if (view_) DestroyWindow();
}

std::string CDlgProgress2::caption() const {
  return loadString(static_cast<StringId>(captionId_)).value_or("");
}

// A dialog still up is taken down first, which enables its owner again. Otherwise the owner would
// be found disabled by this dialog itself, and nothing would enable it later.
int CDlgProgress2::Create(ui::WindowRef owner) {
  if (view_) DestroyWindow();
  owner_ = views_.safeOwner(owner);
  enableOwner_ = owner_ != nullptr && views_.windowEnabled(owner_);
  if (enableOwner_) views_.enableWindow(owner_, false);
  view_ = views_.makeProgress2View();
  if (!view_ || !view_->create(*this, owner_)) {
    view_.reset();
    if (enableOwner_) views_.enableWindow(owner_, true);
    enableOwner_ = false;
    return 0;
  }
  // Set before the range, step and position, so that those changes can already reach the new view.
  bar_.setObserver([this](const ProgressBar& changed) {
    if (view_) view_->showBar(changed);
  });
  bar_.setRange(barEnd(low_), barEnd(high_));
  bar_.setStep(step_);
  bar_.setPos(low_);
  view_->setCaption(caption());
  view_->setPercentText(percentText_);
  return 1;
}

void CDlgProgress2::SetRange(int low, int high) {
  low_ = low;
  high_ = high;
  bar_.setRange(barEnd(low), barEnd(high));
}

int CDlgProgress2::SetPos(int pos) {
  // A Cancel handled during this pump only raises the flag, so the bar still moves and the caller
  // learns of it through CheckCancel.
  views_.pumpMessages();
  const int previous = bar_.setPos(pos);
  showPercent(pos);
  return previous;
}

void CDlgProgress2::showPercent(int pos) {
  // Worked out in 64 bits, since neither the difference of two ints nor its product with 100 need
  // fit in an int.
  const long long span = static_cast<long long>(high_) - low_;
  long long percent = 0;
  if (span != 0) {
    percent = (static_cast<long long>(pos) - low_) * 100 / span;
  } else {
    percent = pos >= high_ ? 100 : 0;
  }
  char text[32];
  // With a range of 0 to 200, position 50 gives "25%", 200 gives "100%", and 300 gives 150, shown
  // as "50%".
  std::snprintf(text, sizeof text, "%lld%c", percent == 100 ? 100 : percent % 100, '%');
  // Many positions share one percent, so the view is updated only when the text differs.
  if (percentText_ == text) return;
  percentText_ = text;
  if (view_) view_->setPercentText(percentText_);
}

int CDlgProgress2::CheckCancel() {
  views_.pumpMessages();
  const int flag = cancel_;
  cancel_ = 0;
  return flag;
}

void CDlgProgress2::OnCancel() { cancel_ = 1; }

void CDlgProgress2::DestroyWindow() {
  if (enableOwner_) views_.enableWindow(owner_, true);
  // Cleared so that a second call does not enable the owner again.
  enableOwner_ = false;
  if (view_) {
    bar_.setObserver({});
    view_->destroy();
    view_.reset();
  }
}

}  // namespace quvel::app
