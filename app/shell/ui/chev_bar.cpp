// The rebar (chev_bar.h).

#include "app/shell/ui/chev_bar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

#include "app/core/profile_access.h"
#include "app/shell/ui/size_tool_bar.h"
#include "app/shell/ui/tool_bar_popup.h"
#include "platform/profile/profile_store.h"

namespace quvel::app::shell {
namespace {

// Sizes in pixels. The band gap serves twice: as the start of a header without gripper and as the
// space at a band's right end.
constexpr int kGripperWidth = 8;
constexpr int kTitleGap = 6;
constexpr int kChevronWidth = 14;
constexpr int kRowPadding = 2;
constexpr int kBandGap = 2;
// Must stay 2 as long as paintEvent draws two lines, one dark and one light, between rows.
constexpr int kRowSeparator = 2;
// The pop-up opens below the chevron's left edge, keeping clear of it.
constexpr int kChevronPopupFlags = 0;

}  // namespace

BandColours defaultBandColours() { return {QColor(252, 252, 253), QColor(226, 230, 238)}; }

// Just the lock state is read here. The layout waits for LoadLayout, as the bands do not exist
// yet.
CChevBar::CChevBar(std::string section, QWidget* parent) : QWidget(parent), section_(std::move(section)) {
  setObjectName(QStringLiteral("ReBar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMouseTracking(true);
  bands_.SetLocked(readReBarLocked(programProfile(), section_));
}

CChevBar::~CChevBar() {
  // The pop-up goes before the base class destructor destroys the child widgets, among them the
  // toolbar it was opened for. Deleting a null pointer does nothing.
  delete popup_.data();
  // A refused write keeps the lock of the last session.
  (void)writeReBarLocked(programProfile(), section_, bands_.IsLocked());
}

// A null bar or an id already in use gives -1 before anything has changed. Otherwise the bar
// becomes a child of a clip widget, which cuts off what does not fit the band, and so belongs to
// the rebar from then on.
int CChevBar::AddBar(QWidget* bar, int id, const QString& title, bool newRow) {
  if (bar == nullptr || bands_.indexOf(id) >= 0) return -1;
  const int index = bands_.AddBand(id, title.toStdString(), newRow);
  BandWidgets& band = widgets_[id];
  band.bar = bar;
  band.clip = new QWidget(this);
  band.clip->setObjectName(QStringLiteral("band%1").arg(id));
  bar->setParent(band.clip);
  bar->move(0, 0);
  // The bar reports being shown or hidden; the clip, as its parent, receives the layout requests
  // when the bar's size hint changes. eventFilter needs both.
  bar->installEventFilter(this);
  band.clip->installEventFilter(this);
  // A child of the rebar and not of the clip, which would cut it off.
  band.chevron = new QToolButton(this);
  band.chevron->setObjectName(QStringLiteral("chevron%1").arg(id));
  band.chevron->setAutoRaise(true);
  band.chevron->setText(QStringLiteral("»"));
  band.chevron->setFocusPolicy(Qt::NoFocus);
  // Captures the id, since a band's index changes when bands are moved.
  connect(band.chevron, &QToolButton::clicked, this, [this, id] { chevronClicked(id); });
  bands_.setHidden(id, bar->isHidden());
  band.clip->show();
  // Changing the parent makes a widget invisible, so a bar that is not meant to be hidden has to
  // be shown again.
  if (!bar->isHidden()) bar->show();
  relayout();
  return index;
}

int CChevBar::AddBar(CSizeToolBar* bar, const QString& title, bool newRow) {
  return bar == nullptr ? -1 : AddBar(bar, bar->controlId(), title, newRow);
}

int CChevBar::SetBandSize(int id, int idealWidth, int minChildWidth, int minChildHeight,
                          const std::optional<QString>& title) {
  // A missing title is passed on as missing, which keeps it distinct from an empty one.
  const std::optional<std::string> text = title ? std::optional<std::string>(title->toStdString()) : std::nullopt;
  const int index = bands_.SetBandSize(id, idealWidth, minChildWidth, minChildHeight, text);
  if (index >= 0) relayout();
  return index;
}

// Searches by pointer because the map is keyed by id; a bar that is in no band gives -1.
int CChevBar::SetBandSizeToBar(QWidget* bar, int minChildWidth) {
  for (const auto& [id, band] : widgets_) {
    if (band.bar == bar) {
      // The size the bar has once its buttons have their style's metrics.
      bar->ensurePolished();
      const QSize full = bar->sizeHint();
      return SetBandSize(id, full.width(), minChildWidth, full.height());
    }
  }
  return -1;
}

// paintEvent reads the pair like this: an invalid start colour paints no background, an invalid or
// equal end colour a flat one, and two different colours a gradient from top to bottom.
void CChevBar::SetBandBackground(const QColor& start, const QColor& end) {
  start_ = start;
  end_ = end;
  update();
}

// Returns the state before the call, so a caller can restore it. The profile is not written here
// but in the destructor.
bool CChevBar::SetLocked(bool lock) {
  const bool previous = bands_.SetLocked(lock);
  relayout();
  return previous;
}

void CChevBar::RedrawBands() {
  for (auto& [id, band] : widgets_) {
    if (band.bar != nullptr) band.bar->update();
  }
  relayout();
}

bool CChevBar::SaveLayout() { return bands_.SaveLayout(programProfile(), section_); }

bool CChevBar::LoadLayout() {
  if (!bands_.LoadLayout(programProfile(), section_)) return false;
  // The stored hidden bit hides or shows the band's bar.
  for (const ReBarBand& band : bands_.bands()) {
    QWidget* bar = widgets_[band.id].bar;
    if (bar != nullptr) bar->setVisible((band.style & kBandHidden) == 0);
  }
  // Needed even though eventFilter lays out when a bar is shown or hidden: if no bar changes its
  // state, no such event comes, yet widths and order may be new.
  relayout();
  return true;
}

QRect CChevBar::bandRect(int id) const {
  const auto it = widgets_.find(id);
  return it == widgets_.end() ? QRect() : it->second.rect;
}

QToolButton* CChevBar::chevron(int id) const {
  const auto it = widgets_.find(id);
  return it == widgets_.end() ? nullptr : it->second.chevron;
}

// Tests isHidden and not isVisible, so the width is also given while the window itself is not on
// the screen yet.
int CChevBar::visibleBarWidth(int id) const {
  const auto it = widgets_.find(id);
  return it == widgets_.end() || it->second.clip->isHidden() ? 0 : it->second.clip->width();
}

int CChevBar::titleWidth(int index) const {
  const ReBarBand& band = bands_.bands()[static_cast<std::size_t>(index)];
  return band.title.empty() ? 0 : fontMetrics().horizontalAdvance(QString::fromStdString(band.title)) + kTitleGap;
}

// With a gripper and a title 30 pixels wide this is 8 + 30 + 6 = 44; with neither it is 2.
// paintEvent and relayout rely on the same sum.
int CChevBar::headerWidth(int index) const {
  return (bands_.hasGripper(index) ? kGripperWidth : kBandGap) + titleWidth(index);
}

// Uses the size hint and not the present height, which relayout sets itself.
int CChevBar::barHeight(int index) const {
  const ReBarBand& band = bands_.bands()[static_cast<std::size_t>(index)];
  const auto it = widgets_.find(band.id);
  const int bar = it != widgets_.end() && it->second.bar != nullptr ? it->second.bar->sizeHint().height() : 0;
  return std::max(bar, band.minChildHeight);
}

int CChevBar::rowHeight(const std::vector<int>& row) const {
  int height = 0;
  for (int index : row) height = std::max(height, barHeight(index));
  return height + 2 * kRowPadding;
}

// Each band's width in its row: at least its header and its child's
// minimum; the last band takes what is left; a row wider than the rebar
// gives back from its right end first.
std::vector<int> CChevBar::rowWidths(const std::vector<int>& row) const {
  // The row must not be empty, because the last element is accessed below. Both vectors run
  // parallel to it.
  std::vector<int> widths;
  std::vector<int> minimum;
  for (int index : row) {
    const ReBarBand& band = bands_.bands()[static_cast<std::size_t>(index)];
    minimum.push_back(headerWidth(index) + band.minChildWidth + kBandGap);
    // The band's width is its bar's share; a title comes on top of it.
    widths.push_back(std::max(band.width + titleWidth(index), minimum.back()));
  }
  int used = 0;
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) used += widths[i];
  // In a rebar 300 wide, two bands of width 200 and minimum 120 start as 200 and 120, which is 20
  // too much. The last is at its minimum and gives nothing, so the first gives 20 and ends at 180.
  widths.back() = std::max(width() - used, minimum.back());
  int excess = used + widths.back() - width();
  // Counts down from the last band. Once all are at their minimum the rest of the excess stays and
  // the row runs past the right edge.
  for (std::size_t i = widths.size(); i-- > 0 && excess > 0;) {
    const int give = std::min(excess, widths[i] - minimum[i]);
    widths[i] -= give;
    excess -= give;
  }
  return widths;
}

// Derives all geometry from the band model, so it must follow each change to the model. Everything
// is cleared and hidden first; a band that is in no row then stays hidden, with an empty rectangle
// that paintEvent skips.
void CChevBar::relayout() {
  for (auto& [id, band] : widgets_) {
    band.rect = QRect();
    band.header = QRect();
    band.clip->hide();
    band.chevron->hide();
  }
  rowRects_.clear();
  int y = 0;
  for (const std::vector<int>& row : bands_.rows()) {
    if (!rowRects_.empty()) y += kRowSeparator;
    const int height = rowHeight(row);
    rowRects_.emplace_back(0, y, width(), height);
    const std::vector<int> widths = rowWidths(row);
    int x = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
      const ReBarBand& model = bands_.bands()[static_cast<std::size_t>(row[k])];
      BandWidgets& band = widgets_[model.id];
      band.rect = QRect(x, y, widths[k], height);
      const int header = headerWidth(row[k]);
      band.header = QRect(x, y, header, height);
      const QSize full = band.bar != nullptr ? band.bar->sizeHint() : QSize();
      int room = widths[k] - header - kBandGap;
      // The chevron takes its place from the bar's room. A bar 300 wide with room for 250 gets a
      // chevron and a clip of 236.
      const bool chevron = (model.style & kBandChevron) != 0 && full.width() > room;
      if (chevron) {
        room -= kChevronWidth;
        band.chevron->setGeometry(x + widths[k] - kBandGap - kChevronWidth, y + kRowPadding, kChevronWidth,
                                  height - 2 * kRowPadding);
        band.chevron->show();
      }
      // With a chevron the room can fall below zero, as from 10 to -4, hence the lower bound.
      band.clip->setGeometry(x + header, y + kRowPadding, std::max(0, room), height - 2 * kRowPadding);
      if (band.bar != nullptr) {
        // The bar keeps its full width; the band shows what fits.
        band.bar->setGeometry(0, (band.clip->height() - full.height()) / 2, full.width(), full.height());
      }
      band.clip->show();
      x += widths[k];
    }
    y += height;
  }
  // Without rows y is 0, and the rebar keeps a height of 1. The call may resize the widget and so
  // lead back here through resizeEvent; the second pass finds the same height and it ends there.
  setFixedHeight(std::max(y, 1));
  updateGeometry();
  update();
}

// The widest row by the stored band widths, which leave titles out. The height is the one relayout
// fixed.
QSize CChevBar::sizeHint() const {
  int width = 0;
  for (const std::vector<int>& row : bands_.rows()) {
    int sum = 0;
    for (int index : row) sum += bands_.bands()[static_cast<std::size_t>(index)].width;
    width = std::max(width, sum);
  }
  return {width, height()};
}

// A width of 0 lets the window become narrower than the bars; relayout then shrinks the bands and
// shows chevrons.
QSize CChevBar::minimumSizeHint() const { return {0, height()}; }

// Always returns false, so the watched widgets still get their events.
bool CChevBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      // These two events come from showing or hiding the bar itself, not from hiding its window,
      // so a hidden window does not mark bands as hidden. Those of the clips, which relayout
      // causes, match no bar and are ignored.
      for (const auto& [id, band] : widgets_) {
        if (band.bar == watched) {
          bands_.setHidden(id, event->type() == QEvent::HideToParent);
          relayout();
          break;
        }
      }
      break;
    case QEvent::LayoutRequest:
      // A bar whose buttons changed needs another width.
      for (const auto& [id, band] : widgets_) {
        // The size comparison prevents an endless loop: relayout gives the bar its size hint, so
        // the next request finds both equal.
        if (band.clip == watched && band.bar != nullptr && band.bar->sizeHint() != band.bar->size()) {
          relayout();
          break;
        }
      }
      break;
    default:
      break;
  }
  return false;
}

