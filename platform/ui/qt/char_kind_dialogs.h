#pragma once
// The character-kind dialogs of fields and table cells on Qt Widgets
// (char_kind_dialogs.cpp):
// - KindSettingPanel: the six kind boxes, "個別字種", the title list and
//   "参照...", bound to a CharKindSettingModel;
// - AreaCharKindDialog: the field dialog (OK, Cancel);
// - CellCharKindDialog: the cell dialog with the cell grid (AttrGrid), the
//   current cell's row and column, "全属性", "全解除", the seven range
//   buttons in "設定範囲" and "終了";
// - AttrGrid: the cell grid as a scroll area, painted from the model;
// - rangePicture: the range buttons' arrow pictures, painted.

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>

#include "platform/base/export.h"
#include "platform/ui/charkind_dialogs.h"
#include "platform/ui/qt/model_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace quvel::ui {

class QUVEL_EXPORT KindSettingPanel : public QWidget {
 public:
  // `changed` runs after every event the panel hands to the model.
  KindSettingPanel(CharKindSettingModel& model, std::function<void()> changed);
  void refresh();
  QCheckBox* kindBox(std::uint16_t bit) const;
  QPushButton* referenceButton() const { return reference_; }

 private:
  CharKindSettingModel& model_;
  std::function<void()> changed_;
  std::array<QCheckBox*, 6> kinds_{};
  QCheckBox* individual_ = nullptr;
  QComboBox* list_ = nullptr;
  QPushButton* reference_ = nullptr;
};

class QUVEL_EXPORT AreaCharKindDialog : public ModelDialog<AreaCharKindModel> {
 public:
  AreaCharKindDialog(QWidget* parent, AreaCharKindModel& model);
  KindSettingPanel* panel() const { return panel_; }
  QPushButton* okButton() const { return ok_; }
  void refresh() override;

 private:
  KindSettingPanel* panel_ = nullptr;
  QPushButton* ok_ = nullptr;
};

class CellCharKindDialog;

// The cell grid (`AttrWnd`): 30 x 20 pixel cells with row and column
// numbers in bold 10-point Arial; selected cells yellow.
class QUVEL_EXPORT AttrGrid : public QAbstractScrollArea {
 public:
  AttrGrid(CellCharKindModel& model, CellCharKindDialog& dialog);
  CellGridGeometry geometry() const;
  // Where the cell (row, column) lies in the viewport, for tests.
  QPoint cellCentre(int row, int column) const;
  void updateScrollRanges();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CellCharKindModel& model_;
  CellCharKindDialog& dialog_;
  QFont font_;
};

class QUVEL_EXPORT CellCharKindDialog : public ModelDialog<CellCharKindModel> {
 public:
  CellCharKindDialog(QWidget* parent, CellCharKindModel& model);
  KindSettingPanel* panel() const { return panel_; }
  AttrGrid* grid() const { return grid_; }
  QPushButton* allKindsButton() const { return allKinds_; }
  QPushButton* noKindsButton() const { return noKinds_; }
  QToolButton* rangeButton(CellRange range) const { return ranges_[static_cast<std::size_t>(range)]; }
  QPushButton* endButton() const { return end_; }
  void refresh() override;

 private:
  QWidget* makeRangeGroup();

  KindSettingPanel* panel_ = nullptr;
  AttrGrid* grid_ = nullptr;
  QLabel* row_ = nullptr;
  QLabel* column_ = nullptr;
  QPushButton* allKinds_ = nullptr;
  QPushButton* noKinds_ = nullptr;
  std::array<QToolButton*, 7> ranges_{};
  QPushButton* end_ = nullptr;
};

// The 26 x 26 picture of a range button.
QUVEL_EXPORT QPixmap rangePicture(CellRange range);

}  // namespace quvel::ui
