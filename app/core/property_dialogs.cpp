// The small property dialogs' models (property_dialogs.h).

#include "app/core/property_dialogs.h"

#include <algorithm>
#include <cstdlib>

namespace quvel::app {
namespace {

// Holds the rules behind two dialogs: which border of a cell a mouse click changes, and which
// controls of the data-splitting dialog are enabled. The border model unpacks its word in start,
// changes one kind per click through hit, and builds a new word in packed; borderWord itself keeps
// its old value. The other model maps check box ids to int members through member, shared by click
// and checked, and works out enabling afresh on each query.
int byteOf(std::uint32_t word, int byte) { return static_cast<int>((word >> (8 * byte)) & 0xFFu); }

// Whether (x, y) lies closer than the hit distance to the segment from
// `from` to `to` at `at` (vertical: at is x; horizontal: at is y).
bool nearLine(int along, int across, int at, int from, int to) {
  const int d = CCellProp::kHitDistance;
  return std::abs(across - at) < d && along > from - d && along < to + d;
}

}  // namespace

// ---- CCellProp

void CCellProp::start(int width, int height) {
  selected_ = kLeft;
  // The inset is a tenth of the preview but at least 5 pixels: 200 x 80 gives dx 20 and dy 8, so
  // the cell is (20, 8, 180, 72).
  const int dx = std::max(width / 10, 5);
  const int dy = std::max(height / 10, 5);
  cell_ = CellRect{dx, dy, width - dx, height - dy};
  top_ = byteOf(borderWord, 0);
  right_ = byteOf(borderWord, 1);
  bottom_ = byteOf(borderWord, 2);
  left_ = byteOf(borderWord, 3);
  lineKind = left_;
}

CCellProp::Side CCellProp::hit(int x, int y) const {
  // Near a corner two borders are in reach and the first test wins, so the top left corner gives
  // kLeft. For a vertical border y runs along the line, hence the swapped arguments.
  if (nearLine(y, x, cell_.left, cell_.top, cell_.bottom)) return kLeft;
  if (nearLine(y, x, cell_.right, cell_.top, cell_.bottom)) return kRight;
  if (nearLine(x, y, cell_.top, cell_.left, cell_.right)) return kTop;
  if (nearLine(x, y, cell_.bottom, cell_.left, cell_.right)) return kBottom;
  return kNone;
}

CCellProp::Side CCellProp::click(int x, int y, int chosenKind) {
  // Stored before the hit test, so the ticked kind stays chosen even when the click misses all
  // borders.
  lineKind = chosenKind;
  const Side side = hit(x, y);
  if (side == kNone) return kNone;
  switch (side) {
    case kLeft: left_ = chosenKind; break;
    case kRight: right_ = chosenKind; break;
    case kTop: top_ = chosenKind; break;
    case kBottom: bottom_ = chosenKind; break;
    case kNone: break;
  }
  selected_ = side;
  return side;
}

int CCellProp::kind(Side side) const {
  switch (side) {
    case kLeft: return left_;
    case kRight: return right_;
    case kTop: return top_;
    case kBottom: return bottom_;
    case kNone: break;
  }
  return 0;
}

CellRect CCellProp::sampleRect() const {
  const int dx = std::max(cell_.right / 5, 10);
  const int dy = std::max(cell_.bottom / 4, 10);
  CellRect r{cell_.left + dx, cell_.top + dy, cell_.right - dx, cell_.bottom - dy};
  // Shifting both edges by half the inset keeps the sample's size: for a cell from 20 to 180, dx
  // is 36, and left alignment moves 56..144 to 38..126. An unset alignment (-1) acts as centred.
  const int mx = horizontalAlign == 0 ? -dx / 2 : horizontalAlign == 2 ? dx / 2 : 0;
  const int my = verticalAlign == 0 ? -dy / 2 : verticalAlign == 2 ? dy / 2 : 0;
  return CellRect{r.left + mx, r.top + my, r.right + mx, r.bottom + my};
}

std::uint32_t CCellProp::packed() const {
  // The mask stops a kind from spilling into its neighbours' bytes, and the unsigned type keeps
  // the shift by 24 well defined.
  auto b = [](int kind) { return static_cast<std::uint32_t>(kind) & 0xFFu; };
  return (b(left_) << 24) | (b(bottom_) << 16) | (b(right_) << 8) | b(top_);
}

// ---- CDataKugiriDlg

int CDataKugiriDlg::areaKindForDialog(int kind) {
  if (kind == kAreaText || kind == kAreaTextPicture) return kAreaText;
  if (kind == kAreaAuto) return kAreaAuto;
  return kAreaTable;
}

void CDataKugiriDlg::start(bool auxLinesAvailable) {
  auxLinesAvailable_ = auxLinesAvailable;
  okEnabled_ = false;
}

int* CDataKugiriDlg::member(int id) {
  switch (id) {
    case kIdRowsByRules: return &rowsByRules;
    case kIdColumnsByRules: return &columnsByRules;
    case kIdRemoveHDots: return &removeHDots;
    case kIdRemoveVDots: return &removeVDots;
    case kIdSplitHDots: return &splitHDots;
    case kIdSplitVDots: return &splitVDots;
    case kIdRemoveTouching: return &removeTouching;
    case kIdMergeCells: return &mergeCells;
    case kIdRemoveUnderlines: return &removeUnderlines;
    default: return nullptr;
  }
}

int CDataKugiriDlg::checked(int id) const {
  // The cast lets this share the id table with click, which writes through the pointer; here it is
  // only read.
  const int* m = const_cast<CDataKugiriDlg*>(this)->member(id);
  return m != nullptr ? *m : -1;
}

void CDataKugiriDlg::click(int id, bool autoTicked) {
  if (id == kIdAutoMode || id == kIdManualMode) {
    mode = autoTicked ? kModeAuto : kModeManual;
  } else if (int* m = member(id); m != nullptr) {
    *m = *m != 0 ? 0 : 1;
  } else {
    return;
  }
  okEnabled_ = true;
}

bool CDataKugiriDlg::ruleEnabled(int id) const {
  const bool manual = mode == kModeManual;
  switch (id) {
    case kIdRowsByRules:
    case kIdColumnsByRules: return manual;
    // Clearing the remove box disables its split box but leaves the split value as it was.
    case kIdSplitHDots: return removeHDots != 0;
    case kIdSplitVDots: return removeVDots != 0;
    // In manual mode merging needs at least one of the two rule boxes ticked; in automatic mode it
    // is available whatever they hold.
    case kIdMergeCells: return !(manual && rowsByRules == 0 && columnsByRules == 0);
    case kIdAuxLines: return auxLinesAvailable_;
    default: return true;  // the mode buttons, 1003, 1004, 1514
  }
}

bool CDataKugiriDlg::enabled(int id) const {
  if (id == kIdOk) return okEnabled_;
  // In a text area only the underline box applies; elsewhere it applies
  // to automatic areas only.
  if (id == kIdRemoveUnderlines) return areaKind == kAreaText || areaKind == kAreaAuto;
  // Comes after the OK and underline tests, so those two still answer for a text area while
  // everything else, mode buttons included, is off.
  if (areaKind == kAreaText) return false;
  return ruleEnabled(id);
}

}  // namespace quvel::app
