// Box recognition through the rectangle cache.

#include "engine/linerecog/box_recognition.h"

#include <algorithm>

#include "engine/core/engine_services.h"
#include "engine/linerecog/recg_results.h"
#include "records/recg_list.h"

namespace {

// One cache per process: one page and one line are recognised at a time.
constinit Recg* cacheHead = nullptr;

const Recg* findCachedRect(const Recg* cache, const Recg& box) {
  if (cache == nullptr) return nullptr;
  for (const Recg* p = cache->next; p != cache; p = p->next) {
    if (recgSameRect(*p, box)) return p;
  }
  return nullptr;
}

int recognizeUncached(const CPICT_INFO* image, Recg* box, const TextLine* line, int direction) {
  const EngineServices& services = engineServices();
  const short result = services.GetGBKLang() == 0 ? services.recognizeChar(image, box, line, direction)
                                                  : services.recognizeChineseBox(image, box, line);
  return result;
}

int recognizeLineBoxesIn(TextLine* line, const CPICT_INFO* image, int direction) {
  if (line == nullptr || line->recg == nullptr) return kBoxRecognized;
  for (Recg* box = line->recg->next; box != line->recg; box = box->next) {
    const int result = recognizeBoxCached(image, box, &cacheHead, nullptr, direction);
    if (result < 1) return result;
    box->segKind = kSegPlain;
  }
  return kBoxRecognized;
}

}  // namespace

Recg** boxResultCache() { return &cacheHead; }

void freeBoxResultCache() { freeRecgList(&cacheHead); }

int recognizeBoxCached(const CPICT_INFO* image, Recg* box, Recg** cache, const TextLine* line, int direction) {
  if (box == nullptr) return kBoxBadArgument;
  if (cache == nullptr) return recognizeUncached(image, box, line, direction);
  if (const Recg* hit = findCachedRect(*cache, *box)) {
    copyRecgRezult(hit, box);
    return kBoxRecognized;
  }
  const int result = recognizeUncached(image, box, line, direction);
  if (result < 1) return result;
  Recg* entry = createRecg(cache);
  if (entry == nullptr) {
    freeRecgList(cache);
    return kBoxCacheNoMemory;
  }
  entry->x1 = box->x1;
  entry->y1 = box->y1;
  entry->x2 = box->x2;
  entry->y2 = box->y2;
  copyRecgRezult(box, entry);
  return kBoxRecognized;
}

int recognizeUnionBox(const Recg& a, const Recg& b, Recg* box, const CPICT_INFO* image, const TextLine* line,
                      int direction) {
  box->x1 = std::min(a.x1, b.x1);
  box->y1 = std::min(a.y1, b.y1);
  box->x2 = std::max(a.x2, b.x2);
  box->y2 = std::max(a.y2, b.y2);
  return recognizeBoxCached(image, box, &cacheHead, line, direction);
}

int recognizeLineBoxes(TextLine* line, const CPICT_INFO* image) {
  return recognizeLineBoxesIn(line, image, kRecgDirectionHorizontal);
}

int vRecognizeLineBoxes(TextLine* line, const CPICT_INFO* image) {
  return recognizeLineBoxesIn(line, image, kRecgDirectionVertical);
}
