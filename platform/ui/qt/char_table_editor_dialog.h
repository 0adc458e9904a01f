#pragma once
// The character-kind table editor on Qt Widgets (char_table_editor_dialog.cpp):
// a modal dialog that shows a CharTableEditorModel and hands it the user's
// input. The grid shows 16 codes a row with their CP932 glyphs; excluded
// codes are shaded grey, repainted from the model's state on every change.

#include <QWidget>

#include "platform/base/export.h"
#include "platform/ui/charkind_dialogs.h"
#include "platform/ui/qt/model_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace quvel::ui {

class CodeGrid;
class RowLabels;

class QUVEL_EXPORT CharTableEditorDialog : public ModelDialog<CharTableEditorModel> {
 public:
  // Grid cells are this many pixels square; this many rows are shown.
  static constexpr int kCellSize = 24;
  static constexpr int kVisibleRows = 12;

  CharTableEditorDialog(QWidget* parent, CharTableEditorModel& model);

  // The grid and the buttons, for tests.
  CodeGrid* grid() const { return grid_; }
  QPushButton* okButton() const { return ok_; }
  QComboBox* titleList() const { return list_; }

  // Shows the model's state; ends the dialog when the model is finished.
  void refresh() override;

 private:
  void buildLayout();
  void connectEvents();

  CodeGrid* grid_ = nullptr;
  RowLabels* labels_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QComboBox* list_ = nullptr;
  QLineEdit* title_ = nullptr;
  QPushButton* noTargets_ = nullptr;
  QPushButton* allTargets_ = nullptr;
  QPushButton* defaults_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// The grid of codes; a press toggles through the model.
class QUVEL_EXPORT CodeGrid : public QWidget {
 public:
  CodeGrid(CharTableEditorModel& model, CharTableEditorDialog& dialog);
  // The code whose cell holds `point` (grid pixels), or 0 outside.
  std::uint16_t codeAt(const QPoint& point) const;
  // The centre of a visible code's cell, for tests.
  QPoint cellCentre(std::uint16_t code) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  CharTableEditorModel& model_;
  CharTableEditorDialog& dialog_;
};

// The first code of each visible row, in hexadecimal.
class QUVEL_EXPORT RowLabels : public QWidget {
 public:
  explicit RowLabels(CharTableEditorModel& model);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CharTableEditorModel& model_;
};

}  // namespace quvel::ui
