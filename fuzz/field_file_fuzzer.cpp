// libFuzzer target for the field file reader: every input is read with and
// without the layout part. A file that reads well must write back to bytes
// that read again and write back the same (the reader keeps everything the
// writer writes).
//
// Seeds: fuzz/corpus/field_file/.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/frame/field_file.h"

namespace {

std::vector<std::uint8_t> encodeContents(const dorvane::FieldFileContents& contents) {
  dorvane::FieldFileSource source;
  source.name = contents.name;
  source.number = contents.number;
  source.areas = contents.areas;
  source.layout = &contents.layout;
  source.historyCount = contents.historyCount;
  source.historyNo = contents.historyNo;
  source.history = contents.history;
  std::vector<std::uint8_t> bytes;
  if (dorvane::encodeFieldFile(source, bytes) != 1) __builtin_trap();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const CharKindData kinds{};
  dorvane::FieldFileContents headerOnly;
  (void)dorvane::decodeFieldFile(input, false, &kinds, headerOnly);

  dorvane::FieldFileContents contents;
  if (dorvane::decodeFieldFile(input, true, &kinds, contents) != 1) return 0;
  const std::vector<std::uint8_t> written = encodeContents(contents);
  dorvane::FieldFileContents again;
  if (dorvane::decodeFieldFile(written, true, &kinds, again) != 1) __builtin_trap();
  if (encodeContents(again) != written) __builtin_trap();
  return 0;
}
