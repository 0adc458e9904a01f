// The plain image window (page_image_window.h).

#include "app/shell/ui/page_image_window.h"

#include <QPainter>

#include "app/core/dib_blocks.h"
#include "app/core/ui/dib_painting.h"

namespace quvel::app::shell {
namespace {

// The margin around the fitted page, in pixels.
constexpr int kPageMargin = 4;

}  // namespace

PageImageView::PageImageView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(ground);
}

PageImageView::~PageImageView() { ghFree(dib_); }

void PageImageView::SetDib(UniqueGHandle dib) {
  ghFree(dib_);
  dib_ = dib.release();
  width_ = height_ = 0;
  if (dib_ != nullptr) {
    const QImage image = dibToImage(dib_);
    width_ = image.width();
    height_ = image.height();
  }
  update();
}

QRect PageImageView::PageRect() const {
  if (width_ <= 0 || height_ <= 0) return {};
  const int roomW = std::max(1, width() - 2 * kPageMargin);
  const int roomH = std::max(1, height() - 2 * kPageMargin);
  // The whole page at the larger scale that fits both sides.
  int w = roomW;
  int h = static_cast<int>(static_cast<long long>(height_) * roomW / width_);
  if (h > roomH) {
    h = roomH;
    w = static_cast<int>(static_cast<long long>(width_) * roomH / height_);
  }
  return {(width() - w) / 2, (height() - h) / 2, std::max(1, w), std::max(1, h)};
}

void PageImageView::paintEvent(QPaintEvent*) {
  if (dib_ == nullptr) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QRect r = PageRect();
  PaintDib(painter, Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, dib_,
           Rect{0, 0, width_, height_});
}

PageImageWindow::PageImageWindow() : view_(new PageImageView) {
  setObjectName("ImageWindow");
  setWidget(view_);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void PageImageWindow::ShowPage(UniqueGHandle dib, const QString& title) {
  view_->SetDib(std::move(dib));
  setWindowTitle(title);
}

}  // namespace quvel::app::shell
