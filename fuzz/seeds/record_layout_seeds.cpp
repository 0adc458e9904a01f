/*
 * Makes one seed for each record kind and two that hold all kinds in a row. storedRecord fills a
 * stored form with a byte pattern, reads it into a record and writes it out again, so the seed
 * holds what the writer produces. writeRecordLayoutSeeds puts the kind byte before each stored
 * form and joins the results.
 */
#include "fuzz/seeds/record_layout_seeds.h"

#include "records/record_layouts.h"
#include "fuzz/record_kinds.h"

namespace quvel::fuzz {

namespace {

using namespace dorvane;

// A record of kind R with every byte of its stored form distinct from its
// neighbours, written back (its pointer fields then hold zeros).
template <class R>
Bytes storedRecord(std::size_t storedSize, bool (*read)(ByteReader&, R&), void (*write)(ByteWriter&, const R&)) {
  Bytes pattern(storedSize);
  // Gives 1, 8, 15 and so on; i = 36 gives 253 and i = 37 wraps from 260 to 4. Values repeat only
  // after 256 bytes.
  for (std::size_t i = 0; i < storedSize; ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + 1);
  R record{};
  ByteReader in(pattern);
  (void)read(in, record);
  Bytes out;
  ByteWriter w(out);
  write(w, record);
  return out;
}

struct KindSeed {
  RecordKind kind;
  const char* name;
  Bytes stored;
};

}  // namespace

void writeRecordLayoutSeeds(const SeedWriter& seeds) {
  const std::string reader = "record_layouts";
  const KindSeed kinds[] = {
      {kRecordFld, "fld", storedRecord<Fld>(kFldStoredSize, readFld, writeFld)},
      {kRecordAreaAttributes, "area_attributes",
       storedRecord<AreaAttributes>(kAreaAttributesStoredSize, readAreaAttributes, writeAreaAttributes)},
      {kRecordRecg, "recg", storedRecord<Recg>(kRecgStoredSize, readRecg, writeRecg)},
      {kRecordTextLine, "text_line", storedRecord<TextLine>(kTextLineStoredSize, readTextLine, writeTextLine)},
      {kRecordGetRecgParam, "get_recg_param",
       storedRecord<GetRecgParam>(kGetRecgParamStoredSize, readGetRecgParam, writeGetRecgParam)},
      {kRecordNativeKeisenData, "native_keisen_data",
       storedRecord<NativeKeisenData>(kNativeKeisenDataSize, readNativeKeisenData, writeNativeKeisenData)},
      {kRecordKeisenData, "keisen_data", storedRecord<KeisenData>(kKeisenDataSize, readKeisenData, writeKeisenData)},
  };
  Bytes run;
  for (const KindSeed& k : kinds) {
    // The braces make a single byte holding the kind; parentheses would take it as a length.
    Bytes one{k.kind};
    one.insert(one.end(), k.stored.begin(), k.stored.end());
    seeds.write(reader, k.name, one);
    run.insert(run.end(), one.begin(), one.end());
  }
  seeds.write(reader, "all_kinds", run);
  // Only the last record loses a byte; those before it stay whole.
  run.pop_back();
  seeds.write(reader, "all_kinds_cut", run);
}

}  // namespace quvel::fuzz
