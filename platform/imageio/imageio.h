#pragma once
// The image layer: operations on CPICT_INFO picture records.
//
// Conventions shared by every operation (see cpict_info.h for the record):
// - Results are 16-bit codes: kImgOk (1) on success, otherwise one of the
//   codes below. Operations that the callers test only for "not 1" still say
//   which code they give.
// - Destination records must be empty (InitCPictInfo) or own their pixels: a
//   destination's previous pixels and colour table are released when the new
//   picture replaces them, and only on success. On failure the destination is
//   left as it was. Source and destination may be the same record.
// - A new picture keeps its source's resolutions, save fields and borrowed
//   file path; only geometry, depth, pixels and colour table change.
// - Coordinates are pixels with y growing downwards; rectangles are
//   inclusive (x1, y1, x2, y2) like the engine's.
//
// Resolutions: xResolution and yResolution are the dots per inch stored in
// image files, horizontally and vertically. workResolution is the resolution
// that the engine's thresholds scale with; the file readers set it to the
// horizontal resolution. The layout engine stores its working resolution in
// yResolution before it saves an image and takes it back after loading, so
// both x and y resolution survive every file round trip unchanged.

#include <cstddef>
#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Result codes.
inline constexpr short kImgOk = 1;
inline constexpr short kImgInvalid = 0;  // bad arguments, empty picture, or a depth the operation does not take
inline constexpr short kImgNoMemory = -111;  // an allocation failed
inline constexpr short kImgCannotOpen = -121;  // the file cannot be opened or created
inline constexpr short kImgWriteError = -122;  // writing the file failed
inline constexpr short kImgReadError = -123;  // the file is truncated, corrupt, or has no such page
inline constexpr short kImgCloseError = -124;  // finishing the file (flush, rename) failed
inline constexpr short kImgUnsupported = -125;  // not a format, compression or depth this layer reads or writes
inline constexpr short kImgCancelled = -126;  // the progress callback asked to stop
inline constexpr short kImgTooLarge = -127;  // the picture is larger than the layer accepts

// Largest width or height, and largest pixel buffer, that the layer makes.
inline constexpr std::int32_t kImgMaxDimension = 65535;
inline constexpr std::int64_t kImgMaxPixelBytes = std::int64_t(1) << 30;

// --- Records -----------------------------------------------------------------

// Empties a record: every field zero, no pixels. Nothing is released.
QUVEL_EXPORT void InitCPictInfo(CPICT_INFO* picture);

// Releases the pixels (allocReleasePixels) and the colour table of a record
// and empties it. An empty record, or null, is left as it is.
QUVEL_EXPORT void ClearCPictInfo(CPICT_INFO* picture);

// Bytes per row of a picture `width` pixels wide at `bitsPerPixel` bits,
// padded to 4 bytes. 0 when the width or depth is not valid.
QUVEL_EXPORT std::int32_t CalculateCje(std::int32_t width, std::int32_t bitsPerPixel);

// Allocates zeroed pixels (ICALLOC) for the geometry set in the record:
// width, height and bitsPerPixel; bytesPerRow is computed with CalculateCje
// when it is 0 and must hold a row otherwise. Zero bytes are black for 8 and
// 24 bits and white for 1 bit: callers fill what they read.
// A 4- or 8-bit record with colorCount set gets its own colour table: a copy
// of colorTable when one is set (the pointer is taken as borrowed), zeroed
// entries otherwise; a 4-bit record without a count gets 16 zeroed entries.
// The pixel pointer found in the record is overwritten
// without being released (records passed here describe a geometry, often a
// copy of another picture's record).
// Returns kImgOk, kImgInvalid (bad geometry), kImgTooLarge, kImgNoMemory.
QUVEL_EXPORT short CreateNewImageToCPictInfo(CPICT_INFO* picture);

// Deep copy of `source` into `destination` (pixels and colour table; the
// other fields copied as they are). A destination that already holds pixels
// of the same size is overwritten in place. kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MICopyCPictToCPict(const CPICT_INFO* source, CPICT_INFO* destination);

// 1 when the record describes a usable picture: pixels, positive width and
// height up to kImgMaxDimension, depth 1, 4, 8 or 24, bytesPerRow holding a
// row, a colour table for 4-bit pictures and colorCount within the depth.
// 0 otherwise.
QUVEL_EXPORT short CheckCPictParameter(const CPICT_INFO* picture);

