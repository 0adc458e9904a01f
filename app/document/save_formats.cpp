// The table of format codes (save_formats.h).

#include "app/document/save_formats.h"

#include <algorithm>
#include <array>

namespace quvel::app {
namespace {

using D = SaveDriver;

// Maps a format code to the driver that writes it, a display name and whether the PDF security
// step follows. The entries sit in a compile-time array in ascending code order; saveFormatFor
// searches it by halves, and saveFormats hands out a view of the same array, so references and
// spans stay valid for the whole run.
constexpr std::array kFormats{
    SaveFormat{1, D::kText, "テキスト"},
    SaveFormat{2, D::kNotYet, "RTF"},
    SaveFormat{3, D::kNotYet, "一太郎"},
    SaveFormat{4, D::kNotYet, "HTML"},
    SaveFormat{5, D::kNotYet, "PDF", true},
    SaveFormat{6, D::kNotYet, "Excel 97-2003"},
    SaveFormat{7, D::kNotYet, "CSV"},
    SaveFormat{8, D::kNotYet, "XHTML"},
    SaveFormat{9, D::kNotYet, "CSV (ページ区切り)"},
    SaveFormat{10, D::kNotYet, "テキスト (区切り文字指定)"},
    SaveFormat{11, D::kNotYet, "PDF (透明テキスト付き画像)", true},
    SaveFormat{12, D::kNotYet, "PowerPoint 97-2003"},
    SaveFormat{14, D::kText, "Unicodeテキスト"},
    SaveFormat{15, D::kNotYet, "PDF (高圧縮画像)", true},
    SaveFormat{91, D::kNotYet, "一太郎用RTF"},
    SaveFormat{92, D::kNotYet, "Word 97-2003"},
    SaveFormat{93, D::kNotAvailable, "DocuWorks"},
    SaveFormat{94, D::kNotAvailable, "PDF (pdfFactory)"},
    SaveFormat{98, D::kNotYet, "OCR XML"},
    SaveFormat{99, D::kOcrDocument, "OCR文書ファイル"},
    SaveFormat{101, D::kNotYet, "Word 2007以降"},
    SaveFormat{102, D::kNotYet, "Excel 2007以降"},
    SaveFormat{103, D::kNotYet, "PowerPoint 2007以降"},
    SaveFormat{104, D::kNotYet, "XPS"},
    SaveFormat{106, D::kNotYet, "EPUB3"},
};

// The build stops here when an entry is out of order, because the binary search below would then
// miss codes that are listed.
static_assert(std::is_sorted(kFormats.begin(), kFormats.end(),
                             [](const SaveFormat& a, const SaveFormat& b) { return a.code < b.code; }));

}  // namespace

const SaveFormat& saveFormatFor(int code) {
  const auto found = std::lower_bound(kFormats.begin(), kFormats.end(), code,
                                      [](const SaveFormat& f, int c) { return f.code < c; });
  // Code 13 lands on the entry of 14, fails the equality test and gives the front entry, whose
  // code field then reads 1, not 13. The end test comes first since a code above 106 has no entry
  // to read. The text entry must stay the lowest code to remain this fallback.
  return found != kFormats.end() && found->code == code ? *found : kFormats.front();
}

std::span<const SaveFormat> saveFormats() { return kFormats; }

}  // namespace quvel::app
