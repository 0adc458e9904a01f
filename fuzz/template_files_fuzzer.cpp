// libFuzzer target for the readers of a template folder: every input is
// read as a template table, as a name file and as a data file. What a
// reader takes must write back to bytes that read again the same.
//
// Seeds: fuzz/corpus/template_files/.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/templates/template_data_file.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_table.h"
#include "fuzz/fuzz_check.h"

namespace {

using quvel::fuzz::fuzzCheck;

void readAsTable(std::span<const std::uint8_t> input) {
  dorvane::TemplateTable table;
  if (!table.decode(input)) return;
  for (int s = 0; s < table.slotCount(); ++s) {
    if (const auto entry = table.entry(s)) (void)dorvane::isPlainTemplateName(*entry);
  }
  (void)table.findFreeSlot();
  fuzzCheck(table.countInUse() <= table.slotCount(), "more slots in use than counted");
  dorvane::TemplateTable again;
  fuzzCheck(again.decode(table.bytes()), "a table read does not read again");
}

void readAsNames(std::span<const std::uint8_t> input) {
  for (int s = 0; s < dorvane::kTemplateSlots; ++s) {
    dorvane::TemplateNameRecord record;
    if (!dorvane::decodeTemplateNameRecord(input, s, record)) continue;
    std::vector<std::uint8_t> bytes;
    record.slot = 0;
    fuzzCheck(dorvane::putTemplateNameRecord(bytes, record), "a name read does not fit again");
    dorvane::TemplateNameRecord back;
    fuzzCheck(dorvane::decodeTemplateNameRecord(bytes, 0, back) && back.name == record.name, "name changed");
  }
}

// Writes what was read with every line kept.
std::vector<std::uint8_t> encode(dorvane::TemplateData& data) {
  std::vector<std::uint8_t> bytes;
  const int r = dorvane::encodeTemplateData({data.name, &data.lines, INT32_MIN, INT32_MIN, data.fields}, bytes);
  fuzzCheck(r == 1, "a data file read does not write");
  return bytes;
}

void readAsData(std::span<const std::uint8_t> input) {
  const CharKindData kinds{};
  dorvane::TemplateData data;
  if (dorvane::decodeTemplateData(input, &kinds, data) != 1) return;
  const std::vector<std::uint8_t> written = encode(data);
  dorvane::TemplateData again;
  fuzzCheck(dorvane::decodeTemplateData(written, &kinds, again) == 1, "a written data file does not read");
  fuzzCheck(encode(again) == written, "a data file changed on its way back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  readAsTable(input);
  readAsNames(input);
  readAsData(input);
  return 0;
}
