#pragma once
// Template folders of the five older versions and their conversion to the
// current table and data files (template_table.h, template_data_file.h).
//
// Old tables ("layout 35" ... "layout 90"; all begin with the 20-byte
// header text, keys are 11 tables of 300 values in today's order):
//
//   version  header fields   slot count   status   keys             entries
//   3, 4     64 x i16 at 20  i16 at 22    at 148   3,300 x i16 at 448   300 x 16 at 7,048
//   5, 6     64 x i16 at 20  i16 at 22    at 148   3,300 x i16 at 448   300 x 256 at 7,048
//   7        64 x i32 at 20  i32 at 24    at 276   3,300 x i32 at 576   300 x 256 at 13,776
//
// The data file of a slot is named by its entry, with "@N" (version 3) or
// "@M" (version 4) before it; converted, versions 3 and 4 become "@X" and
// the entry, in the file name and in the new table's entry.
//
// Old data files: a header of four counts (L name bytes, H, V rule records,
// F field records; i16, i32 in version 7), the name at 32 (64 in version
// 7), H then V rule records, F field records, then cell character-kind
// blocks to the end of the file (i16 table index, rows R, columns C, R x C
// one-byte entries).
//
//   version  rule record                           field record
//   3, 4     8 bytes: i16 x1, x2, y, active (horizontal)  870 / 872 bytes
//                     i16 x, y1, y2, active (vertical)
//   5, 6     10 bytes: i16 x1, x2, y1, y2, active         908 / 911 bytes
//   7        18 bytes, as today                           1,728 bytes
//
// Field records of versions 3 to 6: i16 x1, y1, x2, y2 at 0; 50 boxes of
// four i16 at 8 with a u16 count at 408; versions 4 to 6 also 50 children
// at 410 with a u16 count at 810; i16 field number at 812, column at 814;
// the old attribute area from 816 to the record's end. Version 7: today's
// record up to 1,632, then a 96-byte old attribute area.
//
// Every count of an old file is checked against the bytes present before
// anything is read (-123): a slot count outside 0..300, name, rule, field
// or cell counts that pass the end, cell blocks outside 1..1000 rows or
// columns. Box and child counts over 50 become 50.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/templates/template_context.h"
#include "engine/templates/template_table.h"
#include "records/record_layouts.h"

namespace dorvane {

// The version a table's header names, as the check hands it on.
enum TemplateVersion : int {
  kTemplateVersion35 = 3,
  kTemplateVersion45 = 4,
  kTemplateVersion70 = 5,
  kTemplateVersion80 = 6,
  kTemplateVersion90 = 7,
};

// Results of the conversion beside the engine's file results.
enum TemplateConversionResult : int {
  kTemplateConversionUnknownVersion = -1001,
  kTemplateConversionNoMemory = -1002,
  kTemplateConversionCancelled = -1099,  // no other folder was chosen
};

// The version named by a table's 20-byte header text; 0 for "layout 100",
// -1 for a text no version has.
int templateVersionOfHeader(std::span<const std::uint8_t> header);

// ---- Attributes
using TemplateAttributeBytes = std::array<std::uint8_t, kAreaAttributesStoredSize>;

// The size of a version's old attribute area (54, 56, 92, 95, 96 bytes).
std::size_t oldTemplateAttributeSize(int version);

// Today's attribute bytes of a field from the old attribute area of
// `version` (oldTemplateAttributeSize bytes): each new byte from an old
// byte, a fixed value or another new byte; bytes not named stay zero.
// False for an unknown version or a short area.
bool convertTemplateAttributes(int version, std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out);
bool convertAttributes70(std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out);
bool convertAttributes80(std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out);
bool convertAttributes90(std::span<const std::uint8_t> oldArea, TemplateAttributeBytes& out);

// ---- Data files
// Appends today's data file made from the old data file `old` of `version`
// to `out`. The cell blocks keep their table index, rows and columns; their
// entries become R x C x 4 zero bytes (the cells' kinds go back to the
// defaults). 1; -123 when a count does not fit the bytes present;
// -1001 for an unknown version.
int convertTemplateData(int version, std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out);
int convertDataFile35(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out);
int convertDataFile45(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out);
int convertDataFile70(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out);
int convertDataFile80(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out);
int convertDataFile90(std::span<const std::uint8_t> old, std::vector<std::uint8_t>& out);

// ---- Tables
// One slot of an old table: its old data-file name and the name of the
// converted file (also the new table's entry).
struct ConvertedSlot {
  std::string oldFile;  // CP932
  std::string newFile;  // CP932
};

// Today's table made from the old table `old` of `version`: the slot
// count, the status bytes, the keys and (for every counted slot) the
// entry; the capacity 300. `slots` gets the counted slots' file names.
// 1; -123 when the count is outside 0..300, the table ends before what it
// counts or an entry does not fit; -1001 for an unknown version.
int convertTemplateTable(int version, std::span<const std::uint8_t> old, TemplateTable& table,
                         std::vector<ConvertedSlot>& slots);

// ---- Folders
// Converts the template folder `folder` (a buffer of `folderSize` bytes,
// UTF-8) of `version` to today's formats, with `owner` owning the folder
// chooser and the messages. The new files are built in a hidden staging
// folder first; only when every slot in use is converted are they moved in:
// - in place (the folder can be written): each old data file stays as a
//   backup named as it followed by ".@bk", the old table as "quvOld.tbl";
// - otherwise into a folder the user chooses (asked again while it holds a
//   table that can be written), which then receives the name file too and
//   whose path replaces the buffer's; the old folder is not changed.
// A free slot whose data file is missing or unreadable is left out. On a
// failure nothing of the folder (nor of the chosen one) has changed, and a
// later run starts again from the old files. Results:
//   1      converted
//   -1001  unknown version
//   -121   the old table is missing, a data file of a slot in use is
//          missing, or a file cannot be made
//   -123   the old table or a data file of a slot in use cannot be read
//          or does not hold what it counts
//   -122   a write failed
//   -1099  the user cancelled the choice of another folder
int convertTemplateFolder(void* owner, int version, char* folder, std::size_t folderSize);

// Checks the table header of the folder `folder` (a buffer of `folderSize`
// bytes, UTF-8) before a template operation uses it: 0 for today's table;
// an older one is converted (the buffer gets the new folder when the
// conversion wrote elsewhere): 0 when that succeeded, its result
// otherwise; -121 when the table cannot be opened; -123 when its 20 header
// bytes cannot be read; -1 with the message "このテンプレートは変換できません。"
// for a header no version has. *converted (when given) tells whether a
// conversion ran successfully (a caller showing the folder's names loads
// them again).
int checkTemplateFolderVersion(void* owner, char* folder, std::size_t folderSize, bool* converted = nullptr);

// The check on the context's folder, with the context's owner window; the
// table path follows a folder that changed.
int checkTemplateFolder(TemplateContext& context, bool* converted = nullptr);

}  // namespace dorvane