// --- Geometry ----------------------------------------------------------------

// Cuts the inclusive rectangle (x1, y1)-(x2, y2) out of `source` into
// `destination`. The rectangle is clipped to the picture; nothing left after
// clipping gives kImgInvalid. kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MakeSubPictImageFromPict(const CPICT_INFO* source, std::int32_t x1, std::int32_t y1,
                                            std::int32_t x2, std::int32_t y2, CPICT_INFO* destination);
QUVEL_EXPORT short MakeSubPictImageFromPict(const CPICT_INFO* source, const quvel::Rect* rect,
                                            CPICT_INFO* destination);

// Copies `source` into `destination` with its top-left pixel at (x, y);
// what falls outside the destination is cut off. Both pictures must have
// the same depth (4- and 8-bit palette indexes are copied unchanged). The
// last two arguments are reserved (callers pass 0).
// kImgOk, kImgInvalid (different depths, empty picture).
QUVEL_EXPORT short CreateBlendImage(CPICT_INFO* destination, std::int32_t x, std::int32_t y,
                                    const CPICT_INFO* source, int reserved1, int reserved2);

// Joins two pictures of one depth side by side: `left` then `right`. The
// result is as tall as the taller one; the rest is white. It takes the left
// picture's resolutions and colour table. kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MakeConnectPictFromLRImage(const CPICT_INFO* left, const CPICT_INFO* right,
                                              CPICT_INFO* destination);

// Reduces `source` by `factor` (0 < factor <= 1; width and height become
// round(size * factor), at least 1) into `destination`.
// - smoothing 1: every target pixel is the mean of the source area it covers
//   (grey levels 0..255 over the whole area for 8-bit grey, per channel for
//   24 bits). Palette pictures give a 24-bit result. 1-bit pictures stay
//   1-bit: a target pixel is black when black covers at least a quarter of
//   its area (thin strokes survive the reduction).
// - smoothing 0: nearest pixel; every depth is kept.
// A factor of 1 copies. kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MakeShrinkImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double factor,
                                           int smoothing);

// Reduces a 1-bit picture by `factor` (0 < factor <= 1) into an 8-bit grey
// picture (255 white): each target pixel is the share of white in the area
// it covers. kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MakeShrink8BitPictFrom1BitPict(const CPICT_INFO* source, CPICT_INFO* destination,
                                                 double factor);

// Reduces a 1-bit picture by xFactor and yFactor (0 < factor <= 1) into a
// 1-bit picture whose every pixel stands for a block of 1/xFactor by
// 1/yFactor source pixels; the size is rounded up so that every source pixel
// belongs to a block. A block is black when more than `blackShare` (0..1) of
// its pixels are black: with 0.125, 0.125 and 0.01 each pixel is an 8 x 8
// block with at least one black pixel in a hundred.
// kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MIMakeAliasingShrink1BitPict(const CPICT_INFO* source, CPICT_INFO* destination, double xFactor,
                                                double yFactor, double blackShare);

// Enlarges or reduces `source` by xScale and yScale (> 0; the size becomes
// round(size * scale), at least 1) into `destination`. mode 2 interpolates
// bilinearly, mode 3 bicubically, any other mode takes the nearest pixel.
// With interpolation, palette pictures give 24 bits and 1-bit pictures
// are interpolated as grey and thresholded at 128. The third and last
// arguments are reserved (callers pass 0).
// kImgOk, kImgInvalid, kImgTooLarge, kImgNoMemory.
QUVEL_EXPORT short MakeXYScalingImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double xScale,
                                              double yScale, int reserved1, int mode, int reserved2);

// Enlarges `source` by xScale and yScale as MakeXYScalingImageFromPict
// does. A 1-bit picture stays 1-bit: it is interpolated as grey (black 0,
// white 255) and a pixel is black when its level is below `threshold`
// (144 keeps strokes slightly bolder than a plain half). Other depths ignore
// the threshold. kImgOk, kImgInvalid, kImgTooLarge, kImgNoMemory.
QUVEL_EXPORT short MakeXYExpandImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double xScale,
                                             double yScale, int mode, int threshold);
// The same with one scale for both axes.
QUVEL_EXPORT short MakeExpandImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, double scale, int mode,
                                           int threshold);

// --- Depth conversions -------------------------------------------------------
// Each takes a source of the depth its name gives and writes `destination`.
// kImgOk, kImgInvalid (other depth or empty source), kImgNoMemory.

