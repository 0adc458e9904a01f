// File extensions of the output and image kinds (output_extensions.h).

#include "app/core/output_extensions.h"

namespace quvel::app {
namespace {

struct KindExtensions {
  int kind;
  std::string_view copy;      // CopyOutputExtension
  std::string_view transfer;  // GetOutputExtension
};

constexpr KindExtensions kOutputKinds[] = {
    {2, ".rtf", ".rtf"},     // RTF
    {3, ".jtd", ".jtd"},     // Ichitaro
    {4, ".htm", ".htm"},     // HTML
    {5, ".pdf", ".pdf"},     // PDF
    {6, ".xls", ".xls"},     // Excel 97-2003
    {7, ".csv", ".csv"},     // CSV
    {8, ".htm", ".htm"},     // XHTML
    {9, ".csv", ".csv"},     // CSV with page breaks
    {11, ".pdf", ".pdf"},    // PDF image with text
    {12, ".ppt", ".ppt"},    // PowerPoint 97-2003
    {13, ".xsn", ".txt"},
    {15, ".pdf", ".pdf"},    // PDF, high compression
    {91, ".txt", ".rtf"},    // RTF for Ichitaro
    {92, ".doc", ".doc"},    // Word (.doc)
    {93, ".xdw", ".txt"},    // DocuWorks
    {94, ".pdf", ".pdf"},
    {98, ".xml", ".txt"},    // OCR-result XML
    {99, ".quv", ".txt"},    // OCR document file
    {101, ".docx", ".docx"}, // Word 2007
    {102, ".xlsx", ".xlsx"}, // Excel 2007
    {103, ".pptx", ".pptx"}, // PowerPoint 2007
    {104, ".xps", ".xps"},   // XPS
    {105, ".txt", ".pdf"},
    {106, ".epub", ".epub"}, // EPUB3
};

constexpr std::string_view kDefaultExtension = ".txt";

const KindExtensions* findKind(int kind) {
  for (const KindExtensions& entry : kOutputKinds) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string_view CopyOutputExtension(int outputKind) {
  const KindExtensions* entry = findKind(outputKind);
  return entry != nullptr ? entry->copy : kDefaultExtension;
}

std::string_view GetOutputExtension(int outputKind) {
  const KindExtensions* entry = findKind(outputKind);
  return entry != nullptr ? entry->transfer : kDefaultExtension;
}

std::string_view CopyImageExtension(int imageKind) {
  switch (imageKind) {
    case 1:
      return ".bmp";
    case 10:
      return ".pdf";
    case 11:
      return ".jpg";
    case 12:
      return ".png";
    case 30:
      return ".xdw";
    default:
      return ".tif";
  }
}

}  // namespace quvel::app
