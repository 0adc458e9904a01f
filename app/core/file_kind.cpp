// File kinds by extension (file_kind.h).

#include "app/core/file_kind.h"

#include "app/core/path_names.h"
#include "app/core/sjis_text.h"

namespace quvel::app {
namespace {

struct ExtensionKind {
  std::string_view extension;  // without the dot
  int kind;
};

constexpr ExtensionKind kKinds[] = {
    {"bmp", kFileKindBmp},  {"tif", kFileKindTiff}, {"tiff", kFileKindTiff}, {"jpg", kFileKindJpeg},
    {"jpe", kFileKindJpeg}, {"jpeg", kFileKindJpeg}, {"png", kFileKindPng},  {"pdf", kFileKindPdf},
    {"quv", kFileKindOcrDocument}, {"qve", kFileKindOcrDocument}, {"xdw", kFileKindDocuWorks},
};

}  // namespace

// The folder is cut off first, so "/a.pdf/scan" has no extension and counts as other. A leading
// dot does count here: ".png" is a PNG. A name ending in a dot has an empty extension, which
// matches no entry.
int GetFileKind(std::string_view path) {
  const std::string_view name = path.substr(FindFileNamePart(path));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kFileKindOther;
  const std::string_view extension = name.substr(dot + 1);
  for (const ExtensionKind& entry : kKinds) {
    // The table is searched in order and the first match wins, so each extension should appear
    // once.
    if (textEqualsNoCase(extension, entry.extension)) return entry.kind;
  }
  return kFileKindOther;
}

bool isImageFileKind(int kind) {
  return kind == kFileKindBmp || kind == kFileKindTiff || kind == kFileKindJpeg || kind == kFileKindPng;
}

}  // namespace quvel::app
