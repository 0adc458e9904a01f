#pragma once
// What the file formats share: the request a reader answers, progress
// reports, size checks, and the temporary file a save writes.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/pending_file.h"
#include "platform/imageio/imageio.h"

namespace quvel::imageio {

// Progress reports of one load or save.
struct Progress {
  ImageIoProgressProc proc = nullptr;
  const CPICT_INFO* picture = nullptr;
  void* userData = nullptr;
  // False when the caller asked to stop.
  bool report(std::int64_t done, std::int64_t total) const {
    return proc == nullptr || proc(picture, static_cast<int>(done), static_cast<int>(total), 1, userData) != 0;
  }
};

// A reader's task: describe the page (pixels = false) or load it.
struct ReadRequest {
  const char* path = nullptr;
  std::FILE* file = nullptr;        // open at its start
  std::uint64_t fileSize = 0;
  int page = 1;                      // 1 = first page
  bool pixels = false;
  Progress progress;
};

// Readers fill `out`, which starts as a copy of the caller's record without
// pixels or colour table (so resolutions preset by the caller stay when the
// file has none). They set geometry, depth, resolutions, saveFileType,
// tiffCompression and pageCount, and with pixels the pixels.
short readTiff(const ReadRequest& request, CPICT_INFO& out);
short readPng(const ReadRequest& request, CPICT_INFO& out);
short readJpeg(const ReadRequest& request, CPICT_INFO& out);
short readBmp(const ReadRequest& request, CPICT_INFO& out);

// Writers get a file descriptor of a fresh temporary file (a duplicate of
// the PendingFile's); they close it.
short writeTiff(int fd, const CPICT_INFO& picture, const Progress& progress);
short writePng(int fd, const CPICT_INFO& picture, const Progress& progress);
short writeJpeg(int fd, const CPICT_INFO& picture, const Progress& progress);
short writeBmp(int fd, const CPICT_INFO& picture, const Progress& progress);

// Checks the size a file claims before anything is allocated for it:
// kImgTooLarge past the layer's limits, kImgReadError when the pixels
// could not come from a file of `fileSize` bytes compressed at most
// `maxRatio` times (0: no ratio check), else kImgOk.
short checkClaimedSize(std::uint64_t width, std::uint64_t height, int bitsPerPixel, std::uint64_t fileSize,
                       std::uint64_t maxRatio);

// Flushes and closes a file a writer made: kImgOk, or kImgWriteError when
// any write, the flush or the close failed.
short finishWrittenFile(std::FILE* file);

// A dots-per-inch value for a record field (1..32767), or 0 for none.
std::int16_t dpiField(double dpi);

// Creates the temporary file that a save writes, beside `path` (see
// PendingFile): kImgCannotOpen when the folder does not take it.
short createSaveFile(PendingFile& file, const char* path);
// Puts a written file in place: kImgCloseError when that fails.
short commitSaveFile(PendingFile& file);

}  // namespace quvel::imageio