// 4-bit palette to 8-bit palette (same colour table).
QUVEL_EXPORT short Convert4BitColorImageTo8BitPaletteColorImage(const CPICT_INFO* source, CPICT_INFO* destination);
// 24 bits to an 8-bit palette: the exact colours when there are at most 256,
// otherwise a fixed palette of 6 x 7 x 6 levels with the nearest entry.
QUVEL_EXPORT short Convert24BitColorImageTo8BitColorImage(const CPICT_INFO* source, CPICT_INFO* destination);
// 8-bit palette or grey to 24 bits.
QUVEL_EXPORT short Convert8BitImageTo24BitImage(const CPICT_INFO* source, CPICT_INFO* destination);
// 4-bit palette, 8-bit palette (or grey) and 24 bits to 8-bit grey by
// luminance (0.299 R + 0.587 G + 0.114 B).
QUVEL_EXPORT short Convert4BitColorImageTo8BitGrayscaleImage(const CPICT_INFO* source, CPICT_INFO* destination);
QUVEL_EXPORT short Convert8BitColorImageTo8BitGrayscaleImage(const CPICT_INFO* source, CPICT_INFO* destination);
QUVEL_EXPORT short Convert24BitColorImageTo8BitGrayscaleImage(const CPICT_INFO* source, CPICT_INFO* destination);

// --- Binary pictures ---------------------------------------------------------

// Binarises a grey (or any non-binary) picture at the threshold chosen by
// Otsu's method over its luminance: levels at or below it become black.
// The last two arguments are reserved (callers pass 0).
QUVEL_EXPORT short MakeBinDataFromGrayscaleData(const CPICT_INFO* grey, CPICT_INFO* binary, int reserved1,
                                               int reserved2);
// Binarises with a fixed threshold: luminance below `threshold` is black.
QUVEL_EXPORT short MIMakeBinDataByThreshold(const CPICT_INFO* grey, CPICT_INFO* binary, int threshold, int reserved);
// 1-bit to 8-bit grey: black 0, white 255.
QUVEL_EXPORT short MakeGrayScaleDataFromBinData(const CPICT_INFO* binary, CPICT_INFO* grey);
// Foreground mask of a picture of any depth as a 1-bit picture: the dark
// class of Otsu's threshold over the luminance is black. A 1-bit source is
// copied. The four integer arguments are reserved: callers pass the values
// their screens were built with and every combination gives this mask.
QUVEL_EXPORT short ConvertBinaryImageFromPict(const CPICT_INFO* source, CPICT_INFO* destination, int reserved1,
                                             int reserved2, int reserved3, int reserved4);

// --- Quarter turns -----------------------------------------------------------
// In place, any depth. MakeNDegreeRotatedImage turns clockwise by N degrees
// as seen on the page; MIMakeRotatedImage turns counter-clockwise, so
// Make270DegreeRotatedImage and MIMakeRotatedImage(p, 90) give the same
// picture. Width and height exchange for quarter turns; the bytes per row
// follow CalculateCje. 1-bit pictures turn by 8 x 8 bit-block transposes.

// 1 on success, 0 on failure (empty picture or out of memory).
QUVEL_EXPORT short Make90DegreeRotatedImage(CPICT_INFO* picture);
QUVEL_EXPORT short Make180DegreeRotatedImage(CPICT_INFO* picture);
QUVEL_EXPORT short Make270DegreeRotatedImage(CPICT_INFO* picture);
// angle 0, 90, 180 or 270 (any multiple of 90, negative ones too).
// kImgOk, kImgInvalid (other angle, empty picture), kImgNoMemory.
QUVEL_EXPORT short MIMakeRotatedImage(CPICT_INFO* picture, int angle);

// --- Rotation by an angle ----------------------------------------------------
// Angles in degrees. A positive angle turns the picture counter-clockwise as
// seen on the page (y growing downwards), which levels text lines that
// descend to the right by the same angle: the page's skew angle, measured
// positive for lines descending to the right, is the angle that corrects it.
// 1-bit pictures take the nearest source pixel; grey and 24-bit pictures
// interpolate bilinearly; palette pictures take the nearest index. Pixels
// that come from outside the source are white.

