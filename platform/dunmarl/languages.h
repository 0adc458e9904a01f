#pragma once
// The European languages of the multi-language engine: the recognition
// language code of an area (1 English, 1002..1056 the languages of the
// program's language list, 1001 + their number) gives the Tesseract
// language data that reads it and the Debian package that holds the data.

#include <cstdint>
#include <string>

namespace quvel::dunmarl {

struct LanguageData {
  std::string tessName;  // "fra"; empty when no Tesseract data reads the language
  std::string package;   // "tesseract-ocr-fra"; empty with tessName
};

// The data of a language code; empty names for codes outside 1..2000 and
// for languages Tesseract has no data for.
LanguageData languageData(std::int16_t language);

}  // namespace quvel::dunmarl
