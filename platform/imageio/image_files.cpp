// Reading and writing image files: format recognition, the load and save
// calls, and what every format shares.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/regular_file.h"
#include "platform/imageio/image_files.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/pict_internal.h"

namespace quvel::imageio {

// The dimension limits are tested before the multiplication: with both sides at most 65535, the
// byte count stays far inside 64 bits at any depth used here.
short checkClaimedSize(std::uint64_t width, std::uint64_t height, int bitsPerPixel, std::uint64_t fileSize,
                       std::uint64_t maxRatio) {
  if (width == 0 || height == 0) return kImgReadError;
  if (width > std::uint64_t(kImgMaxDimension) || height > std::uint64_t(kImgMaxDimension)) return kImgTooLarge;
  // Rows are rounded up to whole bytes, without padding to 4: 10 pixels at 1 bit take (10 + 7) / 8
  // = 2 bytes.
  const std::uint64_t bytes = (width * std::uint64_t(bitsPerPixel) + 7) / 8 * height;
  if (bytes > std::uint64_t(kImgMaxPixelBytes)) return kImgTooLarge;
  // A small allowance covers headers and tiny pictures.
  if (maxRatio != 0 && bytes > fileSize * maxRatio + 65536) return kImgReadError;
  return kImgOk;
}

// Flush and close are evaluated in separate statements so that the file is closed even when the
// flush fails. The error flag also catches writes that failed earlier and went unnoticed.
short finishWrittenFile(std::FILE* file) {
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  const bool closed = std::fclose(file) == 0;
  return flushed && closed ? kImgOk : kImgWriteError;
}

// Rounds to the nearest integer: 299.6 gives 300 and 0.5 gives 1. NaN, infinities and smaller
// values give 0, and 40000 is held at 32767, because converting a value outside the 16-bit range
// would not give a usable number.
std::int16_t dpiField(double dpi) {
  if (!std::isfinite(dpi) || dpi < 0.5) return 0;
  return static_cast<std::int16_t>(std::min(32767.0, std::floor(dpi + 0.5)));
}

short createSaveFile(PendingFile& file, const char* path) {
  return file.open(path) ? kImgOk : kImgCannotOpen;
}

short commitSaveFile(PendingFile& file) { return file.commit() ? kImgOk : kImgCloseError; }

}  // namespace quvel::imageio

using namespace quvel::imageio;

namespace {

enum class Format { Unknown, Tiff, Png, Jpeg, Bmp };

// Each test first checks that enough bytes were read, so a file shorter than a signature is never
// matched against the zero filling of the buffer. For TIFF, II and MM are the two byte orders, and
// 42 and 43 mark classic TIFF and BigTIFF.
Format sniff(const unsigned char* b, std::size_t n) {
  if (n >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
                 (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43)))) {
    return Format::Tiff;
  }
  if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return Format::Png;
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return Format::Bmp;
  return Format::Unknown;
}

// Closes the stream on every way out of the function that holds it, exceptions included.
struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f != nullptr) std::fclose(f);
  }
};

// Describes or loads the file of `picture` into `out`.
short readFile(const CPICT_INFO& picture, bool pixels, const Progress& progress, CPICT_INFO& out) {
  if (picture.filePath == nullptr || picture.filePath[0] == '\0') return kImgCannotOpen;
  // Only a regular file is read: a pipe would block, a device or folder is
  // no picture.
  quvel::RegularFile regular;
  if (regular.open(picture.filePath) != quvel::RegularFileError::kNone) return kImgCannotOpen;
  const std::uint64_t fileSize = regular.size();
  // If this fails, the descriptor still belongs to `regular`, because release() is called only
  // after the stream exists.
  std::FILE* f = ::fdopen(regular.descriptor(), "rb");
  if (f == nullptr) return kImgCannotOpen;
  (void)regular.release();  // the stream owns the descriptor now
  FileCloser closer{f};
  unsigned char head[8] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  // The readers parse from the first byte, so the bytes taken for recognition must be given back.
  std::rewind(f);
  ReadRequest request;
  request.path = picture.filePath;
  request.file = f;
  request.fileSize = fileSize;
  request.page = picture.pageToLoad < 1 ? 1 : picture.pageToLoad;
  request.pixels = pixels;
  request.progress = progress;
  out = picture;
  // The copied record still points at the caller's pixels and colour table. Both pointers are
  // cleared before a reader runs; otherwise the ClearCPictInfo call on failure would release
  // memory the caller still owns.
  out.pixels = nullptr;
  out.colorTable = nullptr;
  out.colorCount = 0;
  out.pageCount = 1;
  // This stays the result when no signature matches.
  short r = kImgUnsupported;
  switch (sniff(head, n)) {
    case Format::Tiff:
      r = readTiff(request, out);
      break;
    case Format::Png:
      r = readPng(request, out);
      break;
    case Format::Jpeg:
      r = readJpeg(request, out);
      break;
    case Format::Bmp:
      r = readBmp(request, out);
      break;
    case Format::Unknown:
      break;
  }
  if (r != kImgOk) {
    ClearCPictInfo(&out);
    return r;
  }
  out.workResolution = out.xResolution;
  // No pixel buffer was allocated to fix the row size, so it is computed: 10 pixels at 24 bits are
  // 30 bytes, padded to 32.
  if (!pixels) out.bytesPerRow = CalculateCje(out.width, out.bitsPerPixel);
  return kImgOk;
}

