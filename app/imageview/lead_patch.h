#pragma once
// CLeadPatch: the imaging control as the program uses it. It loads the
// image files the image layer cannot read (from a file or a file image in
// memory), writes the loaded picture (TIFF written with its orientation
// tag reset to top-left) and hands the control to the tone corrections.
// Main thread only.
//
// The control reads files only as bytes in memory, its format chosen from
// the first bytes (platform/imagectl), so every file takes the memory path.
// Its decoder reads the old formats without the faults other controls
// needed byte fixes for (a 1-bit PCX whose header palette is all zeros
// reads black on white), so the bytes are loaded as they are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/imagectl/imaging_port.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

// The control's id under the main window.
inline constexpr int kImagingControlId = 1886;

// Results of CreateImagingControl and CreateOrExit.
inline constexpr int kLeadCreated = 0;
inline constexpr int kLeadCreateFailed = 1;
inline constexpr int kLeadCreateException = 2;  // CreateOrExit only

// Result of the loads for a failure of their own (a missing file, a file
// that cannot be read, no control): the control's codes are all other
// non-zero values (imaging_control.h).
inline constexpr short kLeadFailed = -1;

// Results of ResetTiffOrientation.
inline constexpr int kTiffOrientationChanged = 0;
inline constexpr int kTiffOrientationTooShort = 1;    // the bytes end before what is read
inline constexpr int kTiffOrientationUnexpected = 2;  // not a little-endian TIFF, an empty directory, or an orientation entry not one SHORT
inline constexpr int kTiffOrientationNone = 3;        // no orientation entry in the chain of directories

class CLeadPatch {
 public:
  CLeadPatch();
  ~CLeadPatch();
  CLeadPatch(const CLeadPatch&) = delete;
  CLeadPatch& operator=(const CLeadPatch&) = delete;

  // Creates the control (a hidden one: it has no window of its own here)
  // for `parent` with `id`: kLeadCreated, or kLeadCreateFailed after the
  // message "初期化に失敗しました。" (unless `showMessages` is false).
  int CreateImagingControl(ui::WindowRef parent, int id, bool showMessages = true);

  // Creates the control for the main window with kImagingControlId. On
  // failure it shows "初期化時に異常が発生しました。(1)", or "(2)" when the
  // creation threw, and returns kLeadCreateFailed or kLeadCreateException.
  // It never ends the program: a caller that wanted the control to read a
  // file keeps the image layer's own result.
  int CreateOrExit(bool showMessages = true);

  // Loads page `page` (1 = the first; 0 is taken as 1) of the file at
  // `path` (UTF-8) at `bits` bits per pixel (0 = as stored). With
  // `checkPath` a path that is not an existing regular file fails at once.
  // `flag` is kept for the callers and changes nothing. 0 success,
  // kLeadFailed, otherwise the control's code.
  short LoadImageFile(const std::string& path, int bits, int page, int flag, bool checkPath);

  // The same for a file image in memory (its size is the span's).
  short LoadImageMemory(std::span<const std::uint8_t> block, int bits, int page, int flag);

  // Writes the loaded picture to `path` (replaced atomically) in format
  // `format` (imagectl's codes: 2 GIF, 3 TIFF, 75 TIFF with LZW) at `bits`
  // bits per pixel. GIF first reduces the picture itself to `bits`. TIFF
  // gets its orientation tag reset (ResetTiffOrientation over the whole
  // file; a file it cannot change is written as it is). `quality`
  // and `flag` change nothing for these formats. 0, or the control's code.
  short SaveImageFile(const std::string& path, int format, int bits, int quality, int flag);

  // Sets the orientation tag of the first directory chain of a
  // little-endian TIFF in `bytes` (its first `length` bytes) to 1, top
  // left: kTiffOrientationChanged when it did, else one of the other
  // kTiffOrientation codes and the bytes unchanged. Every count and offset
  // is checked against `length`, and a directory seen before ends the
  // chain (kTiffOrientationNone).
  static int ResetTiffOrientation(std::uint8_t* bytes, std::size_t length);

  // The control; null before it was created.
  imagectl::ImagingPort* control() { return control_.get(); }

 private:
  std::unique_ptr<imagectl::ImagingPort> control_;
};

}  // namespace quvel::app