void CChevBar::resizeEvent(QResizeEvent*) { relayout(); }

void CChevBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Starts at 1 because the lines are drawn in the gap above a row, and the first row has none.
  for (std::size_t r = 1; r < rowRects_.size(); ++r) {
    const int y = rowRects_[r].top() - kRowSeparator;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, y, width(), y);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, y + 1, width(), y + 1);
  }
  // Every band's background runs over the height of the tallest band from
  // its own top.
  int tallest = 0;
  for (const QRect& row : rowRects_) tallest = std::max(tallest, row.height());
  for (int i = 0; i < bands_.count(); ++i) {
    const ReBarBand& model = bands_.bands()[static_cast<std::size_t>(i)];
    const BandWidgets& band = widgets_.at(model.id);
    if (band.rect.isEmpty()) continue;
    if (start_.isValid()) {
      if (start_ == end_ || !end_.isValid()) {
        painter.fillRect(band.rect, start_);
      } else {
        // With rows 28 and 36 high, a band in the lower row shows the first 28/36 of the gradient,
        // so bands in both rows change colour at the same rate.
        QLinearGradient gradient(0, band.rect.top(), 0, band.rect.top() + tallest);
        gradient.setColorAt(0, start_);
        gradient.setColorAt(1, end_);
        painter.fillRect(band.rect, gradient);
      }
    }
    if (bands_.hasGripper(i)) {
      const int x = band.header.left() + 2;
      // One dot every 3 pixels, clear of both ends: a header from 0 with height 28 gets seven, at
      // 4 to 22.
      for (int y = band.header.top() + 4; y < band.header.bottom() - 3; y += 3) {
        painter.fillRect(x, y, 2, 2, palette().color(QPalette::Dark));
        painter.fillRect(x + 1, y + 1, 1, 1, palette().color(QPalette::Light));
      }
    }
    if (!model.title.empty()) {
      painter.setPen(palette().color(QPalette::WindowText));
      // Starts where headerWidth begins to count the title.
      const QRect text = band.header.adjusted(bands_.hasGripper(i) ? kGripperWidth : kBandGap, 0, 0, 0);
      painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(model.title));
    }
  }
}

