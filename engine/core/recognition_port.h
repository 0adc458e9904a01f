#pragma once
// What the layout, the segmentation, the page clean-up and line recognition
// ask of the recognisers while they work on a page, and the page's own
// answers they need, handed down together in a PageContext.
//
// The frame builds the context of the page it reads (the recognisers of the
// library and its page state) and gives it to the layout, which carries it
// in its LayoutState; tests give a context with a double of their own.
// Nothing here is global: a step sees only the context it was given.

#include <cstdint>

#include "platform/imageio/cpict_info.h"
#include "records/keisen.h"
#include "records/records.h"

class RecognitionPort {
 public:
  virtual ~RecognitionPort() = default;

  // One box by the Japanese recogniser: the candidates of box's rectangle
  // on the 1-bit page; line is the box's text line or null; directionMask 1
  // horizontal, 2 vertical, 3 either. 1 recognised, -10 a blank box, other
  // results of 0 or less failures.
  virtual std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                     std::int32_t directionMask) const = 0;
  // The same box's own reading alone, for a caller that compares first
  // distances and keeps no reading: a box read poorly is not read again from
  // copies of its pixels changed. Results as recognizeChar.
  virtual std::int16_t recognizeCharOnce(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                         std::int32_t directionMask) const = 0;
  // The Chinese mode of recognition: 0 off (Japanese), 100, 200 or 300.
  virtual short chineseMode() const = 0;
  // One box by the Chinese recogniser, used instead of recognizeChar while
  // the Chinese mode is on; results as recognizeChar.
  virtual short recognizeChineseBox(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const = 0;
  // One box by the English recogniser, on the Japanese recogniser's
  // distance scale: 1, or 0 or a negative status.
  virtual std::int16_t recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const = 0;
  // Nonzero when an English recogniser of its own reads
  // recognizeEnglishChar (otherwise the Japanese recogniser stands in).
  virtual int englishRecogniserPresent() const = 0;

  // The settings of the following recognitions: the mixed Japanese and
  // English grade (returns it), the zoom level of small boxes and the
  // common library's two character-kind masks (1 or more when set).
  virtual std::uint16_t setMixedGrade(std::uint16_t grade) const = 0;
  virtual std::int16_t setCharZoom(std::uint16_t level) const = 0;
  virtual std::int16_t setCharKind(std::uint16_t mask, std::uint16_t mask2) const = 0;

  // Reads the small text fields of out->list[1] and drops those that do
  // not read as text. 1 when every field was handled, else the
  // recognition's result.
  virtual int verifySmallTextAreas(LayoutFlds* out, CPICT_INFO* image) const = 0;
  // Recognises the fields of a list laid out on their own (mode 100 runs
  // no re-layout of bracketed runs): 1, 99 or a failing result.
  virtual int recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                                  CPICT_INFO* altImage) const = 0;
  // The list's mean first distance over the characters that count (0 when
  // none does).
  virtual int listMeanDistances(Fld* list) const = 0;

  // Field recognition. The Japanese recogniser's line driver: chooses the
  // characters of every line of the field into its chosen lists; direction
  // 1 horizontal, 2 vertical. 1, or a failing result below 1.
  virtual std::int16_t chooseLineChars(const CPICT_INFO* image, Fld* field, std::uint32_t option,
                                       std::int32_t direction) const = 0;
  // The Japanese recogniser's engine mode.
  virtual std::uint32_t engineMode() const = 0;
  // The result of the last opening of the Japanese dictionary set: 1 open,
  // otherwise why it is closed, with *message (when given) set to the
  // recogniser's CP932 text for the user ("" when it has none).
  virtual int japaneseSetOpenResult(const char** message) const = 0;
  // The English recogniser: reads `count` fields from `first` into their
  // lines' chosen lists (1 done, 0 failed, or a negative status).
  virtual int recognizeEnglishFlds(Fld* first, int count, CPICT_INFO* image, LayoutFlds* flds) const = 0;
};

// The engine's message box, as the steps below the frame reach it: shows
// CP932 text in a box owned by the running call's window while the
// caller has the engine's messages on, and returns the box's result (1
// without a box).
class MessageBoxPort {
 public:
  virtual ~MessageBoxPort() = default;
  virtual int showText(const char* text) const = 0;
};

