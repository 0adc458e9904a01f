#pragma once
// The models of the page images' two file dialogs, without a window (their
// Qt dialogs are in ui/image_file_dialogs.h):
//  - CFileOpenDlgEx: image files opened for recognition, with a thumbnail
//    preview of the selected file and a button that gives up the file
//    choice for a whole folder; it checks the chosen names before closing;
//  - CDrawFileSaveDlg: the page images saved in one of 14 formats, all
//    images or the current one (the multi-page TIFF formats take all).
// Both only choose: the callers read and write the images.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/engine_ui.h"

namespace quvel::app {

// Image kinds of the two dialogs and their callers.
inline constexpr int kImageKindBmp = 1;
inline constexpr int kImageKindTiff = 2;  // uncompressed
inline constexpr int kImageKindTiffHuffman = 3;
inline constexpr int kImageKindTiffG3 = 4;
inline constexpr int kImageKindTiffG4 = 5;
inline constexpr int kImageKindMultiTiff = 6;  // multi-page, uncompressed
inline constexpr int kImageKindMultiTiffHuffman = 7;
inline constexpr int kImageKindMultiTiffG3 = 8;
inline constexpr int kImageKindMultiTiffG4 = 9;
inline constexpr int kImageKindPdf = 10;
inline constexpr int kImageKindJpeg = 11;
inline constexpr int kImageKindPng = 12;
inline constexpr int kImageKindTiffLzw = 13;
inline constexpr int kImageKindMultiTiffLzw = 14;
inline constexpr int kImageKindAllImages = 99;  // the open dialog's "all supported images"

// True for the multi-page TIFF kinds (6, 7, 8, 9, 14).
bool isMultiPageImageKind(int kind);
// The extension of a kind's files: ".tif" for the TIFF kinds, ".pdf",
// ".jpg", ".png", else ".bmp".
std::string_view imageKindExtension(int kind);

class CFileOpenDlgEx {
 public:
  static constexpr int kTemplateId = 205;
  enum : int { kIdFolder = 1630, kIdPreviewFrame = 20691, kIdSavePreview = 1387, kIdShowPreview = 20690 };
  // The bytes the chosen names may take: the folder, each name and their
  // zeros, and a final zero.
  static constexpr std::size_t kFileBufferSize = 32767;
  // The folder part of a chosen path may be at most this long.
  static constexpr std::size_t kMaxFolderBytes = 260;

  // A dialog whose type list is `filter` (the caller's "description|
  // patterns|" pairs; the list has PDF when the text holds "pdf"), opened
  // on the type of image kind `kind`.
  CFileOpenDlgEx(std::string_view filter, int kind);

  // The 1-based type index of `kind` in a list with or without PDF (0 for
  // a kind the list lacks), and back (kBmp for index 1 and any index the
  // list lacks).
  static int FilterIndexFromKind(int kind, bool listHasPdf);
  static int KindFromFilterIndex(int index, bool listHasPdf);
  int FilterIndexFromKind(int kind) const { return FilterIndexFromKind(kind, listHasPdf_); }
  // The kind of the chosen type.
  int GetImageKind() const { return KindFromFilterIndex(filterIndex, listHasPdf_); }
  bool listHasPdf() const { return listHasPdf_; }

  int filterIndex = 0;  // the chosen type, 1-based
  int initialKind = 0;

  // ---- The preview
  // What the window does to the preview after an event.
  enum class Preview { kKeep, kClear, kMake, kMakeCached };
  int showPreview = 0;  // 20690
  int savePreview = 0;  // 1387: thumbnails go to the cache
  bool showPreviewEnabled = true;
  bool savePreviewEnabled = false;
  // 20690 or 1387 ticked or cleared while `path` (UTF-8; empty: none) is
  // selected; the selection changed to `path`.
  Preview setShowPreview(bool ticked, const std::string& path);
  Preview setSavePreview(bool ticked, const std::string& path);
  Preview OnFileNameChange(const std::string& path);

  // ---- Ending
  // 1630 pressed: the dialog ends as cancelled, the caller opens a folder.
  void OnFolderButton() { folderRequested = 1; }
  int folderRequested = 0;
  int severalFiles = 0;

  // OK pressed on `files` (UTF-8 paths as the file dialog hands them, all
  // in one folder). True keeps the dialog open after message 1301 (a name
  // that is no absolute path, a folder part over 260 bytes, more names than
  // the buffer takes) or 1298 (one file that does not exist, named with the
  // extension it was given). False closes it with the choice in `chosen`:
  // several files as they are, one file with the chosen type's extension
  // appended when its own is none of the listed ones.
  bool OnFileNameOK(ui::WindowRef owner, const std::vector<std::string>& files);
  std::vector<std::string> chosen;

 private:
  Preview makePreview() const { return savePreview != 0 ? Preview::kMakeCached : Preview::kMake; }

  bool listHasPdf_ = false;
};

class CDrawFileSaveDlg {
 public:
  static constexpr int kTemplateId = 639;
  enum : int { kIdAll = 20702, kIdCurrent = 20703 };
  enum : int { kRangeAll = 0, kRangeCurrent = 1 };
  static constexpr int kTypeCount = 14;
  static constexpr std::string_view kNote =
      "BMP・TIFF・JPEG・PNGでの全画像保存時はファイル名の末尾に00001から始まる5桁の連番が付加されます。";

  // A dialog opened on the type of image kind `kind`.
  explicit CDrawFileSaveDlg(int kind);

  // The 1-based type index of `kind` (1 for a kind the list lacks), the kind
  // of a 1-based index and of a 0-based list position (kBmp for others).
  static int FilterIndexFromKind(int kind);
  static int KindFromFilterIndex(int index);
  static int KindFromListPosition(int position);
  int GetImageKind() const { return KindFromFilterIndex(filterIndex); }

  // ---- Set by the caller before the dialog shows, read after OK
  int saveRange = kRangeCurrent;
  int currentImage = 0;  // the image shown now; 0 or less: none
  int filterIndex = 1;

  // ---- The window
  bool allEnabled = true;
  bool currentEnabled = true;
  // The dialog opens: the range buttons by the kind and the current image.
  void OnInitDialog();
  // The user chose list position `position` with `name` (UTF-8) in the name
  // box; the name box's new text (the kind's extension in place of the
  // name's own, when it has one).
  std::string OnTypeChange(int position, std::string_view name);

 private:
  void enableRange();
};

}  // namespace quvel::app