// ---- Moving and sizing bands by their grippers

void CChevBar::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  for (int i = 0; i < bands_.count(); ++i) {
    const int id = bands_.bands()[static_cast<std::size_t>(i)].id;
    const BandWidgets& band = widgets_[id];
    if (bands_.hasGripper(i) && band.header.contains(pos) && event->button() == Qt::LeftButton) {
      // The drag is kept by id, because moving the band to another row changes its index. The
      // offset keeps the grabbed point under the pointer: a press at 105 in a band starting at 100
      // stores 5.
      dragging_ = id;
      dragOffset_ = pos.x() - band.rect.left();
      setCursor(Qt::SizeAllCursor);
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

void CChevBar::mouseMoveEvent(QMouseEvent* event) {
  // -1 means no drag, so a band needs an id of 0 or more to be movable.
  if (dragging_ >= 0) dragTo(event->position().toPoint());
}

void CChevBar::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ >= 0) {
    // The last position is applied before dragging_ is reset, as dragTo finds the band through it.
    dragTo(event->position().toPoint());
    dragging_ = -1;
    unsetCursor();
  }
}

int CChevBar::rowOfY(int y) const {
  for (std::size_t r = 0; r < rowRects_.size(); ++r) {
    // QRect::bottom is the last line inside the row, hence the 1. The separator counts to the row
    // above it: a first row 28 high takes y up to 29. A y above the rebar also gives row 0.
    if (y < rowRects_[r].bottom() + 1 + kRowSeparator) return static_cast<int>(r);
  }
  return static_cast<int>(rowRects_.size());  // below the last row: a new one
}

