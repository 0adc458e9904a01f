// The layout history's commands of the area editor: undo, redo and
// reordering of the laid-out fields (recg_area.h).

#include "app/recognition/recg_area.h"
#include "app/recognition/recg_area_commands.h"

namespace quvel::app {

int CRecgArea::UndoLayoutStep() {
  if (commands_ == nullptr || commands_->Engine().undoLayout == nullptr) return -1;
  // The engine gets the address of head_ and may put another list there; only a changed head
  // triggers AreaListReplaced.
  Fld* before = head_;
  const short result = commands_->Engine().undoLayout(&head_);
  if (head_ != before) AreaListReplaced();
  // The selection survives an undo only in layout processing with areas left; redo and reorder
  // test the mode alone.
  if (!(layoutProcessing() && HasAreas())) ClearSelection();
  commands_->Repaint();
  return result;
}

int CRecgArea::RedoLayoutStep() {
  if (commands_ == nullptr || commands_->Engine().redoLayout == nullptr) return -1;
  Fld* before = head_;
  const short result = commands_->Engine().redoLayout(&head_);
  if (head_ != before) AreaListReplaced();
  if (!layoutProcessing()) ClearSelection();
  commands_->Repaint();
  return result;
}

// Returns -1 without an engine entry, otherwise the engine's result. The state is stored and
// repainted whatever that result is.
int CRecgArea::ReorderLayoutAreas(int mode) {
  if (commands_ == nullptr || commands_->Engine().reorderLayout == nullptr) return -1;
  Fld* before = head_;
  const short result = commands_->Engine().reorderLayout(mode, &head_);
  if (head_ != before) AreaListReplaced();
  commands_->StoreLayoutState();
  if (!layoutProcessing()) ClearSelection();
  commands_->Repaint();
  return result;
}

}  // namespace quvel::app
