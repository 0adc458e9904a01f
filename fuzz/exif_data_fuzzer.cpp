// Fuzz driver of the camera data reader (app/imageview/exif_data.h). The
// input is a whole image file, read from memory and from a file: both
// readings agree and give 0 or 1, and every offset the file names is
// checked before it is followed (no read outside the bytes).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/imageview/exif_data.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"

using quvel::fuzz::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const int fromBytes = quvel::app::ReadExifBytes(file);
  fuzzCheck(fromBytes == 0 || fromBytes == 1, "a result other than 0 or 1");
  const std::string path = quvel::fuzz::scratchFolder().write("picture.jpg", file);
  fuzzCheck(quvel::app::ReadExifData(path) == fromBytes, "file and memory readings differ");
  return 0;
}
