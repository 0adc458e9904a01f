// Fuzz driver of the TIFF strip reader (app/core/tiff_strip_info.h). The
// input is a whole file, read from memory and from a file: both readings
// agree, and a strip they report lies inside the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/core/tiff_strip_info.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"

using quvel::fuzz::fuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
  const bool read = quvel::app::tiffStripInfoFromBytes(file, offset, count);
  fuzzCheck(std::uint64_t(offset) + count <= size, "a strip outside the file");
  if (!read) fuzzCheck(offset == 0 && count == 0, "outputs set by a failed read");

  const std::string path = quvel::fuzz::scratchFolder().write("strip.tif", file);
  std::uint32_t fileOffset = 0;
  std::uint32_t fileCount = 0;
  const bool fileRead = quvel::app::GetTiffStripInfo(path, fileOffset, fileCount);
  fuzzCheck(fileRead == read && fileOffset == offset && fileCount == count, "file and memory readings differ");
  return 0;
}
