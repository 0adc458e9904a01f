#pragma once
// The English recogniser's box readers as the English passes of the line
// driver call them: the English recogniser's own by default; tests put in
// readers of their own and put the saved table back. The reader of own
// letters may be null: vertical runs are then read in full at once; so may
// the readers of thinned strokes.

#include <cstdint>

#include "records/records.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {

struct EnglishReaders {
  // Read rect of the page (upright; turned a quarter turn for text set
  // rotated in vertical lines) into a new list *reading. 1 with or
  // without a list, else a failing status.
  int (*recogOneBoxEnglish)(const CPICT_INFO* image, const Rect* rect, const AreaAttributes* attr, Recg** reading);
  int (*vrecogOneBoxEnglish)(const CPICT_INFO* image, const Rect* rect, const AreaAttributes* attr, Recg** reading);
  // vrecogOneBoxEnglish with each letter's own reading only, for less
  // (vrecogOneBoxEnglishOwnLetters).
  int (*vrecogOneBoxEnglishOwnLetters)(const CPICT_INFO* image, const Rect* rect, const AreaAttributes* attr,
                                       Recg** reading) = nullptr;
  // The readers on the box's strokes thinned by one pixel, for runs of
  // swollen letters the readers above give no word for; may be null.
  int (*recogOneBoxEnglishThinned)(const CPICT_INFO* image, const Rect* rect, const AreaAttributes* attr,
                                   Recg** reading) = nullptr;
  int (*vrecogOneBoxEnglishThinned)(const CPICT_INFO* image, const Rect* rect, const AreaAttributes* attr,
                                    Recg** reading) = nullptr;
};

EnglishReaders& englishReaders();

}  // namespace quvel::kestrun
