// The process-wide dictionary set and its close.

#include "recog_jpn/dictionary_set.h"

#include "classify/wendrill.h"
#include "platform/brennick/brennick.h"
#include "platform/pellory/pellory.h"
#include "recog_jpn/box_normalise.h"
#include "recog_jpn/box_reading_memo.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

DictionarySet& dictionarySet() {
  // Never destroyed: the allocator that holds its blocks may be gone at exit.
  static DictionarySet& set = *new DictionarySet;
  return set;
}

void publishPaths(DictionarySet& s) {
  rcg__.greenLinkPath = s.greenLinkPath.data();
  rcg__.userTemplatePath = s.userTemplatePath.data();
  rcg__.userIndexPath = s.userIndexPath.data();
}

// Frees every table in the order the set was built, the common data that
// borrows the template and class arrays, and the dictionaries of the
// classifier library and the multi-valued classifier. The font-class
// dictionary stays open, and the path strings stay for the learning
// operations.
void closeDictionarySet(DictionarySet& s) {
  forgetBoxReadings(s);
  s.red.reset();
  s.yellow.reset();
  s.green.reset();
  s.redLinks.reset();
  s.yellowLinks.reset();
  s.templates.reset();
  s.templateMarks.reset();
  detachLearningDictionaries(s);
  s.systemGreenLinks.reset();
  s.fine.reset();
  s.context.reset();
  s.features.reset();
  releaseKeptBoxImage();
  s.kwCharTable.reset();
  s.charAttrFlags = nullptr;
  s.charWidthRates = nullptr;
  s.charHeightRates = nullptr;
  if (getCommonDataReady() != 0) freeCommonData();
  (void)CloseKwDicCE();
  (void)CloseMVDic();
  s.open = false;
}

}  // namespace quvel::kestrun

std::int16_t closeRecogDic(void) {
  quvel::kestrun::closeDictionarySet(quvel::kestrun::dictionarySet());
  return kRcgOk;
}
