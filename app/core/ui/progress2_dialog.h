#pragma once
// The percent-showing progress dialog on Qt: a static (1291), the bar
// (1019), the percent text (1018) and Cancel (2), which only tells the
// model. Controls carry their ids as object names.

#include <QPointer>

#include "app/core/dlg_progress2.h"
#include "app/core/ui/progress_window.h"

class QLabel;
class QProgressBar;

namespace quvel::app {

class Progress2Dialog : public ProgressWindow {
 public:
  explicit Progress2Dialog(CDlgProgress2& model);

  QLabel* percentText() const { return percent_; }
  QProgressBar* bar() const { return bar_; }

 private:
  QLabel* percent_;
  QProgressBar* bar_;
};

class QtProgress2View : public Progress2View {
 public:
  ~QtProgress2View() override;

  bool create(CDlgProgress2& dialog, ui::WindowRef owner) override;
  void destroy() override;
  void setCaption(const std::string& caption) override;
  void showBar(const ProgressBar& bar) override;
  void setPercentText(const std::string& text) override;

  Progress2Dialog* dialog() const { return dialog_.data(); }

 private:
  QPointer<Progress2Dialog> dialog_;
};

}  // namespace quvel::app
