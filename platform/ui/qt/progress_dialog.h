#pragma once
// The engine's progress dialog: elapsed whole seconds with their suffix text
// and four pictures that take turns. It shows what it is told and cannot be
// closed by the user: the long call that opened it ends it.

#include <QDialog>
#include <QString>
#include <array>

class QLabel;

namespace quvel::ui {

class ProgressDialog : public QDialog {
 public:
  static constexpr int kPictureCount = 4;

  ProgressDialog(QWidget* owner, const QString& caption, const QString& elapsedSuffix);

  // Writes the elapsed seconds and passes the turn from one picture to another.
  void showTick(int elapsedSeconds, int hiddenPicture, int shownPicture);

 protected:
  void reject() override {}  // Escape does nothing
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* elapsed_;
  std::array<QLabel*, kPictureCount> pictures_{};
};

}  // namespace quvel::ui
