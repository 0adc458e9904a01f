#pragma once
// The about box: caption "Quorvel PRO のバージョン情報", the program icon and
// a web address as links, the version text, the notices of the outside
// components the program carries, and OK. Controls carry their ids as
// object names ("1385" icon link, "1386" web link, "1548" version text,
// "1545" notices, "1" OK).

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>

namespace quvel::app {

// A label that hands its target to the desktop (QDesktopServices) when
// clicked.
class CStaticLink : public QLabel {
 public:
  explicit CStaticLink(QWidget* parent = nullptr);
  void setTarget(const QString& target) { target_ = target; }
  const QString& target() const { return target_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString target_;
};

class CAboutDlg : public QDialog {
 public:
  static constexpr int kIdIconLink = 1385;
  static constexpr int kIdWebLink = 1386;
  static constexpr int kIdVersion = 1548;
  static constexpr int kIdNotices = 1545;

  explicit CAboutDlg(QWidget* parent = nullptr);

  CStaticLink* iconLink() const { return iconLink_; }
  CStaticLink* webLink() const { return webLink_; }
  QLabel* versionText() const { return version_; }

 private:
  void OnInitDialog();

  CStaticLink* iconLink_ = nullptr;
  CStaticLink* webLink_ = nullptr;
  QLabel* version_ = nullptr;
  QPlainTextEdit* notices_ = nullptr;
};

// The program icon, drawn (32 by 32).
QPixmap programIcon();

}  // namespace quvel::app
