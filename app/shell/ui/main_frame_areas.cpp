// The main frame and the recognition areas of its image view.

#include <QComboBox>

#include "app/imageview/ui/ocr_dw_view.h"
#include "app/shell/ui/frame_tool_bars.h"
#include "app/shell/ui/main_frame.h"

namespace quvel::app::shell {

// Bridges the frame and its image view for recognition areas, refilling the area-number combo from
// the view and passing on the area-order mode. Row n of the combo stands for area n, since "新規"
// takes row 0. Without an image window the list holds "新規" alone.
void CMainFrame::FillAreaNumberCombo() {
  auto* bar = dynamic_cast<CNumComboToolBar*>(toolBars_[2]);
  QComboBox* combo = bar != nullptr ? bar->comboBox() : nullptr;
  if (combo == nullptr) return;
  const COcrDwView* view = image_ ? &image_->View() : nullptr;
  const int count = view != nullptr ? view->GetAreaCount() : 0;
  combo->clear();
  combo->addItem(QStringLiteral("新規"));
  for (int n = 1; n <= count; ++n) combo->addItem(QString::number(n));
  const int selected = view != nullptr ? view->GetSelectedAreaIndex() : -1;
  // With three areas and area 2 selected, row 2 is chosen; an index of 0 or -1 falls back to "新規".
  combo->setCurrentIndex(selected > 0 ? selected : 0);
}

bool CMainFrame::AreaOrderMode() { return image_ && image_->View().IsAreaOrderMode(); }

void CMainFrame::EndAreaOrderMode() {
  if (image_) image_->View().EndAreaOrderMode();
}

}  // namespace quvel::app::shell
