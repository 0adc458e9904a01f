// The models of the page images' file dialogs (image_file_dialogs.h).

#include "app/core/image_file_dialogs.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/core/message_boxes.h"
#include "app/core/string_table.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// The save dialog's type list, 1-based index - 1 -> kind.
constexpr std::array<int, CDrawFileSaveDlg::kTypeCount> kSaveKinds = {
    kImageKindBmp,          kImageKindTiff,          kImageKindTiffHuffman,      kImageKindTiffG3,
    kImageKindTiffG4,       kImageKindTiffLzw,       kImageKindMultiTiff,        kImageKindMultiTiffHuffman,
    kImageKindMultiTiffG3,  kImageKindMultiTiffG4,   kImageKindMultiTiffLzw,     kImageKindPdf,
    kImageKindPng,          kImageKindJpeg,
};

// The open dialog's type list with PDF, 1-based index - 1 -> kind; without
// PDF the fifth entry is missing.
constexpr std::array<int, 6> kOpenKinds = {kImageKindBmp, kImageKindTiff, kImageKindJpeg,
                                           kImageKindPng, kImageKindPdf,  kImageKindAllImages};

// The extensions a chosen name may end in (compared without case).
constexpr std::array<std::string_view, 8> kListedExtensions = {".bmp", ".tif", ".tiff", ".jpg",
                                                               ".jpe", ".jpeg", ".png", ".pdf"};

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// The extension of the file name in `path` ("." and what follows the last
// dot of the name), lower case; empty without one or with a final dot.
std::string nameExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
  return lowerAscii(name.substr(dot));
}

bool isPdfPath(std::string_view path) { return nameExtension(path) == ".pdf"; }

// The bytes `files` take in the dialog's buffer: the folder and its zero,
// each name and its zero, and the final zero. Every path must be absolute
// and its folder part at most kMaxFolderBytes long.
bool namesFit(const std::vector<std::string>& files) {
  if (files.empty()) return false;
  std::size_t bytes = 1;
  for (const std::string& file : files) {
    const std::size_t slash = file.rfind('/');
    if (file.empty() || file.front() != '/' || slash + 1 == file.size()) return false;
    const std::size_t nameOffset = slash + 1;
    if (nameOffset > CFileOpenDlgEx::kMaxFolderBytes) return false;
    if (&file == &files.front()) bytes += nameOffset;
    bytes += file.size() - nameOffset + 1;
  }
  return bytes <= CFileOpenDlgEx::kFileBufferSize;
}

void showNotFound(ui::WindowRef owner, const std::string& path) {
  const std::string name = utf8ToCp932(path, Unconvertible::Replace).value_or("");
  showMessageBox(owner, formatMessage(loadString(kIdsFileNotFound).value_or(""), {name}), kMbOk | kMbIconWarning);
}

}  // namespace

bool isMultiPageImageKind(int kind) {
  return kind == kImageKindMultiTiff || kind == kImageKindMultiTiffHuffman || kind == kImageKindMultiTiffG3 ||
         kind == kImageKindMultiTiffG4 || kind == kImageKindMultiTiffLzw;
}

std::string_view imageKindExtension(int kind) {
  switch (kind) {
    case kImageKindTiff:
    case kImageKindTiffHuffman:
    case kImageKindTiffG3:
    case kImageKindTiffG4:
    case kImageKindTiffLzw:
    case kImageKindMultiTiff:
    case kImageKindMultiTiffHuffman:
    case kImageKindMultiTiffG3:
    case kImageKindMultiTiffG4:
    case kImageKindMultiTiffLzw:
      return ".tif";
    case kImageKindPdf:
      return ".pdf";
    case kImageKindJpeg:
      return ".jpg";
    case kImageKindPng:
      return ".png";
    default:
      return ".bmp";
  }
}

// ---- The open dialog

CFileOpenDlgEx::CFileOpenDlgEx(std::string_view filter, int kind)
    : initialKind(kind), listHasPdf_(filter.find("pdf") != std::string_view::npos) {
  filterIndex = FilterIndexFromKind(kind);
}

