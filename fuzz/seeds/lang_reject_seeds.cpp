/*
 * Serialises the small reject dictionary whole and damaged, then again with one aspect changed for
 * each named variant.
 */
#include "fuzz/seeds/lang_reject_seeds.h"

#include "engine/linerecog/fixtures/lang_reject_fixture.h"

namespace quvel::fuzz {

void writeLangRejectSeeds(const SeedWriter& seeds) {
  using dorvane::LangRejectContent;
  const std::string reader = "lang_reject";
  const LangRejectContent base = dorvane::testing::smallLangRejectContent();
  seeds.writeWithDamage(reader, "small", dorvane::langRejectBytes(base));
  const SeedVariants<LangRejectContent> variants(seeds, reader, base, dorvane::langRejectBytes);
  // The counts become zero but the tables keep their sizes, so the layout of the file stays that
  // of the base.
  variants.write("all_rare", [](LangRejectContent& c) {
    c.bigram.assign(c.bigram.size(), 0);
    for (auto& group : c.trigrams)
      for (auto& table : group) table.assign(table.size(), 0);
  });
  variants.write("index_at_n", [](LangRejectContent& c) { c.entries.back().index = 9; });
  variants.write("class_byte_disagrees", [](LangRejectContent& c) { c.classOf[4] = 1; });
  variants.write("group_size_wrong", [](LangRejectContent& c) { c.groupSizes[2] = 4; });
  // The row count and the table shrink together, 72 being 8 * 9, so the table still fits the count
  // stated for it.
  variants.write("bigram_row_short", [](LangRejectContent& c) { c.rows = 8, c.bigram.resize(72); });
  variants.write("version_1", [](LangRejectContent& c) { c.version = 1; });
}

}  // namespace quvel::fuzz