// Rotates `source` into `destination`. canvas 1 enlarges the picture so the
// whole turned page fits: with W = CalculateCje(width, 1) * 8 and H the
// height, the new bytes-per-row unit B = trunc((W|cos| + H|sin| + 0.5) / 8 +
// 0.5) raised to a multiple of 4, the new width B * 8 and the new height
// trunc(W|sin| + H|cos| + 0.5); the centres (B / 2 * 8, H' / 2) and
// (CalculateCje(width, 1) / 2 * 8, H / 2) coincide. Every depth uses this
// geometry, so the binary, grey and colour pictures of one page stay
// aligned. Any other canvas value keeps the size.
// kImgOk, kImgInvalid, kImgTooLarge, kImgNoMemory.
QUVEL_EXPORT short MIExtendRotation(const CPICT_INFO* source, CPICT_INFO* destination, double angle, int canvas);

// Rotates the content of the inclusive rectangle (clipped to the picture)
// about the rectangle's centre, in place; the rest of the picture is kept.
// kImgOk, kImgInvalid, kImgNoMemory.
QUVEL_EXPORT short MISimpleRotationByRegion(CPICT_INFO* picture, const quvel::Rect* rect, double angle);

// Rotates two regions of one picture (the halves of a spread) in place, each
// by its own angle, as MISimpleRotationByRegion.
QUVEL_EXPORT short MIExtendSkewHalf(CPICT_INFO* picture, double angle1, double angle2, const quvel::Rect* rect1,
                                    const quvel::Rect* rect2);

// Skew measurement by projection profiles, for callers that have no layout
// engine of their own at hand: the picture (binarised with Otsu's threshold
// when it is not 1-bit) is reduced, and the angle in [-15, 15] degrees whose
// sheared row (direction 0, horizontal writing) or column (direction 1,
// vertical writing) profile is sharpest is taken; any other direction tries
// both. `area` is reserved.
//
// MIAutoSkewWhole measures `source` and rotates it into `destination` with
// MIExtendRotation(source, destination, angle, canvas); `angle` receives the
// measured angle. kImgOk, kImgInvalid (nothing to measure), kImgNoMemory.
QUVEL_EXPORT short MIAutoSkewWhole(const CPICT_INFO* source, CPICT_INFO* destination, int area, int direction,
                                   double* angle, int canvas);
// MIMeasureSkewWhole measures `source` as MIAutoSkewWhole does without
// turning it. With `below` > 0, a skew certain to be smaller than `below`
// degrees either way is reported as 0 (the fine search is skipped); any
// other angle is the one MIAutoSkewWhole measures. kImgOk, kImgInvalid,
// kImgNoMemory.
QUVEL_EXPORT short MIMeasureSkewWhole(const CPICT_INFO* source, int direction, double below, double* angle);
// MIAutoSkewRegion measures the rectangle and, when the angle is at least
// 0.05 degrees, rotates it in place. 1 when it rotated, 0 when there was
// nothing to do or measure, kImgNoMemory.
QUVEL_EXPORT short MIAutoSkewRegion(CPICT_INFO* picture, const quvel::Rect* rect, int area, int direction,
                                    double* angle);

// --- Packed bitmaps (DIB) ----------------------------------------------------

// Fills `destination` from a bitmap: `headerAndPalette` holds the
// information header (or the 12-byte core header) and its colour table,
// `bits` the pixel rows. Both are
// checked against each other (quvel::validateDibParts). 8-bit bitmaps whose
// colour table is the grey ramp become grey pictures; 1-bit bitmaps become
// black-set pictures whichever entry is dark. A resolution of 0 in the
// header keeps the destination's resolutions.
// kImgOk, kImgInvalid (a bitmap that does not validate), kImgNoMemory.
QUVEL_EXPORT short ConvertDIBToCPict(CPICT_INFO* destination, const std::uint8_t* headerAndPalette,
                                     std::size_t headerAndPaletteBytes, const std::uint8_t* bits,
                                     std::size_t bitsBytes);

// Makes the information header and colour table of a top-down bitmap
// (negative height) whose rows are exactly the picture's rows, so callers
// copy bytesPerRow * height bytes after it. 1-bit pictures get the table
// white, black; grey pictures the grey ramp. *header receives a block of
// 40 + colour count * 4 bytes, released with MIClearDIBHeader or
// MIFreeMemory. kImgOk, kImgInvalid (also for rows not padded to 4 bytes),
// kImgNoMemory.
QUVEL_EXPORT short ConvertCPictToDIB(const CPICT_INFO* source, std::uint8_t** header);
// Releases a header made by ConvertCPictToDIB and sets *header to null.
QUVEL_EXPORT void MIClearDIBHeader(std::uint8_t** header);
// Releases a block the image layer handed out. Null does nothing.
QUVEL_EXPORT void MIFreeMemory(void* block);