// The layout main, as the steps below the frame reach it to lay a part of
// the page out again (a finished field, a bracketed run, a sheared line,
// the page for its first sentence): lays out the areas of flds->list[0] (a
// list, maybe empty; consumed) and appends the result fields, separators
// and fifth list to flds->list[1]..[4]; copies the laid-out text from
// `image` into `rcgImage`. keep 0 is a top-level run, other values a nested
// one. 1 or -111.
class LayoutMainPort {
 public:
  virtual ~LayoutMainPort() = default;
  virtual int layOut(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage, KeisenLists* keisen,
                     std::int16_t keep, CPICT_INFO* closedImage) const = 0;
};

// How the rows of a page were sampled, as the page set-up found them: Full
// for a page scanned or drawn row by row; Doubled for a page whose inked
// rows come in identical pairs (received at half the vertical resolution,
// as a standard-mode fax, and stretched back), whose strokes the set-up
// widened (engine/imageprep/doubled_rows.h).
enum class RowSampling { Full, Doubled };

// The page being read, as the steps below the frame see it.
struct PageContext {
  const RecognitionPort* recognition = nullptr;  // never null in a context the frame gives
  KeisenLists* ruledLines = nullptr;             // the page's ruled lines, or null
  bool distortionCorrecting = false;             // the page set-up's distortion correction runs
  const CharKindData* charKinds = nullptr;       // the current character-kind data, or null
  const CPICT_INFO* greyPage = nullptr;          // the page's grey image, or null
  const MessageBoxPort* messages = nullptr;      // the engine's message box, or null (no box)
  const LayoutMainPort* layoutMain = nullptr;    // the layout main, or null (nothing is laid out)
  RowSampling rows = RowSampling::Full;          // how the page's rows were sampled
};

// The recognisers before the library has loaded its own (and the base of
// the library's and the tests' recognisers): no dictionary is set (-3), the
// Chinese mode is off and its one-box entry reads nothing (0), the settings
// are taken as set, the Japanese entry reads English boxes (no English
// recogniser present), small text is kept, no region is recognised (-1)
// and the mean distance is 0; the line driver chooses nothing (-3), the
// engine mode is 0, the dictionary set is taken as open (1, no message:
// the line driver says what is missing) and English fields are not read (0).
class UnloadedRecognition : public RecognitionPort {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                             std::int32_t directionMask) const override;
  // Here recognizeChar's reading (a recogniser without second readings).
  std::int16_t recognizeCharOnce(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                 std::int32_t directionMask) const override;
  short chineseMode() const override;
  short recognizeChineseBox(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const override;
  std::int16_t recognizeEnglishChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line) const override;
  int englishRecogniserPresent() const override;
  std::uint16_t setMixedGrade(std::uint16_t grade) const override;
  std::int16_t setCharZoom(std::uint16_t level) const override;
  std::int16_t setCharKind(std::uint16_t mask, std::uint16_t mask2) const override;
  int verifySmallTextAreas(LayoutFlds* out, CPICT_INFO* image) const override;
  int recognizeRegionFlds(Fld* list, CPICT_INFO* image, LayoutFlds* flds, int mode,
                          CPICT_INFO* altImage) const override;
  int listMeanDistances(Fld* list) const override;
  std::int16_t chooseLineChars(const CPICT_INFO* image, Fld* field, std::uint32_t option,
                               std::int32_t direction) const override;
  std::uint32_t engineMode() const override;
  int japaneseSetOpenResult(const char** message) const override;
  int recognizeEnglishFlds(Fld* first, int count, CPICT_INFO* image, LayoutFlds* flds) const override;
};

// The recognition of a context: its own, or, for a work state that reads
// nothing (dot clusters, reading order), the answers of UnloadedRecognition.
// Every step that reads boxes is handed the recognisers it reads with.
const RecognitionPort& recognitionOf(const PageContext& page);

// Shows CP932 text through the context's message box; 1 (as with the
// messages off) when the context has none.
int showPageMessage(const PageContext& page, const char* text);

// Lays out through the context's layout main (LayoutMainPort::layOut); -1,
// nothing laid out, when the context has none.
int layOutAgain(const PageContext& page, LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage,
                KeisenLists* keisen, std::int16_t keep, CPICT_INFO* closedImage);
