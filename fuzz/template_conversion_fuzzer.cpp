// libFuzzer target for the readers of the older template formats: every
// input is read as an old table and as an old data file of each of the
// five versions. What the conversion takes must be a table and a data file
// that today's readers take.
//
// Seeds: written by fuzz_seeds from the old-format writers of the template
// tests (engine/templates/fixtures).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/templates/template_conversion.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_table.h"
#include "fuzz/fuzz_check.h"

namespace {

using quvel::fuzz::fuzzCheck;

void readAsTable(int version, std::span<const std::uint8_t> input) {
  dorvane::TemplateTable table;
  std::vector<dorvane::ConvertedSlot> slots;
  if (dorvane::convertTemplateTable(version, input, table, slots) != 1) return;
  fuzzCheck(static_cast<int>(slots.size()) == table.slotCount(), "a slot without its names");
  dorvane::TemplateTable again;
  fuzzCheck(again.decode(table.bytes()), "a converted table does not read");
  for (std::size_t s = 0; s < slots.size(); ++s) {
    fuzzCheck(table.entry(static_cast<int>(s)) == slots[s].newFile, "an entry differs from its file name");
  }
}

void readAsData(int version, std::span<const std::uint8_t> input) {
  std::vector<std::uint8_t> made;
  if (dorvane::convertTemplateData(version, input, made) != 1) return;
  const CharKindData kinds{};
  dorvane::TemplateData data;
  fuzzCheck(dorvane::decodeTemplateData(made, &kinds, data) == 1, "a converted data file does not read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  for (int version = dorvane::kTemplateVersion35; version <= dorvane::kTemplateVersion90; ++version) {
    readAsTable(version, input);
    readAsData(version, input);
  }
  return 0;
}
