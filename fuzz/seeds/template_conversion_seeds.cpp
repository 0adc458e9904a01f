/*
 * Fills one old table and one old data file in memory, then has the test writers lay both out in
 * each version from 3 to 7. The contents stay the same across versions, so the seeds differ by
 * layout and by the damage done to them.
 */
#include "fuzz/seeds/template_conversion_seeds.h"

#include <string>

#include "engine/templates/fixtures/old_template_files.h"

namespace quvel::fuzz {

void writeTemplateConversionSeeds(const SeedWriter& seeds) {
  const std::string reader = "template_conversion";
  namespace t = dorvane::test;
  t::OldTemplateTable table;
  // Matches the two status values and two entries below.
  table.slotCount = 2;
  table.status = {1, 254};
  table.keys[0] = {120, 80};
  table.keys[10] = {1, 1};
  table.entries = {"form-a", "form-b"};
  t::OldTemplateData data;
  data.name = "form-a";
  data.horizontal = {{100, 900, 200, 200, 1}, {100, 900, 600, 600, 1}};
  data.vertical = {{100, 100, 200, 600, 1}};
  t::OldField field;
  field.rect = {110, 210, 480, 590};
  field.boxes = {{110, 210, 150, 250}, {150, 210, 190, 250}};
  field.children = {{111, 211, 300, 400}};
  field.fieldNo = 1;
  field.column = 0;
  field.attributes = {1, 0, 2, 3, 1, 0, 0, 0, 9, 1, 2, 1, 0, 0};
  data.fields = {field, field};
  data.cells = {{1, 2, 3, {1, 2, 3, 4, 5, 6}}};
  // The version in the name is for people: the driver gets only the bytes and tries each input as
  // every version.
  for (int version = 3; version <= 7; ++version) {
    const std::string v = std::to_string(version);
    seeds.writeWithDamage(reader, "table_v" + v + ".tbl", t::writeOldTemplateTable(version, table));
    seeds.writeWithDamage(reader, "data_v" + v + ".dat", t::writeOldTemplateData(version, data));
  }
}

}  // namespace quvel::fuzz
