#pragma once
// The name file "template.tnm" and the template names that become file
// names.
//
// The name file is an array of 88-byte records, record s at s x 88 for
// slot s:
//   0   i32  slot number
//   4   i16  use-rules flag: 1 = the template's ruled lines replace the page's
//   6   u8   no-adjust flag: 1 = the template is placed as stored
//   7   u8   zero
//   8   80   display name (CP932), zero-terminated
// The display name is also the file name of the slot's data file in the
// template folder. Only a plain file name is taken as one: a name that is
// empty, ".", holds "..", "/", "\", ":" or a control byte, or has no UTF-8
// form, names no file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/templates/template_context.h"
#include "platform/base/global_memory.h"

namespace dorvane {

inline constexpr std::size_t kTemplateNameRecordSize = 88;
inline constexpr std::size_t kTemplateNameOffset = 8;
inline constexpr std::size_t kTemplateNameFieldSize = 80;
inline constexpr std::size_t kTemplateNamesMaxSize = kTemplateNameRecordSize * 300;

struct TemplateNameRecord {
  std::int32_t slot = 0;
  std::int16_t useRules = 0;
  std::uint8_t noAdjust = 0;
  std::string name;  // CP932, at most 79 bytes
};

// True when the CP932 name is a plain file name (above).
bool isPlainTemplateName(std::string_view name);

// The UTF-8 path of the file `name` (CP932) in `folder`; none when the name
// is not a plain file name or is that of the table or the name file.
std::optional<std::string> templateNamePath(const char* folder, std::string_view name);

// The 88 bytes of a record; false when the name does not fit.
bool encodeTemplateNameRecord(const TemplateNameRecord& record, std::span<std::uint8_t, kTemplateNameRecordSize> out);
// Record `slot` of a name file's bytes; false when the bytes end inside it
// or its name has no zero.
bool decodeTemplateNameRecord(std::span<const std::uint8_t> file, int slot, TemplateNameRecord& out);

// Stores a record at record.slot x 88 of a name file's bytes, growing
// them with zeros as needed; false when the name does not fit.
bool putTemplateNameRecord(std::vector<std::uint8_t>& file, const TemplateNameRecord& record);

// The name file of `folder`, up to the records of 300 slots. 1; -121 when
// it cannot be opened; -123 when it cannot be read.
int readTemplateNameFile(const char* folder, std::vector<std::uint8_t>& bytes);

// Reads record `slot` of the name file of `folder` into `out`. 0, with
// *found telling whether the record was there and readable (when it is
// not, out keeps its name and gets flags 0); -1 when the file cannot be
// opened.
int readTemplateNameRecord(const char* folder, int slot, TemplateNameRecord& out, bool* found = nullptr);

// Writes the record of record.slot into the name file of `folder`. A
// missing file is made with filler records for the slots before it, named
// "テンプレート 0", "テンプレート 1" ... with flags 0. 1; -150 for a slot
// outside 0..299 or a name that does not fit; -121, -122 or -123 when the
// file cannot be made, written or read.
int writeTemplateNameRecord(const char* folder, const TemplateNameRecord& record);

// The data-file path of `slot` in `folder` from its display name: written
// with its zero into `out` of `size` bytes. 1 when made; 0 when the slot is
// outside 0..299, the name file or its record cannot be read, or the name
// is not a plain file name or does not fit.
int makeTemplateNamePath(char* out, std::size_t size, const char* folder, int slot);

// The data file of template `templateNumber` in `folder`, from the template
// name table (makeTemplateNamePath), into `path`. False when there is none,
// and when the name would lead out of the folder (a separator or "..").
bool templateDataFilePath(const char* folder, int templateNumber, std::string& path);

// The names of every slot in use, as a block of whole 88-byte records in
// slot order, handed to *list (the caller frees it). A folder without a
// name file gets one, with a record "管理番号<s>のﾃﾝﾌﾟﾚｰﾄ*" for every
// counted slot, free ones too. The number of records; -121 when the table
// cannot be opened, -123 when it cannot be read or counts no slot or a
// record cannot be read, -122 when the new name file cannot be written,
// -111 out of memory.
int listTemplateNames(TemplateContext& context, quvel::GHandle* list);

}  // namespace dorvane
