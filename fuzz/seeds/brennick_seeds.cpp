/*
 * Builds small pseudo-code tables and one learning exchange in memory, then hands their serialised
 * bytes to the seed writer. The exchange ties its parts together: its links point at its templates
 * by index, and its pseudo-code template needs a matching string entry. The variants each break
 * one of those ties, so a change to the base exchange must keep them whole.
 */
#include "fuzz/seeds/brennick_seeds.h"

#include "platform/base/byte_order.h"
#include "platform/brennick/feature_version.h"
#include "platform/brennick/learn_exchange.h"
#include "platform/brennick/pseudo_table.h"

namespace quvel::fuzz {

namespace {

using namespace brennick;

// The second number of an entry is the count of the values in its list, and must change with it.
std::vector<PseudoCodeEntry> pseudoEntries() {
  return {
      {0x0001, 2, {0x82A0, 0x82A2}},
      {0x0002, 3, {0x8341, 0x8343, 0x8345}},
      {0x7FFF, 1, {0x93FA}},
  };
}

// A stored template of `code`; `pseudo` flags it as a pseudo code.
Bytes templateRecord(std::uint16_t code, bool pseudo) {
  Bytes record(kTemplateRecordSize, 0);
  writeLe16(record.data() + kTemplateCodeOffset, code);
  record[kTemplateFlagByteOffset] = pseudo ? kTemplatePseudoCode : 0;
  return record;
}

Bytes linkRecord(std::uint32_t parent, std::uint32_t child) {
  Bytes record(kLinkRecordSize, 0);
  writeLe32(record.data() + 4, parent);
  writeLe32(record.data() + kLinkChildOffset, child);
  return record;
}

LearnExchange exchange() {
  LearnExchange x;
  x.featureVersion = kFeatureVersion;
  for (const Bytes& t : {templateRecord(0x82A0, false), templateRecord(0x0002, true)})
    x.templates.insert(x.templates.end(), t.begin(), t.end());
  for (const Bytes& l : {linkRecord(3, 1), linkRecord(0, 0)}) x.links.insert(x.links.end(), l.begin(), l.end());
  // Entry 1 carries 0x0002, the code of the template flagged as pseudo above.
  x.strings = {pseudoEntries()[1]};
  return x;
}

}  // namespace

void writeBrennickSeeds(const SeedWriter& seeds) {
  seeds.write("pseudo_table", "empty_table", serialisePseudoTable({}));
  seeds.writeWithDamage("pseudo_table", "three_entries", serialisePseudoTable(pseudoEntries()));
  std::vector<PseudoCodeEntry> twice = pseudoEntries();
  // Only the code is copied; the second entry keeps its own list.
  twice[1].code = twice[0].code;
  seeds.write("pseudo_table", "code_twice", serialisePseudoTable(twice));

  seeds.writeWithDamage("learn_exchange", "two_templates", serialiseLearnExchange(exchange()));
  const SeedVariants variant(seeds, "learn_exchange", exchange(), serialiseLearnExchange);
  // Two templates give the indexes 0 and 1, so child 2, set in the first link, is the first one
  // outside.
  variant.write("link_past_templates", [](LearnExchange& x) { writeLe32(x.links.data() + kLinkChildOffset, 2); });
  variant.write("pseudo_code_without_string", [](LearnExchange& x) { x.strings.clear(); });
}

}  // namespace quvel::fuzz
