// Box recognition through the rectangle cache.

#include "engine/linerecog/box_recognition.h"

#include "engine/linerecog/recg_results.h"
#include "records/box_corners.h"
#include "records/recg_list.h"

namespace {

// One cache per process: one page and one line are recognised at a time.
constinit Recg* cacheHead = nullptr;

// The picture whose pixels the process cache's results were read from: a
// rectangle of another picture holds other pixels, so the cache is emptied
// before it answers for one.
struct PictureIdentity {
  const std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t bytesPerRow = 0;
  std::int32_t height = 0;
  bool operator==(const PictureIdentity&) const = default;
};
constinit PictureIdentity cachePicture{};

PictureIdentity identityOf(const CPICT_INFO* image) {
  if (image == nullptr) return {};
  return {image->pixels, image->width, image->bytesPerRow, image->height};
}

// Empties the process cache when it was filled from another picture than
// `image`, and records `image` as the one it answers for.
void keepToPicture(Recg** cache, const CPICT_INFO* image) {
  if (cache != &cacheHead) return;
  const PictureIdentity picture = identityOf(image);
  if (cacheHead != nullptr && !(picture == cachePicture)) freeRecgList(&cacheHead);
  cachePicture = picture;
}

// A cache entry keeps the direction it was read in, in its work mark: the
// recogniser admits other forms in another direction (a vertical line's
// halves set side by side are read in both), so a reading answers only for
// its own direction.
void markDirection(Recg& entry, int direction) { entry.workMark = static_cast<std::int16_t>(direction); }

const Recg* findCachedRect(const Recg* cache, const Recg& box, int direction) {
  if (cache == nullptr) return nullptr;
  for (const Recg* p = cache->next; p != cache; p = p->next) {
    if (p->workMark == direction && recgSameRect(*p, box)) return p;
  }
  return nullptr;
}

int recognizeUncached(const RecognitionPort& recognition, const CPICT_INFO* image, Recg* box, const TextLine* line,
                      int direction) {
  return recognition.chineseMode() == 0 ? recognition.recognizeChar(image, box, line, direction)
                                        : recognition.recognizeChineseBox(image, box, line);
}

int recognizeLineBoxesIn(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image, int direction) {
  if (line == nullptr || line->recg == nullptr) return kBoxRecognized;
  for (Recg* box = line->recg->next; box != line->recg; box = box->next) {
    const int result = recognizeBoxCached(recognition, image, box, &cacheHead, nullptr, direction);
    if (result < 1) return result;
    box->segKind = kSegPlain;
  }
  return kBoxRecognized;
}

}  // namespace

Recg** boxResultCache() { return &cacheHead; }

void freeBoxResultCache() { freeRecgList(&cacheHead); }

int recognizeBoxCached(const RecognitionPort& recognition, const CPICT_INFO* image, Recg* box, Recg** cache,
                       const TextLine* line, int direction) {
  if (box == nullptr) return kBoxBadArgument;
  if (cache == nullptr) return recognizeUncached(recognition, image, box, line, direction);
  keepToPicture(cache, image);
  if (const Recg* hit = findCachedRect(*cache, *box, direction)) {
    copyRecgRezult(hit, box);
    return kBoxRecognized;
  }
  const int result = recognizeUncached(recognition, image, box, line, direction);
  if (result < 1) return result;
  Recg* entry = createRecg(cache);
  if (entry == nullptr) {
    freeRecgList(cache);
    return kBoxCacheNoMemory;
  }
  dorvane::copyCorners(*entry, *box);
  copyRecgRezult(box, entry);
  markDirection(*entry, direction);
  return kBoxRecognized;
}

int recognizeUnionBox(const RecognitionPort& recognition, const Recg& a, const Recg& b, Recg* box,
                      const CPICT_INFO* image, const TextLine* line, int direction) {
  dorvane::copyCorners(*box, a);
  dorvane::uniteCorners(*box, b);
  return recognizeBoxCached(recognition, image, box, &cacheHead, line, direction);
}

int recognizeLineBoxes(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return recognizeLineBoxesIn(recognition, line, image, kRecgDirectionHorizontal);
}

int vRecognizeLineBoxes(const RecognitionPort& recognition, TextLine* line, const CPICT_INFO* image) {
  return recognizeLineBoxesIn(recognition, line, image, kRecgDirectionVertical);
}