int CFileOpenDlgEx::FilterIndexFromKind(int kind, bool listHasPdf) {
  int index = 0;
  for (int k : kOpenKinds) {
    if (k == kImageKindPdf && !listHasPdf) continue;
    ++index;
    if (k == kind) return index;
  }
  return 0;
}

int CFileOpenDlgEx::KindFromFilterIndex(int index, bool listHasPdf) {
  int position = 0;
  for (int k : kOpenKinds) {
    if (k == kImageKindPdf && !listHasPdf) continue;
    if (++position == index) return k;
  }
  return kImageKindBmp;
}

CFileOpenDlgEx::Preview CFileOpenDlgEx::setShowPreview(bool ticked, const std::string& path) {
  showPreview = ticked ? 1 : 0;
  savePreviewEnabled = ticked;
  if (!ticked || path.empty()) return Preview::kClear;
  return makePreview();
}

CFileOpenDlgEx::Preview CFileOpenDlgEx::setSavePreview(bool ticked, const std::string& path) {
  savePreview = ticked ? 1 : 0;
  // Clearing it changes nothing at once: only later thumbnails stay out
  // of the cache.
  if (!ticked || path.empty() || isPdfPath(path)) return Preview::kKeep;
  return Preview::kMakeCached;
}

CFileOpenDlgEx::Preview CFileOpenDlgEx::OnFileNameChange(const std::string& path) {
  if (path.empty()) return Preview::kKeep;
  if (isPdfPath(path)) {
    showPreviewEnabled = false;
    savePreviewEnabled = false;
    return showPreview != 0 ? Preview::kClear : Preview::kKeep;
  }
  showPreviewEnabled = true;
  savePreviewEnabled = showPreview != 0;
  return showPreview != 0 ? makePreview() : Preview::kKeep;
}

bool CFileOpenDlgEx::OnFileNameOK(ui::WindowRef owner, const std::vector<std::string>& files) {
  chosen.clear();
  severalFiles = 0;
  if (!namesFit(files)) {
    ShowWarningByIdFor(kIdsNameTooLongOrTooMany, owner);
    return true;
  }
  if (files.size() > 1) {
    severalFiles = 1;
    chosen = files;
    return false;
  }
  std::string path = files.front();
  const std::string extension = nameExtension(path);
  const bool listed = std::find(kListedExtensions.begin(), kListedExtensions.end(), extension) !=
                      kListedExtensions.end();
  if (!listed) {
    // The chosen type's extension; "all images" and BMP give ".bmp".
    const std::string_view added = imageKindExtension(GetImageKind());
    if (path.size() + added.size() < kFileBufferSize) path += added;
  }
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    chosen = {path};
    return false;
  }
  showNotFound(owner, path);
  return true;
}

// ---- The save dialog

CDrawFileSaveDlg::CDrawFileSaveDlg(int kind) : filterIndex(FilterIndexFromKind(kind)) {}

int CDrawFileSaveDlg::FilterIndexFromKind(int kind) {
  const auto* it = std::find(kSaveKinds.begin(), kSaveKinds.end(), kind);
  return it == kSaveKinds.end() ? 1 : static_cast<int>(it - kSaveKinds.begin()) + 1;
}

int CDrawFileSaveDlg::KindFromFilterIndex(int index) {
  return index >= 1 && index <= kTypeCount ? kSaveKinds[static_cast<std::size_t>(index - 1)] : kImageKindBmp;
}

int CDrawFileSaveDlg::KindFromListPosition(int position) { return KindFromFilterIndex(position + 1); }

void CDrawFileSaveDlg::enableRange() {
  const bool multiPage = isMultiPageImageKind(GetImageKind());
  allEnabled = !multiPage;
  // Without an image on show there is no current image to save, whatever
  // the type.
  currentEnabled = !multiPage && currentImage > 0;
}

void CDrawFileSaveDlg::OnInitDialog() {
  enableRange();
  if (currentImage <= 0) saveRange = kRangeAll;
}

std::string CDrawFileSaveDlg::OnTypeChange(int position, std::string_view name) {
  filterIndex = position + 1;
  enableRange();
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < start || dot + 1 == name.size()) return std::string(name);
  return std::string(name.substr(0, dot)) + std::string(imageKindExtension(GetImageKind()));
}

}  // namespace quvel::app
