// Fuzz driver of the bitmap file reader (app/core/dib_blocks.h). The input
// is a whole ".bmp" file, read from a file and from memory: both readings
// agree, and a bitmap they accept has its colour table and every row
// inside its block, so the measures and the painting may trust it.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "app/core/dib_blocks.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/base/dib.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

namespace {

void checkBitmap(quvel::GHandle dib, std::span<const std::uint8_t> file) {
  const std::size_t size = quvel::ghSize(dib);
  fuzzCheck(size + 14 == file.size(), "the block is not the file less its header");
  quvel::GLockGuard lock(dib);
  const auto* header = lock.as<const std::uint8_t>();
  fuzzCheck(std::memcmp(header, file.data() + 14, size) == 0, "the block differs from the file");
  const std::int32_t width = GetDibWidth(header);
  const std::int32_t height = std::abs(GetDibHeight(header));
  const int bits = GetDibBitCount(dib);
  fuzzCheck(width > 0 && height > 0, "a bitmap without pixels");
  const std::uint64_t rows = std::uint64_t(quvel::dibStride(std::uint32_t(width), std::uint32_t(bits))) * height;
  const std::uint64_t end = std::uint64_t(FindDibBits(header) - header) + rows;
  fuzzCheck(end <= size, "rows past the block");
  DibPalette palette;
  const int made = CreateDibPalette(dib, palette);
  fuzzCheck(made == (DibNumColors(header) != 0 ? 1 : 0), "a palette that does not match the colour table");
  fuzzCheck(made == 0 || palette.entries.size() == DibNumColors(header), "palette entries and colours differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const quvel::UniqueGHandle fromBytes(readDibFileBytes(file));

  const std::string path = quvel::fuzz::scratchFolder().write("picture.bmp", file);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  fuzzCheck(fd >= 0, "the scratch file does not open");
  const quvel::UniqueGHandle fromFile(ReadDibFile(fd));
  ::close(fd);
  fuzzCheck((fromBytes == nullptr) == (fromFile == nullptr), "file and memory readings differ");
  if (fromFile) checkBitmap(fromFile.get(), file);
  return 0;
}
