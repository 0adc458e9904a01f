#pragma once
// ferrisk, the English recogniser: Latin-script text read by Tesseract on
// its English language data, answered as character boxes on the Japanese
// recogniser's distance scale with full-width Shift-JIS codes. Every
// European language is read as English.
//
// Its data: the language data of Tesseract (eng.traineddata in the tessdata
// folder: $TESSDATA_PREFIX, else Debian's folder) and the distance map
// "brevik10english.lin" of the data set (distance_map.h). Without either the
// recogniser is not available: the dictionary open says so once through
// takeEnglishRecogDicMessage, the box readers answer 1 without a list, the
// field reader 0 and the one-box reader 0, and their callers keep their
// Japanese readings. Starting Tesseract is most of the open's cost: it can
// wait for the first page that needs it (openEnglishRecogDicAtFirstUse).
// Tesseract itself is in a library of its own, libquvel_tessenglish.so
// (tess_library.h), loaded by the first start: a start that cannot load it
// fails as one without language data (missing: kEnglishNoData, not loading:
// kEnglishBadData), naming the library.
//
// English learning dictionaries are not kept: their paths are accepted and
// ignored. One Tesseract instance serves every call, on the caller's thread,
// one call at a time.

#include <cstdint>

#include "records/records.h"
#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

struct LayoutFlds;

enum : int {
  kEnglishOk = 1,
  kEnglishNotRead = 0,
  kEnglishNoMemory = -111,
  kEnglishNoData = -121,   // a language data file or the distance map is missing
  kEnglishBadData = -128,  // the distance map is broken
};

// Opens the recogniser: reads the distance map at englishPath (CP932 path)
// and starts Tesseract on the languages it names. The learning paths and
// the transfer table path are accepted and not used. kEnglishOk,
// kEnglishNoData or kEnglishBadData (then the recogniser is not available).
QUVEL_C_EXPORT int openEnglishRecogDic(const char* englishPath, const char* const* systemLearnPaths,
                                       int systemLearnCount, const char* learnPath, const char* transTblPath);
// Receives the message (CP932) of a start that failed at first use.
typedef void (*EnglishStartFailureReport)(const char* message);
// As openEnglishRecogDic, with the same results, but Tesseract is started
// at the recogniser's first use (the first reading, or
// isEnglishRecogAvailable) instead of here. The start checks what the open
// would have: the language data must still be there (else kEnglishNoData)
// and load (else kEnglishBadData). A start that fails leaves the recogniser
// not available, as a failed open does, names the file once
// (takeEnglishRecogDicMessage) and, when `report` is given, hands it that
// message at once.
QUVEL_C_EXPORT int openEnglishRecogDicAtFirstUse(const char* englishPath, const char* const* systemLearnPaths,
                                                 int systemLearnCount, const char* learnPath,
                                                 const char* transTblPath, EnglishStartFailureReport report);
// Stops Tesseract; the recogniser is not available until the next open.
QUVEL_C_EXPORT void closeEnglishRecogDic(void);
// 1 while the recogniser is open, else 0.
QUVEL_C_EXPORT int isEnglishRecogAvailable(void);
// The text naming the file a failed open missed (CP932), the first time it
// is asked after that failure; null otherwise, so a file is named once.
QUVEL_C_EXPORT const char* takeEnglishRecogDicMessage(void);

// Reads the single letter in box's rectangle into its candidates. 1 (a box
// where nothing is read gets the full-width space with distance
// kEnglishNothingDistance and no candidate); 0 when not available.
QUVEL_C_EXPORT std::int16_t recognizeEnglishChar(const CPICT_INFO* image, Recg* box, const TextLine* line);
// Reads the text in rect (inclusive page coordinates) as one line into a
// new list *reading (boxes in page coordinates, no spaces). attr is the
// field's attribute block (not used: the character-kind map in force
// decides the codes). 1, also when not available (then *reading stays
// null); -111 out of memory (nothing is left in *reading).
QUVEL_C_EXPORT int recogOneBoxEnglish(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes* attr,
                                      Recg** reading);
// The same for text set rotated in a vertical line: the box is turned a
// quarter turn left before it is read, the letter boxes are turned back and
// carry the English-read word 90.
QUVEL_C_EXPORT int vrecogOneBoxEnglish(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes* attr,
                                       Recg** reading);
// vrecogOneBoxEnglish without the letters' alternatives, for less: every box
// holds at most one candidate, the letter's own reading. Where the kind map
// admits it, that is the first candidate vrecogOneBoxEnglish gives the box,
// at the same rectangle and distance; a box whose own reading the kind map
// refuses (or that Tesseract left empty) has no candidate here, where
// vrecogOneBoxEnglish may give it one of the alternatives.
QUVEL_C_EXPORT int vrecogOneBoxEnglishOwnLetters(const CPICT_INFO* image, const quvel::Rect* rect,
                                                 const AreaAttributes* attr, Recg** reading);
// recogOneBoxEnglish and vrecogOneBoxEnglish on the box's strokes thinned
// by one page pixel on every side: a second reading of words whose strokes
// swelled until their counters closed (print thresholded too dark), where
// Tesseract's line reader gives no word at all.
QUVEL_C_EXPORT int recogOneBoxEnglishThinned(const CPICT_INFO* image, const quvel::Rect* rect,
                                             const AreaAttributes* attr, Recg** reading);
QUVEL_C_EXPORT int vrecogOneBoxEnglishThinned(const CPICT_INFO* image, const quvel::Rect* rect,
                                              const AreaAttributes* attr, Recg** reading);
// Reads every line of `count` fields from `first` (of a table: its cells)
// into the line's chosen list, a space box between words, and sets the
// line's line-feed flag. 1; 0 when not available or a field cannot be read;
// -111 out of memory.
QUVEL_C_EXPORT int recognizeEnglishAllForWin(Fld* first, int count, CPICT_INFO* image, LayoutFlds* flds);

// The distance of a box where the one-box reader found no letter: above the
// noise limit of the layout's judgements.
inline constexpr std::uint16_t kEnglishNothingDistance = 2000;

namespace quvel::ferrisk {
// The folder Tesseract's language data is looked for in; empty goes back
// to $TESSDATA_PREFIX or Debian's folder. Takes effect at the next open.
QUVEL_EXPORT void setTessdataFolder(const char* folder);
// The folder in use.
QUVEL_EXPORT const char* tessdataFolder();
}  // namespace quvel::ferrisk
