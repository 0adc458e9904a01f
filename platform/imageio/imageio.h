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

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Result codes.
enum : short {
  kImgOk = 1,
  kImgInvalid = 0,         // bad arguments, empty picture, or a depth the operation does not take
  kImgNoMemory = -111,     // an allocation failed
  kImgCannotOpen = -121,   // the file cannot be opened or created
  kImgWriteError = -122,   // writing the file failed
  kImgReadError = -123,    // the file is truncated, corrupt, or has no such page
  kImgCloseError = -124,   // finishing the file (flush, rename) failed
  kImgUnsupported = -125,  // not a format, compression or depth this layer reads or writes
  kImgCancelled = -126,    // the progress callback asked to stop
  kImgTooLarge = -127,     // the picture is larger than the layer accepts
};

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
// entries otherwise. The pixel pointer found in the record is overwritten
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
