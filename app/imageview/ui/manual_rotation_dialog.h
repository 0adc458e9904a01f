#pragma once
// CManulRotDlg, dialog 178 "画像の傾き補正": the small modeless dialog of
// the reference-line tool. While it is open the user draws on the page a
// line that should be horizontal or vertical; "実行" straightens the page
// along it (and the dialog stays open when the line is refused),
// "キャンセル" ends the tool. The work is the image commands' (borrowed).

#include <QDialog>

class QRadioButton;

namespace quvel::app {

class ImageCommands;

// The explanation painted into the dialog's picture frame ("ManRot"): a
// tilted page with its text lines and the reference line along one.
QPixmap drawManualRotationPicture();

class CManulRotDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kIdHorizontal = 1699;
  static constexpr int kIdVertical = 1700;
  static constexpr int kIdPicture = 1049;

  // `view` is the parent; the dialog is made hidden.
  CManulRotDlg(ImageCommands& commands, QWidget* view);
  // Shows the dialog centred on its parent, its radio buttons from the
  // commands' reference choice.
  void Create();
  bool IsVertical() const;
  void SetBaseline(bool vertical);

 protected:
  // The close box is "キャンセル".
  void reject() override;
  void accept() override;

 private:
  ImageCommands& commands_;
  QRadioButton* horizontal_;
  QRadioButton* vertical_;
};

}  // namespace quvel::app
