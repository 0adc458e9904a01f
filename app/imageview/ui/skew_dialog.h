#pragma once
// CSkewDlg, dialog 213 "見開き傾き補正": the page of a two-page spread
// reduced to 1/16; the user clicks the column where the two pages meet
// (a green line follows the pointer, the chosen split is cyan), and
// "補正実行(&S)" corrects the two halves apart. Modal, one correction. The
// state is SpreadSkewModel's.

#include <QDialog>
#include <QImage>

#include "app/imageview/spread_skew_model.h"

class QPushButton;

namespace quvel::app {

class CSkewDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kIdPreview = 20420;

  explicit CSkewDlg(QWidget* parent = nullptr);
  // The page (borrowed) before the dialog runs: the preview is made.
  void SetSource(GHandle dib, int width, int height);
  // Places the preview, the buttons and the dialog (done when shown).
  void LayOut();
  // The column chosen, in preview pixels.
  int SplitColumn() const { return model_.SplitColumn(); }
  SpreadSkewModel& Model() { return model_; }
  QWidget* PreviewFrame() const { return frame_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SpreadSkewModel model_;
  QImage preview_;
  QWidget* frame_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool laidOut_ = false;
};

}  // namespace quvel::app
