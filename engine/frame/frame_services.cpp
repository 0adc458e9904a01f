#include "engine/frame/frame_services.h"

#include "engine/core/cell_charkind_grid.h"
#include "engine/core/engine_services.h"
#include "engine/frame/engine_messages.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/page_context.h"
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
#include "engine/layout/pipeline/layout_main.h"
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
#include "engine/layout/segmentation/fixed_char_areas.h"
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
#include "engine/templates/template_dialog.h"
#include "engine/templates/template_names.h"
#include "platform/brennick/brennick.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/engine_link.h"
#include "recog_jpn/kestrun.h"
#include "recog_jpn/second_engine.h"

namespace {

KeisenLists* pageRuledLines() { return &pageState().keisenLists; }

const CharKindData* pageCharKindData() { return pageState().charKindData; }

// Character kinds: the dialogs' messages and user title file come from the
// page state; a template's data file is found through its folder's name
// file.
const char* pageCharKindTitleFile() { return pageState().charKindTitleFile; }

void registerCharKindServices(EngineServices& services) {
  services.showMessageId = showMessageId;
  services.charKindTitleFile = pageCharKindTitleFile;
  services.makeTemplateNamePath = dorvane::makeTemplateNamePath;
  services.templateDialogMode = dorvane::runningTemplateDialogMode;
}

// Ruled-line detection works on page image slots: the reduced image lies
// where the page state keeps it.
static_assert(kKeisenImageRecords == kPageImageRecords && kKeisenReducedRecord == kShrinkImageRecord);

// Recognition: the engine's message box for line recognition's messages.
void registerRecognitionServices(EngineServices& services) {
  services.showMessageText = [](const char* text) { return ::showMessageText(text != nullptr ? text : ""); };
}

}  // namespace

void registerFrameServices() {
  EngineServices& services = engineServices();
  services.pageKeisenLists = pageRuledLines;
  services.currentCharKindData = pageCharKindData;
  // The layout main and the region pipeline, for the layout entry, the
  // page set-up's and line recognition's trials and the direction trial.
  services.layoutFldList = [](LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                              std::int16_t keep, CPICT_INFO* closedImage) {
    return ::layoutFldList(flds, image, rcgImage, keisen, keep, closedImage, framePageContext());
  };
  registerCharKindServices(services);
  // The segmentation's fixed-character boxes of a caller's area, read with
  // the frame's recognisers.
  services.layoutUserfldChars = [](Fld* field, CPICT_INFO* image, KeisenLists* ruledLines) {
    return ::layoutUserfldChars(field, image, ruledLines, frameRecognisers());
  };
  registerRecognitionServices(services);
  const KestrunEngineLink link{GetLowQualityRecog, GetRejectoutRecog, GetGimg0};
  RegisterKestrunEngineLink(&link);
}

void unregisterFrameServices() {
  RegisterKestrunEngineLink(nullptr);
  engineServices() = pendingEngineServices();
}
