#include "engine/layout/rules/separator_steps.h"

#include "engine/layout/rules/cell_grid.h"
#include "engine/layout/rules/keisen_separators.h"
#include "engine/layout/measures/outline_tree.h"
#include "engine/layout/measures/segment_area.h"
#include "engine/layout/rules/separator_candidates.h"
#include "engine/layout/rules/separator_fields.h"
#include "engine/layout/rules/separator_pruning.h"
#include "engine/layout/rules/white_separators.h"

namespace {

// The operations of one axis, and whether the area's switch for it is on.
struct AxisSteps {
  int (*candidates)(LayoutState&, std::int32_t);
  int (*white)(LayoutState&);
  int (*keisen)(LayoutState&);
  int (*crossing)(LayoutState&);
  int (*redundant)(LayoutState&);
  int (*insideRuled)(LayoutState&);
  bool on;
};

AxisSteps columnSteps(const SegmentArea& area) {
  return {makeVSeparatorFromColumns, addVWhiteSeparator,          makeVSeparatorFromKeisen,
          deleteVSeparatorCrossingLines, deleteRedundantVSeparator, deleteVSeparatorInsideRuledColumns,
          area.findColumns};
}

AxisSteps rowSteps(const SegmentArea& area) {
  return {makeHSeparatorFromTiers,        addHWhiteSeparator,        makeHSeparatorFromKeisen,
          deleteHSeparatorCrossingLines, deleteRedundantHSeparator, deleteHSeparatorInsideRuledRows,
          area.findRows};
}

// Both drivers run the same order with the axes exchanged: the axis of the
// lines' starts (`first`: columns for horizontal writing, rows for
// vertical) before the other one. A fixed area gets only the first axis's
// candidates. The first result below 1 ends the run.
int makeSeparators(LayoutState& state, LayoutFlds& layout, bool vertical) {
  state.ySepCount = state.xSepCount = 0;
  const SegmentArea area = segmentAreaOf(state);
  const AxisSteps first = vertical ? rowSteps(area) : columnSteps(area);
  const AxisSteps second = vertical ? columnSteps(area) : rowSteps(area);
  if (!area.automatic) return first.candidates(state, area.textColumns);

  int r = kSegmentOk;
  const auto then = [&](bool when, auto step) {
    if (r == kSegmentOk && when) r = step();
  };
  then(first.on, [&] { return first.candidates(state, area.tableColumns); });
  then(first.on, [&] { return first.white(state); });
  then(true, [&] { return first.keisen(state); });
  then(true, [&] { return second.keisen(state); });
  then(second.on, [&] { return second.white(state); });
  then(first.on, [&] { return first.crossing(state); });
  then(true, [&] { return first.redundant(state); });
  then(true, [&] { return first.insideRuled(state); });
  then(second.on, [&] { return second.crossing(state); });
  then(true, [&] { return second.redundant(state); });
  then(true, [&] { return storeSeparatorFlds(state, layout); });
  then(true, [&] { return vertical ? makeVCellGrid(state) : makeCellGrid(state); });
  return r;
}

}  // namespace

int makeSeparatorsH(LayoutState& state, LayoutFlds& layout) { return makeSeparators(state, layout, false); }

// The tier candidates of an automatic area run once, with tableColumns: a
// run with textColumns before them would be undone, as each run empties
// the array first.
int makeSeparatorsV(LayoutState& state, LayoutFlds& layout) { return makeSeparators(state, layout, true); }
