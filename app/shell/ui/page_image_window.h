#pragma once
// The image window of the main frame's MDI area in its plain form: the
// current page's image fitted into the window (whole, its proportions
// kept, on a grey ground), drawn from the page's packed bitmap.

#include <QMdiSubWindow>
#include <QWidget>

#include "platform/base/global_memory.h"

namespace quvel::app::shell {

// The view inside the window: paints the bitmap it holds.
class PageImageView : public QWidget {
 public:
  explicit PageImageView(QWidget* parent = nullptr);
  ~PageImageView() override;
  PageImageView(const PageImageView&) = delete;
  PageImageView& operator=(const PageImageView&) = delete;
  // Takes `dib` (a packed bitmap, owned from now on; null empties the view)
  // and repaints.
  void SetDib(UniqueGHandle dib);
  GHandle Dib() const { return dib_; }
  // The handle as the engine's calls borrow it.
  GHandle* DibSlot() { return &dib_; }
  // The rectangle the page is drawn into (view pixels).
  QRect PageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Owned: freed by SetDib and the destructor.
  GHandle dib_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

class PageImageWindow : public QMdiSubWindow {
 public:
  PageImageWindow();
  PageImageView& View() { return *view_; }
  // Shows page `dib` (owned from now on) titled `title` (UTF-8).
  void ShowPage(UniqueGHandle dib, const QString& title);

 private:
  PageImageView* view_;
};

}  // namespace quvel::app::shell