// Works on a local record and replaces the caller's only after both reading and binarising have
// succeeded, so a failure in either leaves the caller's picture untouched.
short loadFile(CPICT_INFO* picture, int oneBit, const Progress& progress) {
  if (picture == nullptr) return kImgInvalid;
  return noThrow([&] {
    CPICT_INFO loaded{};
    short r = readFile(*picture, true, progress, loaded);
    if (r != kImgOk) return r;
    if (oneBit != 0 && loaded.bitsPerPixel != 1) {
      // Source and destination are the same record here; on failure it still holds the loaded
      // pixels, which must be released before returning.
      r = MakeBinDataFromGrayscaleData(&loaded, &loaded, 0, 0);
      if (r != kImgOk) {
        ClearCPictInfo(&loaded);
        return r;
      }
    }
    replacePicture(picture, loaded);
    return kImgOk;
  });
}

// Takes over `fd` in every case: the writers close it themselves, and the default branch closes it
// because no writer runs.
short writeFormat(int fd, const CPICT_INFO& picture, const Progress& progress) {
  switch (picture.saveFileType) {
    case kPictFileTiff:
      return writeTiff(fd, picture, progress);
    case kPictFilePng:
      return writePng(fd, picture, progress);
    case kPictFileJpeg:
      return writeJpeg(fd, picture, progress);
    case kPictFileBmp:
      return writeBmp(fd, picture, progress);
    default:
      ::close(fd);
      return kImgUnsupported;
  }
}

}  // namespace

// Shares readFile with the load calls but asks for no pixels. The caller's record, with any pixels
// it held, is replaced only after a successful read.
short LookImageInfo(CPICT_INFO* picture) {
  if (picture == nullptr) return kImgInvalid;
  return noThrow([&] {
    CPICT_INFO described{};
    const short r = readFile(*picture, false, Progress{}, described);
    if (r != kImgOk) return r;
    replacePicture(picture, described);
    return kImgOk;
  });
}

short LoadImageFileProc(CPICT_INFO* picture, int oneBit, int) { return loadFile(picture, oneBit, Progress{}); }

short LoadImageFileProcEx(CPICT_INFO* picture, int oneBit, int, ImageIoProgressProc progress, void*,
                          void* userData) {
  // The callback is handed the caller's own record, which keeps its previous contents until the
  // load has finished.
  return loadFile(picture, oneBit, Progress{progress, picture, userData});
}

short SaveImageFileProc(const CPICT_INFO* picture) { return SaveImageFileProcEx(picture, nullptr, nullptr, nullptr); }

// The picture and path are checked before a temporary file is created. Each return before the
// commit leaves the file at the target path as it was.
short SaveImageFileProcEx(const CPICT_INFO* picture, ImageIoProgressProc progress, void*, void* userData) {
  if (!hasPixels(picture)) return kImgInvalid;
  if (picture->filePath == nullptr || picture->filePath[0] == '\0') return kImgCannotOpen;
  return noThrow([&] {
    quvel::PendingFile file;
    short r = createSaveFile(file, picture->filePath);
    if (r != kImgOk) return r;
    // The writer closes the descriptor it is given, so it gets a duplicate and `file` keeps its
    // own for the commit.
    const int fd = file.duplicateDescriptor();
    if (fd < 0) return kImgCannotOpen;
    // An unfinished file is removed with `file`.
    r = writeFormat(fd, *picture, Progress{progress, picture, userData});
    if (r != kImgOk) return r;
    // Reached only after the writer has reported success, so a cancelled or partly written picture
    // never takes the place of an existing file.
    return commitSaveFile(file);
  });
}
