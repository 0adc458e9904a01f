// COcrDwView: mouse, wheel and keys, the wheel-button anchor and the
// edge-scrolling loop.

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ui/view_cursors.h"
#include "app/settings/settings_values.h"

namespace quvel::app {
namespace {

// Routes mouse, wheel and key events to the wheel-button anchor, the current mouse tool, the
// reference line or the area editor. Press, move and release are dropped while the host's run mode
// blocks the mouse. An anchored scroll takes precedence: a button release, wheel turn or key
// release ends it through endAnchor, which also stops edge scrolling. DragAutoScroll starts and
// stops edgeTimer_ from the flags in edge_, and edgeScrollTick does one step. Scrolling code notes
// the view position before the change and hands it to scrolledFrom afterwards.
ViewPoint viewPointOf(QPoint p) { return {p.x(), p.y()}; }

// The area editor's key flags of Qt's modifiers.
int areaKeysOf(Qt::KeyboardModifiers modifiers) {
  int keys = 0;
  if (modifiers & Qt::ShiftModifier) keys |= kMouseKeyShift;
  if (modifiers & Qt::ControlModifier) keys |= kMouseKeyCtrl;
  return keys;
}

// Restores the cursor when it goes.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time and pop an override set by someone else.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

void COcrDwView::mousePressEvent(QMouseEvent* event) {
  if (runModeBlocksMouse(host_.runMode())) return;
  const QPoint p = event->position().toPoint();
  switch (event->button()) {
    case Qt::LeftButton:
      // In the states above kAnchorHeld the press does nothing; leftRelease ends an anchored
      // scroll.
      if (anchor_.state() > kAnchorHeld) return;
      // Start of a hand drag; mouseMoveEvent moves this point along.
      if (mouseTool_ == kMouseToolHand) dragPoint_ = p;
      // Order mode comes before the reference line, and that before the area editor.
      // referenceLineMouse acts on the press as well as answering, so it must not be called for a
      // press that order mode takes.
      if (mouseTool_ == kMouseToolNone && areas_ != nullptr && areas_->IsOrderMode()) {
        areas_->OrderClick(areaLabelFont(), p.x(), p.y());
        viewport()->update();
      } else if (mouseTool_ == kMouseToolNone && !referenceLineMouse(p, true) && areaEditorTakesMouse()) {
        areas_->OnLButtonDown(areaKeysOf(event->modifiers()), p.x(), p.y());
        viewport()->update();
      }
      return;
    case Qt::MiddleButton:
      if (anchor_.anchored()) {
        // Pressed again while anchored: the anchor starts over here.
        updateAnchorMark();
        edge_.clear();
        edgeTimer_.stop();
      }
      anchor_.press(viewPointOf(p));
      viewport()->setCursor(anchorCursor(anchor_.state()));
      // With the mouse grabbed, moves and the release reach the viewport from outside it too. A
      // hidden widget cannot grab; endAnchor lets go.
      if (viewport()->isVisible()) viewport()->grabMouse();
      return;
    default:
      return;
  }
}

void COcrDwView::mouseReleaseEvent(QMouseEvent* event) {
  if (runModeBlocksMouse(host_.runMode())) return;
  switch (event->button()) {
    case Qt::LeftButton: leftRelease(event->position().toPoint(), areaKeysOf(event->modifiers())); return;
    case Qt::RightButton: rightRelease(event); return;
    case Qt::MiddleButton: middleRelease(); return;
    default: return;
  }
}

void COcrDwView::leftRelease(QPoint client, int keys) {
  // Edge scrolling ends with the button, whichever branch follows.
  edge_.clear();
  edgeTimer_.stop();
  // This release only ends the anchor: no zoom, no editor call, no refilled combo.
  if (anchor_.anchored()) {
    endAnchor();
    return;
  }
  if (mouseTool_ == kMouseToolZoom) zoomAtPoint(client, true);
  // A release goes to the editor only if it is tracking, so one whose press went elsewhere is not
  // taken for the end of an area drag.
  if (areaEditorTakesMouse() && areas_->Tracking()) {
    areas_->OnLButtonUp(keys, client.x(), client.y());
    viewport()->update();
  }
  host_.fillAreaNumberCombo();
}

void COcrDwView::rightRelease(QMouseEvent* event) {
  // Ignored while the left button is down, and while an earlier right release is still being
  // handled, as the calls below may let further events in.
  if ((event->buttons() & Qt::LeftButton) || rightBusy_) return;
  rightBusy_ = true;
  if (anchor_.anchored()) {
    endAnchor();
  } else if (mouseTool_ == kMouseToolZoom) {
    zoomAtPoint(event->position().toPoint(), false);
  } else if (areas_ != nullptr && viewMode_ == kViewModeArea) {
    showAreaContextMenu(event->position().toPoint());
  }
  rightBusy_ = false;
}

void COcrDwView::middleRelease() {
  // When releaseWheel() returns true only the mark is refreshed and endAnchor is not called;
  // otherwise an anchor still set ends here.
  if (anchor_.releaseWheel()) {
    updateAnchorMark();
    return;
  }
  if (anchor_.anchored()) endAnchor();
}

void COcrDwView::endAnchor() {
  // The mark is updated while anchor_ still holds its state, so this must come before end().
  updateAnchorMark();
  anchor_.end();
  edge_.clear();
  edgeTimer_.stop();
  viewport()->setCursor(mouseTool_ == kMouseToolHand ? QCursor(Qt::OpenHandCursor) : QCursor(Qt::ArrowCursor));
  // A small nudge makes the window system show the new cursor at once.
  QCursor::setPos(QCursor::pos() + QPoint(1, 1));
  // The press grabs only for a visible viewport, so the grab is checked before it is released.
  if (QWidget::mouseGrabber() == viewport()) viewport()->releaseMouse();
}

bool COcrDwView::areaEditorTakesMouse() const {
  return areas_ != nullptr && viewMode_ == kViewModeArea && mouseTool_ == kMouseToolNone &&
         anchor_.state() == kAnchorNone;
}

void COcrDwView::SetCursor(AreaCursor cursor) { viewport()->setCursor(areaCursor(cursor)); }

bool COcrDwView::LayoutFieldConnect() const {
  // Read from the settings at each call, so a changed value counts at once.
  return host_.frameSettings().intOf("AutoProc", "LayoutFieldConnect") != 0;
}

void COcrDwView::mouseMoveEvent(QMouseEvent* event) {
  if (runModeBlocksMouse(host_.runMode())) return;
  const QPoint p = event->position().toPoint();
  if (anchor_.state() != kAnchorNone) {
    if (anchor_.move(viewPointOf(p), (event->buttons() & Qt::MiddleButton) != 0)) updateAnchorMark();
    viewport()->setCursor(anchorCursor(anchor_.state()));
  }
  if (anchor_.state() >= kAnchorHeld || mouseTool_ == kMouseToolNone) {
    // A result of 1 uses up the move: neither the reference line nor the area editor sees it.
    if (DragAutoScroll(event->buttons(), p) == 1) return;
  }
  if (mouseTool_ == kMouseToolNone && (event->buttons() & Qt::LeftButton) && referenceLineMouse(p, false)) return;
  if (areaEditorTakesMouse()) {
    // Read before the call, which may change it. Plain hovering causes no repaint.
    const bool tracking = areas_->Tracking();
    areas_->OnMouseMove(areaKeysOf(event->modifiers()), p.x(), p.y());
    if (tracking) viewport()->update();
    return;
  }
  if (mouseTool_ == kMouseToolHand) {
    viewport()->setCursor(event->buttons() & Qt::LeftButton ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    if (!(event->buttons() & Qt::LeftButton)) return;
    const ImageViewPos before = state_.viewPosition();
    state_.handDrag(viewPointOf(dragPoint_), viewPointOf(p));
    // Each event drags only by the distance since the last: a press at x = 100 with moves to 110
    // and 125 gives steps of 10 and 15.
    dragPoint_ = p;
    scrolledFrom(before);
  } else if (mouseTool_ == kMouseToolZoom && anchor_.state() == kAnchorNone) {
    viewport()->setCursor(IsPointOnImage(p) ? zoomCursor() : QCursor(Qt::ArrowCursor));
  }
}

int COcrDwView::DragAutoScroll(Qt::MouseButtons buttons, QPoint client) {
  const EdgeScroll::Request r =
      edge_.update((buttons & Qt::LeftButton) != 0, viewPointOf(client), anchor_.state(), state_);
  if (r.startLoop) {
    // The first step is made at once instead of a timer interval later. It may clear the flags,
    // and then the timer is not started.
    edgeScrollTick();
    if (edge_.flags() != 0) edgeTimer_.start();
  } else if (edge_.flags() == 0) {
    edgeTimer_.stop();
  }
  return r.result;
}

void COcrDwView::edgeScrollTick() {
  const ImageViewPos before = state_.viewPosition();
  // False means that no step was made, so the timer has nothing left to do.
  if (!edge_.step(state_, anchor_.state(), anchor_.step())) {
    edgeTimer_.stop();
    return;
  }
  scrolledFrom(before);
}

void COcrDwView::wheelEvent(QWheelEvent* event) {
  // Accepted in every case, so that the wheel does not pass on to a parent widget.
  event->accept();
  if (anchor_.anchored()) {
    endAnchor();
    return;
  }
  const QPoint angle = event->angleDelta();
  // The vertical angle wins, and the horizontal one counts only when it is 0: (0, 120) gives 120
  // and (-120, 0) gives -120.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const Qt::KeyboardModifiers keys = event->modifiers();
  const ImageViewPos before = state_.viewPosition();
  switch (wheelActionOf(delta, keys & Qt::ShiftModifier, keys & Qt::ControlModifier)) {
    case WheelAction::kNone: return;
    // Zooming returns directly; only the line scrolls go on to scrolledFrom.
    case WheelAction::kZoomIn: zoomAtPoint(event->position().toPoint(), true); return;
    case WheelAction::kZoomOut: zoomAtPoint(event->position().toPoint(), false); return;
    case WheelAction::kLineUp: state_.scrollLines(0, -1); break;
    case WheelAction::kLineDown: state_.scrollLines(0, 1); break;
    case WheelAction::kLineLeft: state_.scrollLines(-1, 0); break;
    case WheelAction::kLineRight: state_.scrollLines(1, 0); break;
  }
  scrolledFrom(before);
}

void COcrDwView::keyPressEvent(QKeyEvent* event) {
  // Presses are swallowed during an anchored scroll; releasing the key ends it in keyReleaseEvent.
  if (anchor_.anchored()) return;
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    // Lives to the end of this block, so the wait cursor stays until the page command returns.
    WaitCursor wait;
    host_.sendFrameCommand(event->key() == Qt::Key_PageUp ? kCmdPreviousPage : kCmdNextPage);
    return;
  }
  // The editor is asked last, so it gets the key only in area mode. If it declines, the event is
  // ignored and goes on to the parent.
  if (event->key() == Qt::Key_Delete && areas_ != nullptr && viewMode_ == kViewModeArea &&
      areas_->OnKeyDown(kAreaKeyDelete)) {
    viewport()->update();
    host_.fillAreaNumberCombo();
    return;
  }
  event->ignore();
}

void COcrDwView::keyReleaseEvent(QKeyEvent* event) {
  // A held key also produces repeated releases; only the real one ends the anchor.
  if (anchor_.anchored() && !event->isAutoRepeat()) {
    endAnchor();
    return;
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

// The menu is opened from the right button's release, so this event is just kept from the parents.
void COcrDwView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace quvel::app
