#pragma once
// The undo history of the page's layouts, kept in the page state
// (layoutHistory, historyCount, historyNo): the last kHistorySlots snapshots
// of lists [1]-[4] of curLayout, slot 0 the newest. The layout calls and
// the field edits take snapshots; UndoLayout and RedoLayout (exports,
// engine/frame/dorvane.h) put one back into curLayout.
//
// A snapshot is built aside before any slot moves, so a snapshot that runs
// out of memory leaves the history exactly as it was.

// Takes a snapshot. Position 0 pushes a deep copy of curLayout; a position
// n of 1..9 brings slot n (the state shown after undoing n times) to the
// front again, the older snapshots moving one place back. historyNo becomes
// 0 and historyCount grows by one up to kHistorySlots.
// 0, or -111 with the history unchanged.
int saveHistorySnapshot(int position);

// Frees every slot and sets historyCount and historyNo to 0.
void clearLayoutHistory();