// Within its row the held band's left edge follows the pointer (the band
// before it grows or shrinks); over another row the band moves to that
// row's end; below the last row it starts a row of its own.
void CChevBar::dragTo(const QPoint& pos) {
  const int index = bands_.indexOf(dragging_);
  if (index < 0) return;
  // A copy, so the indices stay as they were while the model is changed below.
  const std::vector<std::vector<int>> rows = bands_.rows();
  int current = -1;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (std::find(rows[r].begin(), rows[r].end(), index) != rows[r].end()) current = static_cast<int>(r);
  }
  const int target = rowOfY(pos.y());
  if (current < 0) return;
  // A band alone in its row is not moved below the last row, where it would again be alone.
  if (target != current && !(target == static_cast<int>(rows.size()) && rows[current].size() == 1)) {
    moveToRow(index, target);
    relayout();
    return;
  }
  const std::vector<int>& row = rows[static_cast<std::size_t>(current)];
  const auto at = std::find(row.begin(), row.end(), index);
  // The first band of a row has no neighbour on its left to resize, so its edge stays.
  if (at == row.begin()) return;
  const int previous = *(at - 1);
  const QRect previousRect = widgets_[bands_.bands()[static_cast<std::size_t>(previous)].id].rect;
  // With the previous band at 0, the pointer at 250 and an offset of 5, that band becomes 245
  // wide. If its title takes 36, the stored width is 209, and rowWidths adds the 36 again.
  const int minimum = headerWidth(previous) + bands_.bands()[static_cast<std::size_t>(previous)].minChildWidth + kBandGap;
  // The stored width is the bar's share, without the title.
  bands_.setWidth(previous, std::max(minimum, pos.x() - dragOffset_ - previousRect.left()) - titleWidth(previous));
  relayout();
}

