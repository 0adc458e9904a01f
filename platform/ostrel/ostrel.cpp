/*
 * Exports the dictionary and font classification entry points. The folder set by one call is kept
 * in a process-wide string that the opening call later checks for being a directory.
 */
#include "platform/ostrel/ostrel.h"

#include "platform/ostrel/font_classes.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::string& dictionaryFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

std::int16_t SetKwDicPath(const char* folder) {
  dictionaryFolder() = folder ? folder : "";
  return kOstrelOk;
}

std::int16_t OpenKwDic(void) {
  const std::string& folder = dictionaryFolder();
  std::error_code error;
  // With no folder set the current directory is tested; the error_code overload turns a failed
  // lookup into false instead of an exception.
  if (!std::filesystem::is_directory(folder.empty() ? std::string(".") : folder, error)) return kOstrelCannotOpen;
  return kOstrelOk;
}

std::int16_t OpenKwFDic(void) { return kOstrelOk; }

std::int16_t FontClassificationALL(const CPICT_INFO* image, Fld* fields, int) {
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1) return kOstrelNoImage;
  quvel::ostrel::classifyFieldList(*image, fields);
  return kOstrelOk;
}
