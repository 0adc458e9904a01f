// The undo history: snapshots, SaveHistory, UndoLayout, RedoLayout,
// IsEnableHistory, GetHistoryNo and ClearAllHistory.

#include "engine/frame/layout_history.h"

#include "engine/frame/dorvane.h"
#include "engine/frame/layout_area_lists.h"
#include "engine/frame/page_state.h"
#include "records/engine_results.h"
#include "records/fld_list.h"

namespace {

constexpr int kLastSlot = kHistorySlots - 1;

// A layout owned by one scope.
struct OwnedLayout {
  LayoutFlds layout{};
  OwnedLayout() = default;
  OwnedLayout(const OwnedLayout&) = delete;
  OwnedLayout& operator=(const OwnedLayout&) = delete;
  ~OwnedLayout() { freeLayoutFlds(&layout); }
};

// Deep copy of lists [1]-[4]; false (and nothing kept) when out of memory.
bool copyLayoutAside(const LayoutFlds& source, OwnedLayout& aside) {
  if (copyLayoutFlds(&source, &aside.layout) == kRecordOk) return true;
  freeLayoutFlds(&aside.layout);
  return false;
}

// Moves lists [1]-[4] of `from` into `to`, whose lists are empty.
void takeLists(LayoutFlds& to, LayoutFlds& from) {
  for (int i = kLayoutFields; i < kLayoutLists; ++i) {
    to.list[i] = from.list[i];
    from.list[i] = nullptr;
  }
}

// Drops the oldest slot, moves every other one place back and puts the
// snapshot in slot 0.
void rotateIn(OwnedLayout& snapshot) {
  PageState& state = pageState();
  freeLayoutFlds(&state.layoutHistory[kLastSlot]);
  for (int slot = kLastSlot; slot > 0; --slot) state.layoutHistory[slot] = state.layoutHistory[slot - 1];
  state.layoutHistory[0] = LayoutFlds{};
  takeLists(state.layoutHistory[0], snapshot.layout);
  if (state.historyCount < kHistorySlots) ++state.historyCount;
  state.historyNo = 0;
}

// Shows slot `slot` in curLayout and hands the caller the matching area
// list. -111 when the copy fails, 0 when the area list cannot be built
// (curLayout, historyNo and the caller's list unchanged in both cases), 1.
short showHistorySlot(int slot, Fld** areaList) {
  PageState& state = pageState();
  OwnedLayout shown;
  if (!copyLayoutAside(state.layoutHistory[slot], shown)) return kEngineNoMemory;
  Fld* newList = nullptr;
  if (makeCallerAreaList(shown.layout.list[kLayoutFields], 1, state.curLayout.list[kLayoutAreas], &newList) != 0) {
    return kEngineNothing;
  }
  for (int i = kLayoutFields; i < kLayoutLists; ++i) freeFldList(&state.curLayout.list[i]);
  takeLists(state.curLayout, shown.layout);
  freeFldList(&state.curLayout.list[kLayoutAreas]);
  state.historyNo = slot;
  if (areaList != nullptr) {
    freeAreaList(areaList);
    *areaList = newList;
  } else {
    freeFldList(&newList);
  }
  return kEngineOk;
}

}  // namespace

int saveHistorySnapshot(int position) {
  PageState& state = pageState();
  if (position < 0 || position > kLastSlot) position = 0;
  const LayoutFlds& source = position == 0 ? state.curLayout : state.layoutHistory[position];
  OwnedLayout snapshot;
  if (!copyLayoutAside(source, snapshot)) return kEngineNoMemory;
  rotateIn(snapshot);
  return 0;
}

void clearLayoutHistory() {
  PageState& state = pageState();
  for (LayoutFlds& slot : state.layoutHistory) freeLayoutFlds(&slot);
  state.historyCount = 0;
  state.historyNo = 0;
}

short SaveHistory() {
  if (saveHistorySnapshot(0) != 0) return kEngineNoMemory;
  return static_cast<short>(pageState().historyCount);
}

short UndoLayout(Fld** areaList) {
  const int slot = pageState().historyNo + 1;
  return showHistorySlot(slot > kLastSlot ? kLastSlot : slot, areaList);
}

short RedoLayout(Fld** areaList) {
  const int slot = pageState().historyNo - 1;
  return showHistorySlot(slot < 0 ? 0 : slot, areaList);
}

int IsEnableHistory(int which) {
  const PageState& state = pageState();
  switch (static_cast<short>(which)) {
    case 1:
      return state.historyNo > 0 ? 1 : 0;
    case 0:
      return state.historyCount > 0 && state.historyNo < state.historyCount && state.historyNo < kLastSlot ? 1 : 0;
    default:
      return 0;
  }
}

short GetHistoryNo() { return static_cast<short>(pageState().historyNo); }

int ClearAllHistory() {
  clearLayoutHistory();
  return 0;
}
