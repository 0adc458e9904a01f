#pragma once
// The question the OCR document file reader asks when a page's image name
// is already registered: skip it, skip it and every later one, or stop.

#include <string>

namespace quvel::app {

class DialogViews;

enum class OcrDuplicateAnswer { Skip, SkipAll, Stop };

// Asks about page `page` of the file, whose work image would be
// `workPath` (UTF-8).
OcrDuplicateAnswer askOcrDuplicate(DialogViews& views, const std::string& workPath, int page);

}  // namespace quvel::app
