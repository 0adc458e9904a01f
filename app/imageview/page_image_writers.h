#pragma once
// Page images written as single-image files: the output format codes and
// the image layer's fields each takes, the writers of one packed bitmap as
// TIFF (five compressions), PNG, JPEG or BMP, and the colour question of
// the 1-bit-only TIFF compressions. Paths are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::app {

class CProgShow;

// What an output format code hands the image layer. Codes: 1 BMP; 2-5 and
// 13 TIFF (none, Huffman, G3, G4, LZW); 6-9 and 14 the same as one
// multi-page TIFF; 10 image PDF; 11 JPEG; 12 PNG.
struct ImageFormatFields {
  std::int16_t fileType = 0;     // kPictFile*; 0 for the image PDF
  std::int16_t compression = 0;  // kTiffCompression* of the TIFF codes
  bool multiPage = false;
  bool oneBitOnly = false;  // pictures are reduced to 1 bit first
};
// The fields of `code`; nullopt for a code outside 1..14.
std::optional<ImageFormatFields> imageFormatFields(int code);

// The extension of `code`'s files with its dot: 1 ".bmp", 10 ".pdf",
// 11 ".jpg", 12 ".png", every other code ".tif".
std::string_view GetImageFileExtension(int code);

// The question asked before a colour picture is saved in a 1-bit-only
// format (UTF-8), and asking it (OK and Cancel): true for OK.
inline constexpr std::string_view kColourReductionQuestion =
    "このファイルフォーマットで保存されるカラー画像はモノクロイメージに減色されます。続行しますか？";
bool askColourReduction();

// Sets the picture's save fields for `code` (file type, compression, option
// words 0, JPEG quality 75, PNG interlace 0 and level 6). False for a code
// without a single-image or multi-page TIFF writer (10 and unknown codes).
bool setPictureSaveFields(CPICT_INFO& picture, int code);

// Writes `picture` to `path` with the image layer, the progress dialog's bar
// following the rows when one is given: 1 saved, 0 not.
int savePictureWithProgress(CPICT_INFO& picture, const std::string& path, CProgShow* progress);

// The single-image writers: the packed bitmap `dib` written to `path`,
// `progress` (or null) following. 1 saved, 0 not (not a bitmap, refused
// question, the image layer failed).
// TIFF of code 2-5 or 13; codes 3-5 reduce a deeper picture to 1 bit, after
// the colour question when `ask` is set (Cancel: 0).
int SaveDibAsTiff(const std::string& path, GHandle dib, CProgShow* progress, int code, bool ask);
int SaveDibAsPng(const std::string& path, GHandle dib, CProgShow* progress);
int SaveDibAsJpeg(const std::string& path, GHandle dib, CProgShow* progress);
int SaveDibAsBmp(const std::string& path, GHandle dib, CProgShow* progress);
// The writer of `code` (1, 2-5, 13, 11, 12; TIFF without the question):
// its result; 0 for a code without one.
int SaveDibAsCode(const std::string& path, GHandle dib, CProgShow* progress, int code);

}  // namespace quvel::app
