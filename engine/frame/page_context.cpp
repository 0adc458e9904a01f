/*
 * Binds the layout's abstract ports to the engine's own free functions and gathers the current
 * page's settings into one PageContext. LoadedRecognition forwards its calls to the recognisers,
 * and its small-text check and region reading build a fresh context that points back at the same
 * object. The frame accessors prefer a port set in the page state and otherwise return a shared
 * static default. The layout main takes its context only when it runs, so it sees the page state
 * and image set-up of that moment.
 */
#include "engine/frame/page_context.h"

#include "engine/frame/dorvane.h"
#include "engine/frame/engine_messages.h"
#include "engine/linerecog/chinese_binding.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/frame/recog_dictionaries.h"
#include "engine/layout/pipeline/layout_main.h"
#include "engine/linerecog/field_recognition.h"
#include "engine/linerecog/layout_recognition.h"
#include "platform/brennick/char_kind.h"
#include "platform/ferrisk/ferrisk.h"
#include "recog_jpn/kestrun.h"

namespace {

// recognizeChar's direction mask for a box of either writing direction.
constexpr std::int32_t kEitherDirection = 3;

// The page as it stands, read with `recognition`: the page of the field
// recognition these recognisers run for the layout.
PageContext readingPage(const RecognitionPort& recognition) {
  // Only the recognition port is replaced; ruled lines, switches and images stay those of the
  // frame. Without the replacement, nested reads would go to the page state's recognisers whenever
  // these differ from the calling object.
  PageContext page = framePageContext();
  page.recognition = &recognition;
  return page;
}

// The library's layout main, over the page as it stands when it runs.
class LibraryLayoutMain final : public LayoutMainPort {
 public:
  int layOut(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen, std::int16_t keep,
             CPICT_INFO* closedImage) const override {
    return ::layoutFldList(flds, image, rcgImage, keisen, keep, closedImage, framePageContext());
  }
};

// The engine's message box of the running call.
class FrameMessageBox final : public MessageBoxPort {
 public:
  // A null text is shown as an empty message, so callers may pass null.
  int showText(const char* text) const override { return ::showMessageText(text != nullptr ? text : ""); }
};

}  // namespace

// The leading :: in these forwarders is essential: it selects the free function of the same name,
// while an unqualified call would find the member again and recurse without end.
std::int16_t LoadedRecognition::recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                              std::int32_t directionMask) const {
  return ::recognizeChar(pageImage, box, line, directionMask);
}

std::int16_t LoadedRecognition::recognizeCharOnce(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                                  std::int32_t directionMask) const {
  return ::recognizeCharOnce(pageImage, box, line, directionMask);
}

short LoadedRecognition::chineseMode() const { return static_cast<short>(::GetGBKLang()); }

short LoadedRecognition::recognizeChineseBox(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const {
  return chineseReaders().recognizeBox(pageImage, box, line);
}

std::uint16_t LoadedRecognition::setMixedGrade(std::uint16_t grade) const { return ::setMixedGrade(grade); }

std::int16_t LoadedRecognition::setCharZoom(std::uint16_t level) const { return ::setRecogCharZoom(level); }

std::int16_t LoadedRecognition::setCharKind(std::uint16_t mask, std::uint16_t mask2) const {
  return ::setRecogCharKind(mask, mask2);
}

std::int16_t LoadedRecognition::recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box,
                                                     const TextLine* line) const {
  // Availability is asked on every call, so a change in it takes effect at the next box. The
  // fallback has no direction from its caller and therefore allows both.
  if (::isEnglishRecogAvailable() == 0) return ::recognizeChar(pageImage, box, line, kEitherDirection);
  return ::recognizeEnglishChar(pageImage, box, line);
}

int LoadedRecognition::englishRecogniserPresent() const { return ::isEnglishRecogAvailable(); }

int LoadedRecognition::verifySmallTextAreas(LayoutFlds* out, CPICT_INFO* image) const {
  return ::verifySmallTextAreas(readingPage(*this), out, image);
}

int LoadedRecognition::recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                                           CPICT_INFO* altImage) const {
  return ::recognizeRegionFlds(readingPage(*this), list, image, flds, mode, altImage);
}

int LoadedRecognition::listMeanDistances(Fld* list) const { return ::listMeanDistances(list); }

std::int16_t LoadedRecognition::chooseLineChars(const CPICT_INFO* image, Fld* field, std::uint32_t option,
                                                std::int32_t direction) const {
  return ::selectRecogPass(image, field, option, direction);
}

std::uint32_t LoadedRecognition::engineMode() const { return ::GetRcgEngin(); }

int LoadedRecognition::japaneseSetOpenResult(const char** message) const { return ::japaneseSetOpenResult(message); }

int LoadedRecognition::recognizeEnglishFlds(Fld* first, int count, CPICT_INFO* image, LayoutFlds* flds) const {
  return ::recognizeEnglishAllForWin(first, count, image, flds);
}

const RecognitionPort& loadedRecognition() {
  static const LoadedRecognition recognition;
  return recognition;
}

const LayoutMainPort& frameLayoutMain() {
  static const LibraryLayoutMain library;
  // The default is a static because callers keep its address in a PageContext; an object set in
  // the page state must likewise outlive the contexts built from it.
  return pageState().layoutMain != nullptr ? *pageState().layoutMain : library;
}

const RecognitionPort& frameRecognisers() {
  return pageState().recognisers != nullptr ? *pageState().recognisers : loadedRecognition();
}

PageContext framePageContext() {
  PageContext page;
  page.recognition = &frameRecognisers();
  // This points into the page state, so later changes to the lists show through, whereas the
  // distortion switch and row sampling are values fixed when the context is built.
  page.ruledLines = &pageState().keisenLists;
  page.distortionCorrecting = imageSetupState().distortionCorrecting != 0;
  page.charKinds = pageState().charKindData;
  // The address of the page state's grey slot, hence not null even when no grey page is loaded;
  // the slot's pixels tell whether there is one.
  page.greyPage = GetGimg0();
  static const FrameMessageBox messages;
  page.messages = &messages;
  page.layoutMain = &frameLayoutMain();
  page.rows = imageSetupState().doubledRows ? RowSampling::Doubled : RowSampling::Full;
  return page;
}

// Any nonzero value counts as on: 5 passes 1 to the recogniser and returns 1. The result is the
// normalised switch, not the recogniser's own return value, which is dropped.
int SetLightPrint(int on) {
  (void)setRecogLightPrint(on != 0 ? 1 : 0);
  return on != 0 ? 1 : 0;
}
