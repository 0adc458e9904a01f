/*
 * Holds the one process-wide set of reject tables that loading, freeing and marking share. A load
 * empties the set before it reads, so a failed load does not leave the earlier dictionary in use.
 */
#include "engine/linerecog/lang_reject_dictionary.h"

#include "engine/layout/measures/recognition_switches.h"
#include "engine/linerecog/lang_reject_format.h"
#include "engine/linerecog/lang_reject_marks.h"

namespace {

dorvane::LangRejectTables rejectTables;

}  // namespace

int loadLangRejectDic(const char* path) {
  rejectTables.reset();
  // Tested after the reset, so a null path also unloads.
  if (path == nullptr) return dorvane::kLangRejectCannotOpen;
  return dorvane::readLangRejectDic(path, rejectTables);
}

int freeLangRejectDic() {
  rejectTables.reset();
  return 1;
}

int markUnlikelyChars(Fld* field) {
  if (field == nullptr || GetRejectoutRecog() != kRejectMarksWithDictionary || !rejectTables.loaded()) return 0;
  dorvane::markUnlikelyInFld(rejectTables, *field);
  return 0;
}

namespace dorvane {
const LangRejectTables& loadedLangRejectDic() { return rejectTables; }
}  // namespace dorvane
