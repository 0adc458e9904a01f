#pragma once
// The progress dialog of long operations on Qt: a text line (1167), the bar
// (1166) and Cancel (2), which only tells the model. Controls carry their
// ids as object names.

#include <QPointer>
#include <QString>

#include "app/core/prog_show.h"
#include "app/core/ui/progress_window.h"

class QLabel;
class QProgressBar;

namespace quvel::app {

class ProgShowDialog : public ProgressWindow {
 public:
  // The text line's width in pixels, to which paths are shortened.
  static constexpr int kTextWidth = 360;

  explicit ProgShowDialog(CProgShow& model);

  // Shows `text`, shortened in the middle to the line's width for a path.
  void setLineText(const QString& text, TextFit fit);
  QLabel* textLine() const { return text_; }
  QProgressBar* bar() const { return bar_; }

 private:
  QLabel* text_;
  QProgressBar* bar_;
};

class QtProgShowView : public ProgShowView {
 public:
  // The dialog stays above `mainWindow` (may be null).
  explicit QtProgShowView(QWidget* mainWindow) : mainWindow_(mainWindow) {}
  ~QtProgShowView() override;

  bool create(CProgShow& dialog) override;
  void destroy() override;
  void setCaption(const std::string& caption) override;
  void setText(const std::string& text, TextFit fit) override;
  void showBar(const ProgressBar& bar) override;
  void showCancelButton(bool show) override;
  void enableCancelButton(bool enable) override;
  Rect frame() const override;
  void move(int x, int y) override;
  void centerOnScreen() override;
  void show() override;

  ProgShowDialog* dialog() const { return dialog_.data(); }

 private:
  QPointer<QWidget> mainWindow_;
  QPointer<ProgShowDialog> dialog_;
};

}  // namespace quvel::app
