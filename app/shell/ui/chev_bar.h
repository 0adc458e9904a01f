#pragma once
// CChevBar: the rebar of a frame. Its bands stand in rows, each with a
// gripper (unless locked) to move and size it, an optional title and the
// frame's toolbar; a band too short for its toolbar shows a chevron that
// opens the pop-up of the hidden buttons. The bands are painted with the
// colour theme's gradient; the lock ("Locked") and the band layout
// ("Version", "ReBarLayout%d") are kept in the profile under the rebar's
// section.

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "app/shell/rebar_bands.h"

class QToolButton;

namespace quvel::app::shell {

class CSizeToolBar;
class CToolBarPopup;

// The bars' two background colours (start at the top, end at the bottom)
// until the colour themes come.
struct BandColours {
  QColor start;
  QColor end;
};
BandColours defaultBandColours();

class CChevBar : public QWidget {
 public:
  // Reads "Locked" of `section` ("MainToolBar", "PictToolBar",
  // "TextToolBar"); the destructor writes it.
  explicit CChevBar(std::string section, QWidget* parent = nullptr);
  ~CChevBar() override;

  const std::string& section() const { return section_; }

  // Takes `bar` as the band `id` (the bar's control id), with a chevron,
  // the break when `newRow` and the gripper of the current lock; its
  // position.
  int AddBar(QWidget* bar, int id, const QString& title = {}, bool newRow = false);
  int AddBar(CSizeToolBar* bar, const QString& title = {}, bool newRow = false);
  // The band of `id`: minimum child size, width = ideal + 17, the ideal
  // width, the title when given; -1 when there is no such band.
  int SetBandSize(int id, int idealWidth, int minChildWidth, int minChildHeight,
                  const std::optional<QString>& title = std::nullopt);
  // SetBandSize with the bar's full size as ideal width and child height.
  int SetBandSizeToBar(QWidget* bar, int minChildWidth);
  // The bands' background: `start` alone when both are equal, else a
  // vertical gradient from `start` (top) to `end` (bottom).
  void SetBandBackground(const QColor& start, const QColor& end);
  // Takes the grippers away (true) or gives them back; the previous lock.
  bool SetLocked(bool lock);
  bool IsLocked() const { return bands_.IsLocked(); }
  void RedrawBands();
  bool SaveLayout();
  // Applies the stored layout (only of the current version).
  bool LoadLayout();

  const ReBarBands& bands() const { return bands_; }
  // Where band `id` stands in the rebar; empty when it is not shown.
  QRect bandRect(int id) const;
  // The band's chevron, shown while its bar is wider than the band.
  QToolButton* chevron(int id) const;
  // How much of the band's bar is seen.
  int visibleBarWidth(int id) const;
  // Opens the pop-up of band `id`'s hidden buttons under its chevron and
  // leaves it open (the chevron's click waits until it closes); null when
  // the band has no toolbar or no hidden button.
  CToolBarPopup* OpenChevronPopup(int id);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct BandWidgets {
    QPointer<QWidget> bar;
    QWidget* clip = nullptr;  // shows the part of the bar that fits
    QToolButton* chevron = nullptr;
    QRect rect;
    QRect header;  // gripper and title
  };
  void relayout();
  int headerWidth(int index) const;
  int titleWidth(int index) const;
  int rowHeight(const std::vector<int>& row) const;
  int barHeight(int index) const;
  std::vector<int> rowWidths(const std::vector<int>& row) const;
  int rowOfY(int y) const;
  void dragTo(const QPoint& pos);
  void moveToRow(int index, int row);
  void chevronClicked(int id);

  std::string section_;
  ReBarBands bands_;
  std::map<int, BandWidgets> widgets_;
  std::vector<QRect> rowRects_;
  QColor start_;
  QColor end_;
  int dragging_ = -1;  // id of the band whose gripper is held
  int dragOffset_ = 0;
  QPointer<CToolBarPopup> popup_;
};

}  // namespace quvel::app::shell
