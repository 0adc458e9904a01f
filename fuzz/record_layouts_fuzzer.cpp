// Fuzz driver of the stored engine records (records/record_layouts.h).
// The input is a run of records, each a selector byte (a RecordKind of
// record_kinds.h, modulo their number) followed by the stored record; the run ends at the first record that does not read.
// Every reader keeps its promises: a read takes exactly the stored size,
// writing the record back gives the stored bytes with the pointer fields
// zeroed, and a short read leaves the record as it was.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "records/record_layouts.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/record_kinds.h"

namespace {

using namespace dorvane;
using quvel::ByteReader;
using quvel::ByteWriter;
using quvel::fuzz::fuzzCheck;

template <class R>
std::vector<std::uint8_t> storedForm(void (*write)(ByteWriter&, const R&), const R& record) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  write(w, record);
  return out;
}

// Reads one record of kind R from `in` and checks it; false when the read
// failed.
template <class R>
bool checkRecord(ByteReader& in, std::span<const std::uint8_t> input, std::size_t storedSize,
                 bool (*read)(ByteReader&, R&), void (*write)(ByteWriter&, const R&)) {
  // A record that is not zero, to see whether a failed read touches it.
  const std::vector<std::uint8_t> marker(storedSize, 0x5A);
  R record{};
  ByteReader markerReader(marker);
  fuzzCheck(read(markerReader, record), "a whole record does not read");
  const std::vector<std::uint8_t> before = storedForm(write, record);

  const std::size_t start = in.offset();
  if (!read(in, record)) {
    fuzzCheck(!in.ok(), "a failed read left the reader good");
    fuzzCheck(storedForm(write, record) == before, "a failed read changed the record");
    return false;
  }
  fuzzCheck(in.offset() - start == storedSize, "a read took another size than the stored one");
  const std::vector<std::uint8_t> written = storedForm(write, record);
  fuzzCheck(written.size() == storedSize, "a write gave another size than the stored one");
  for (std::size_t i = 0; i < storedSize; ++i)
    fuzzCheck(written[i] == input[start + i] || written[i] == 0, "a record does not write back as it read");
  R again{};
  ByteReader reread(written);
  fuzzCheck(read(reread, again) && storedForm(write, again) == written, "a written record does not read back");
  return true;
}

bool checkNext(ByteReader& in, std::span<const std::uint8_t> input, std::uint8_t selector) {
  using namespace quvel::fuzz;
  switch (selector % kRecordKindCount) {
    case kRecordFld:
      return checkRecord<Fld>(in, input, kFldStoredSize, readFld, writeFld);
    case kRecordAreaAttributes:
      return checkRecord<AreaAttributes>(in, input, kAreaAttributesStoredSize, readAreaAttributes,
                                         writeAreaAttributes);
    case kRecordRecg:
      return checkRecord<Recg>(in, input, kRecgStoredSize, readRecg, writeRecg);
    case kRecordTextLine:
      return checkRecord<TextLine>(in, input, kTextLineStoredSize, readTextLine, writeTextLine);
    case kRecordGetRecgParam:
      return checkRecord<GetRecgParam>(in, input, kGetRecgParamStoredSize, readGetRecgParam, writeGetRecgParam);
    case kRecordNativeKeisenData:
      return checkRecord<NativeKeisenData>(in, input, kNativeKeisenDataSize, readNativeKeisenData,
                                           writeNativeKeisenData);
    default:
      return checkRecord<KeisenData>(in, input, kKeisenDataSize, readKeisenData, writeKeisenData);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ByteReader in(input);
  while (in.remaining() > 0) {
    const std::uint8_t selector = in.u8();
    if (!checkNext(in, input, selector)) break;
  }
  return 0;
}
