// The duplicate question of the OCR document file reader
// (ocr_duplicate_question.h).

#include "app/document/ocr_duplicate_question.h"

#include "app/core/message_dialogs.h"
#include "app/core/message_format.h"
#include "app/core/path_names.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"

namespace quvel::app {

// The message is built from the work image's title and the page number, and the button pressed
// picks the answer.
OcrDuplicateAnswer askOcrDuplicate(DialogViews& views, const std::string& workPath, int page) {
  std::string title = workPath;
  // Changes the string in place, hence the copy of `workPath` above.
  GetFileTitleNoExt(title);
  CJudge2Dlg question(views);
  const std::string format = loadString(kIdsOcrPageDuplicate).value_or(std::string());
  question.message =
      formatMessage(format, {utf8ToCp932(title, Unconvertible::Replace).value_or(std::string()), page});
  switch (question.doModal()) {
    case kIdCancel: return OcrDuplicateAnswer::Stop;
    case kIdIgnore: return OcrDuplicateAnswer::SkipAll;
    // Any result but cancel and ignore skips this one page, so the question can come again for a
    // later duplicate.
    default: return OcrDuplicateAnswer::Skip;
  }
}

}  // namespace quvel::app