void CChevBar::moveToRow(int index, int row) {
  const std::vector<std::vector<int>> rows = bands_.rows();
  // The band after it in its old row starts that row when it led it.
  for (const std::vector<int>& old : rows) {
    // Without this the rest of the old row would join the row above once its leader is gone. It
    // has to come before moveBand, while the indices in rows still hold.
    if (old.size() > 1 && old.front() == index) {
      bands_.setBreak(old[1], true);
    }
  }
  if (row >= static_cast<int>(rows.size())) {
    // The band is last after the move, so the break is set at the new position and not at index.
    bands_.moveBand(index, bands_.count() - 1);
    bands_.setBreak(bands_.count() - 1, true);
    return;
  }
  const int last = rows[static_cast<std::size_t>(row)].back();
  // The position is the one after the move. Taking out a band from before the row shifts the row
  // down by one: moving band 1 behind band 3 gives 3, while moving band 4 behind band 2 gives 3 as
  // well.
  const int to = last > index ? last : last + 1;
  bands_.moveBand(index, to);
  // A band that led its old row would otherwise bring its break along and start a new row.
  bands_.setBreak(to, false);
}

void CChevBar::chevronClicked(int id) {
  // The pop-up goes when it closes.
  if (CToolBarPopup* popup = OpenChevronPopup(id)) popup->setAttribute(Qt::WA_DeleteOnClose);
}

// Gives null for an unknown id, for a bar that is no QToolBar and when the pop-up does not open.
CToolBarPopup* CChevBar::OpenChevronPopup(int id) {
  const auto it = widgets_.find(id);
  if (it == widgets_.end()) return nullptr;
  auto* toolBar = qobject_cast<QToolBar*>(it->second.bar.data());
  if (toolBar == nullptr) return nullptr;
  // Deletion is put off until the event loop runs again, so an earlier pop-up that is still
  // handling an event is not destroyed under it.
  if (popup_ != nullptr) popup_->deleteLater();
  popup_ = new CToolBarPopup(toolBar, it->second.clip->width());
  // In screen coordinates, and used twice: its lower left corner is the opening point, one pixel
  // below the inclusive bottom, and the whole rectangle is the area to keep clear.
  const QRect chevron(it->second.chevron->mapToGlobal(QPoint(0, 0)), it->second.chevron->size());
  if (!popup_->Open(kChevronPopupFlags, chevron.left(), chevron.bottom() + 1, chevron)) {
    popup_->deleteLater();
    return nullptr;
  }
  return popup_;
}

}  // namespace quvel::app::shell