// --- Files -------------------------------------------------------------------
// TIFF (single and multi-page; no compression, CCITT Huffman, G3 and G4 for
// 1-bit pictures written MinIsWhite, LZW, PackBits), PNG (pHYs resolution),
// JPEG (JFIF density) and BMP (read: Windows and OS/2 headers, rows
// bottom-up or top-down, uncompressed, RLE8 or RLE4; written uncompressed).
// Readers recognise the format by its first bytes, not by the file name,
// and distrust every size in the file: widths and heights above
// kImgMaxDimension, pixel buffers above kImgMaxPixelBytes and data shorter
// than the sizes claim are refused.
//
// Record fields used: filePath (UTF-8), saveFileType (kPictFile*),
// tiffCompression (kTiffCompression* or kTiffCompressionPackBits; 0 = none),
// jpegQuality (1..100; 0 = 75), pngInterlace (1 = Adam7), pngLevel (zlib
// level 1..9; 0 = the default), pageCount, pageToLoad (1 = the first page;
// 0 is taken as 1). tiffOption and jpegOption are kept but change nothing.
// Writers replace the file atomically: a temporary file in the same folder
// is renamed over it once complete.

// TIFF compression code of PackBits (its number in the TIFF standard, 32773).
inline constexpr std::int16_t kTiffCompressionPackBits = static_cast<std::int16_t>(0x8005);

// Progress callback: `done` of `total` rows in phase 1 (reading or writing
// pixels); returns 1 to go on, 0 to stop (the operation then fails with
// kImgCancelled).
using ImageIoProgressProc = int (*)(const CPICT_INFO* picture, int done, int total, int phase, void* userData);

// Reads the description of the file named by picture->filePath, page
// pageToLoad: width, height, bytesPerRow, bitsPerPixel, resolutions (the
// record's resolutions are kept when the file has none), saveFileType,
// tiffCompression and pageCount. No pixels: pixels the record held are
// released. kImgOk, kImgCannotOpen, kImgReadError, kImgUnsupported,
// kImgTooLarge.
QUVEL_EXPORT short LookImageInfo(CPICT_INFO* picture);

// Loads page pageToLoad of the file named by picture->filePath into the
// record, replacing what it held. Pictures keep their stored depth (1, 4, 8
// or 24 bits; deeper samples are reduced to 8 bits, alpha is composed over
// white). With oneBit set, pictures of more than 1 bit are binarised as
// MakeBinDataFromGrayscaleData does. Codes of LookImageInfo, kImgNoMemory,
// kImgCancelled.
QUVEL_EXPORT short LoadImageFileProc(CPICT_INFO* picture, int oneBit, int reserved);
QUVEL_EXPORT short LoadImageFileProcEx(CPICT_INFO* picture, int oneBit, int reserved, ImageIoProgressProc progress,
                                       void* window, void* userData);

// Writes the picture to picture->filePath in the format of saveFileType.
// JPEG takes grey and 24-bit pictures (others are converted first); CCITT
// compressions take 1-bit pictures only (kImgUnsupported otherwise).
// kImgOk, kImgInvalid, kImgCannotOpen, kImgWriteError, kImgCloseError,
// kImgUnsupported, kImgNoMemory, kImgCancelled.
QUVEL_EXPORT short SaveImageFileProc(const CPICT_INFO* picture);
QUVEL_EXPORT short SaveImageFileProcEx(const CPICT_INFO* picture, ImageIoProgressProc progress, void* window,
                                       void* userData);

// Multi-page TIFF writer, one file at a time per process: MTIFFOpen starts
// it (kImgInvalid when one is already open), each append adds the picture
// as the next page with the picture's tiffCompression, MTIFFClose finishes
// the file and puts it in place. An append refused before writing (empty
// picture, compression the picture cannot take) leaves the file as it was;
// after a write error MTIFFClose discards the file and gives kImgCloseError.
QUVEL_EXPORT short MTIFFOpen(const char* path);
QUVEL_EXPORT short AppendToMultiPageTiffFileFromCPict(const CPICT_INFO* picture);
QUVEL_EXPORT short MTIFFClose();
