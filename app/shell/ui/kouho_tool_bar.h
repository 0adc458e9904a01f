#pragma once
// CKouhoToolBar: the text window's candidate toolbar, square-ish text
// buttons of a fixed width (29 x 28 small, 41 x 40 large) in a gothic face
// of 13 or 25 pixels; its buttons come with the text window.
// CTxToolBar: the full-screen toolbar, painted with the colour theme's
// gradient.

#include <QColor>
#include <QToolBar>

#include "app/shell/ui/size_tool_bar.h"

namespace quvel::app::shell {

class CKouhoToolBar : public CSizeToolBar {
 public:
  CKouhoToolBar(int controlId, QWidget* parent = nullptr);
  void SetIconSize(int size) override;

 protected:
  void applyButtonSizes() override;
};

class CTxToolBar : public QToolBar {
 public:
  explicit CTxToolBar(QWidget* parent = nullptr);
  // Off: the toolbar's usual face.
  void setGradient(bool on);
  bool gradient() const { return gradient_; }
  // One colour when both are equal, else a gradient from `start` to `end`:
  // left to right while docked at a side, top to bottom otherwise.
  void setColours(const QColor& start, const QColor& end);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool gradient_ = true;
  QColor start_;
  QColor end_;
};

}  // namespace quvel::app::shell
