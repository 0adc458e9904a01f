#include "engine/frame/frame_services.h"

#include "engine/core/engine_services.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/imageprep/border_noise.h"
#include "engine/imageprep/deblur.h"
#include "engine/imageprep/line_binarize.h"
#include "engine/imageprep/slope_thresholds.h"
#include "engine/layout/regions/caption_merge.h"
#include "engine/frame/recog_dictionaries.h"
#include "records/fld_list.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/pipeline/picture_decision.h"
#include "engine/layout/measures/recognition_switches.h"
#include "engine/layout/pipeline/region_pipeline.h"
#include "engine/layout/regions/result_cleanup.h"
#include "engine/layout/regions/virtual_resolution.h"
#include "engine/layout/measures/char_model_statistics.h"
#include "engine/linerecog/chinese_binding.h"
#include "engine/linerecog/digit_punctuation.h"
#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/layout_recognition.h"
#include "engine/linerecog/line_feeds.h"
#include "engine/linerecog/line_spaces.h"
#include "engine/linerecog/ruby_lines.h"
#include "engine/linerecog/multi_lang_engine.h"
#include "engine/linerecog/oblique_lines.h"
#include "engine/layout/measures/recg_thresholds.h"
#include "engine/layout/segmentation/baseline_split.h"
#include "engine/layout/segmentation/field_finishing.h"
#include "engine/layout/segmentation/area_judgements.h"
#include "engine/layout/segmentation/field_reorder.h"
#include "engine/layout/pipeline/one_area_layout.h"
#include "engine/layout/segmentation/line_grouping.h"
#include "engine/layout/segmentation/line_roles.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/segmentation/reading_order.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/pipeline/segment_vertical.h"
#include "engine/layout/segmentation/table_cells.h"
#include "engine/layout/rules/separator_measurement.h"
#include "engine/layout/measures/small_lines.h"
#include "engine/layout/segmentation/vertical_direction.h"
#include "engine/layout/segmentation/vertical_splits.h"
#include "platform/brennick/brennick.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/second_engine.h"

namespace {

// Ruled-line detection works on page image slots: the reduced image lies
// where the page state keeps it.
static_assert(kKeisenImageRecords == kPageImageRecords && kKeisenReducedRecord == kShrinkImageRecord);

}  // namespace

void registerFrameServices() {
  EngineServices& services = engineServices();
  services.layoutArea = ::layoutArea;
  // The segmentation's line grouping, for the density trial of the layout.
  services.groupOutlineBySizeBand = [](LayoutState& state, std::int32_t reach) {
    return ::groupOutlineBySizeBand(state, reach);
  };
  // The picture and table decision, for the density trial of the layout.
  services.decidePictureCandidates = ::decidePictureCandidates;
  // Ruby lines leave the result fields of an area that asks for it.
  services.removeSmallLines = ::removeSmallLines;
  // The horizontal segmentation driver of the region pipeline.
  services.segmentHorizontal = ::segmentHorizontal;
  services.segmentVertical = ::segmentVertical;
  services.judgePendingAreasByRecog = ::judgePendingAreasByRecog;
  // The segmentation's trial layout of one block, for the direction of a
  // caller's area that the gap ratio leaves open.
  services.decideDirectionByLineSpread = [](std::int16_t* direction, const quvel::Rect& rect, int singleColumn,
                                            LayoutState& state) {
    return ::decideDirectionByTrial(direction, rect, singleColumn, state);
  };
  // The table relayout of an area's result fields.
  services.relayoutTableFlds = ::relayoutTableFlds;
  const KestrunEngineLink link{GetLowQualityRecog, GetRejectoutRecog, GetGimg0};
  RegisterKestrunEngineLink(&link);
}

void unregisterFrameServices() {
  RegisterKestrunEngineLink(nullptr);
  engineServices() = pendingEngineServices();
}
