// Fuzz driver of the ruled-line file reader (app/core/page_image_files.h).
// The input is a whole ".drw" file: what is parsed holds whole records,
// no more than the count and the bytes allow, and the engine holds no more
// lines than were handed to it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/core/page_image_files.h"
#include "engine/frame/dorvane.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/base/byte_order.h"

using quvel::fuzz::fuzzCheck;
using namespace quvel::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  std::vector<std::uint8_t> records;
  int count = -1;
  const bool parsed = parseDrwFile(file, records, count);
  if (parsed) {
    const auto stated = static_cast<std::int16_t>(quvel::readLe16(data));
    fuzzCheck(count >= 0 && count <= stated, "more records than the count");
    fuzzCheck(records.size() == std::size_t(count) * 14, "records and count differ");
    fuzzCheck(2 + records.size() <= size, "records past the file");
  } else {
    fuzzCheck(records.empty() && count == -1, "a refused file set the outputs");
  }

  const std::string path = quvel::fuzz::scratchFolder().write("page.drw", file);
  fuzzCheck(ReadDrwFile(path) == 1, "a file that exists does not read");
  std::int16_t held = 0;
  const quvel::UniqueGHandle lines(GetNativeKeisenData(&held));
  if (parsed) fuzzCheck(held <= count, "the engine holds more lines than were handed over");
  (void)SaveNativeKeisenData(nullptr, 0);
  return 0;
}
