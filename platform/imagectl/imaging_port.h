#pragma once
// What the imaging control's users need without linking GraphicsMagick:
// its result codes, the description of a file, reading a file whole, and
// the control itself behind the interface ImagingPort, made by
// loadImagingControl from libimagectl.so, which is loaded by the first
// control made (imaging_control.h holds the control).
//
// Results are 16-bit codes: kCtlOk (0) or one of the negative codes below.
// -1 is left to the callers for their own failures.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/export.h"
#include "platform/imagectl/image_formats.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::imagectl {

inline constexpr short kCtlOk = 0;
inline constexpr short kCtlFormatRefused = -2;  // not a format of the allow-list
inline constexpr short kCtlTooLarge = -3;       // larger than the limits, or a file over kCtlMaxFileBytes
inline constexpr short kCtlBadData = -4;        // truncated or damaged; the decoder refused it
inline constexpr short kCtlNoPage = -5;         // the file has no such page
inline constexpr short kCtlNoImage = -6;        // nothing is loaded
inline constexpr short kCtlWriteError = -7;     // the file cannot be written
inline constexpr short kCtlInvalid = -8;        // a format code, depth or argument the call does not take
inline constexpr short kCtlNoMemory = -9;       // an allocation failed
inline constexpr short kCtlNotReady = -10;      // the library could not be initialised
inline constexpr short kCtlCannotRead = -11;    // the file cannot be opened or read, or is not a regular file

// The largest file the control reads into memory.
inline constexpr std::uint64_t kCtlMaxFileBytes = std::uint64_t(1) << 30;

// What the description of a file says.
struct ImagingFileInfo {
  int format = kCtlFormatNone;  // image_formats.h
  int bitsPerPixel = 0;         // 1, 4, 8 or 24, as the file stores the page
  int pageCount = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int xResolution = 0;  // dots per inch, 0 when the file gives none
  int yResolution = 0;
};

// Reads the file at `path` (UTF-8) whole into `out`: kCtlOk,
// kCtlCannotRead, kCtlTooLarge (over kCtlMaxFileBytes).
QUVEL_EXPORT short readImageFileBytes(const std::string& path, std::vector<std::uint8_t>& out);

// The imaging control's calls (imaging_control.h describes each).
class ImagingPort {
 public:
  virtual ~ImagingPort() = default;
  virtual bool ready() const = 0;
  virtual short fileInfo(std::span<const std::uint8_t> block, int page) = 0;
  virtual const ImagingFileInfo& info() const = 0;
  virtual short load(std::span<const std::uint8_t> block, int bits, int page) = 0;
  virtual bool loaded() const = 0;
  virtual int bitsPerPixel() const = 0;
  virtual std::int32_t width() const = 0;
  virtual std::int32_t height() const = 0;
  virtual short colourReduce(int bits) = 0;
  virtual short encode(int format, int bits, std::vector<std::uint8_t>& out) = 0;
  virtual short toPicture(CPICT_INFO& out) const = 0;
};

// The name of libimagectl.so's entry that makes a control (new, for the
// caller to delete through ImagingPort).
inline constexpr char kImagingControlLibraryName[] = "libimagectl.so";
inline constexpr char kNewImagingControlName[] = "quvelNewImagingControl";

// A new control from libimagectl.so, loaded by the first call (beside the
// module holding this code, else in lib/ beside that module's folder) and
// kept until the process ends; null when the library is missing or lacks
// its entry.
std::unique_ptr<ImagingPort> loadImagingControl();

}  // namespace quvel::imagectl
