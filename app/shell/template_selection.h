#pragma once
// The template matching the recognition loop applies: off, automatic, or
// one registered template chosen by its name.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quvel::app::shell {

// The engine's list of registered templates: 88-byte records, the
// template's number (i32, little-endian) first, its CP932 name, ended by a
// zero, from byte 8.
inline constexpr std::size_t kTemplateListRecordBytes = 88;
inline constexpr std::size_t kTemplateListNameOffset = 8;

struct TemplateSelection {
  int mode = 0;            // 0 off, 1 automatic matching, 2 one template
  int templateNumber = -1;  // mode 2: the chosen template's number
};

// The number of the first of `count` records of the engine's template list
// `block` whose name equals `name`; -1 when none does. Records are read
// only as far as the block holds them; a name without its zero is read to
// the record's end.
int findTemplateInList(std::span<const std::uint8_t> block, int count, std::string_view name);

// The number of the registered template of the template folder `folder`
// (UTF-8) named `name` (CP932); -1 when there is none or the folder's list
// cannot be had.
int FindTemplateByName(std::string_view name, const char* folder);

// Clears the selection, then: mode 1 selects automatic matching; mode 2
// looks `name` up in `folder` and, when found, selects that template by
// its number; any other mode leaves matching off.
void SetTemplateMode(TemplateSelection& selection, int mode, std::string_view name, const char* folder);

}  // namespace quvel::app::shell
