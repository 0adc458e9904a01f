#pragma once
// One entry of the engine's list of registered form templates, as the
// automation object hands it out (GetTemplateName).

#include <cstdint>
#include <span>
#include <string>

namespace quvel::app {

struct TemplateListEntry {
  short number = -1;  // the low 16 bits of the template's slot
  std::string name;   // CP932
};

// Entry `index` of the first `count` records of the engine's template list
// `block` (88-byte records: i32 slot, then the name from byte 8, ended by
// a zero or the record's end). False, and the entry left as it was, for an
// index outside 0 .. count - 1 or a record the block does not hold whole.
bool templateListEntryAt(std::span<const std::uint8_t> block, int count, int index, TemplateListEntry& entry);

}  // namespace quvel::app
