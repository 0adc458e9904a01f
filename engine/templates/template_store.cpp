// Registering, deleting, renaming and exporting templates.

#include "engine/templates/template_store.h"

#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/templates/template_conversion.h"
#include "engine/templates/template_data_file.h"
#include "engine/templates/template_files.h"
#include "engine/templates/template_names.h"
#include "engine/templates/template_params.h"
#include "engine/templates/template_table.h"
#include "records/engine_results.h"
#include "records/fld_list.h"

namespace dorvane {

namespace {

// Keeps a folder's template table and its data files in step while templates are registered, given
// a status, renamed or exported. Each operation loads the table into a local copy, changes that,
// and stores it whole, so a failure before the store leaves the table file as it was. The order of
// file and table steps differs by operation and decides what a failure leaves behind. Registration
// depends on the slot's name record being in the name file beforehand, and on the status that
// setTemplateStatus left in the context.
constexpr char kExportFolderName[] = "Template";

// The table of the context's folder, or a new empty one when the folder has
// none yet. 1, -121 or -123.
int tableForRegistration(const TemplateContext& context, TemplateTable& table) {
  // A missing table is not an error: the caller's empty table is used, and registration then
  // starts at slot 0.
  if (!templatePathExists(context.tablePath)) return kEngineOk;
  return loadTemplateTable(context.tablePath, table);
}

// The slot a registration takes and the slot count after it; none when
// all 300 slots are handed out and in use.
std::optional<std::pair<int, int>> slotForRegistration(const TemplateTable& table) {
  const int count = table.slotCount();
  // New slots are handed out first: a count of 5 gives slot 5 and count 6. Freed slots are taken
  // again only once the count has reached the limit, and the count then stays.
  if (count < kTemplateSlots) return std::pair{count, count + 1};
  const int slot = table.findFreeSlot();
  if (slot < 0) return std::nullopt;
  return std::pair{slot, count};
}

// Copies a data file into the export folder unless a file of its name is
// there already. 1, -121, -123 or -122.
int copyDataFile(const std::string& from, const std::string& to) {
  // An existing file counts as success, so two selected slots sharing a data file name lead to one
  // copy.
  if (templatePathExists(to)) return kEngineOk;
  std::vector<std::uint8_t> bytes;
  const int r = readTemplateFile(from, kTemplateDataMaxSize, bytes);
  if (r != kEngineOk) return r;
  return replaceTemplateFile(to, bytes) == kEngineOk ? kEngineOk : kEngineFileWrite;
}

// Fills the export's table, data files and name records for the selection.
int fillExport(const TemplateContext& source, const TemplateTable& sourceTable,
               const std::vector<std::uint8_t>& sourceNames, std::span<const std::int32_t> slots,
               const std::string& folder) {
  TemplateTable table;
  const int n = static_cast<int>(slots.size());
  table.setSlotCount(n);
  // The exported slots are numbered afresh from 0, and every slot past the selection is marked
  // excluded.
  for (int i = 0; i < kTemplateSlots; ++i) table.setStatus(i, i < n ? kTemplateMatchTarget : kTemplateExcluded);
  std::vector<std::uint8_t> names;
  for (int i = 0; i < n; ++i) {
    const int s = slots[static_cast<std::size_t>(i)];
    if (s < 0 || s >= sourceTable.slotCount()) return kEngineFileRead;
    // Keys are copied, not computed again; the tables include the field count beside the ten
    // matching keys.
    for (int k = 0; k < kTemplateKeyTables; ++k) table.setKey(k, i, sourceTable.key(k, s));
    const std::optional<std::string> entry = sourceTable.entry(s);
    const std::optional<std::string> from = makeTemplateDataPath(source.folder, sourceTable, s);
    if (!entry || !from) return kEngineFileRead;
    const int copied = copyDataFile(*from, *templateNamePath(folder.c_str(), *entry));
    if (copied != kEngineOk) return copied;
    (void)table.setEntry(i, *entry);
    TemplateNameRecord record;
    if (!decodeTemplateNameRecord(sourceNames, s, record)) return kEngineFileRead;
    // The stored number must follow the new position. For the selection 7, 2 the record of slot 7
    // becomes slot 0 at offset 0, and that of slot 2 becomes slot 1 at offset 88.
    record.slot = i;
    if (!putTemplateNameRecord(names, record)) return kEngineFileRead;
  }
  if (storeTemplateTable(templateFolderFile(folder.c_str(), kTemplateTableName), table) != kEngineOk) {
    return kEngineFileWrite;
  }
  return replaceTemplateFile(templateFolderFile(folder.c_str(), kTemplateNamesName), names) == kEngineOk
             ? kEngineOk
             : kEngineFileWrite;
}

}  // namespace

int registerTemplate(TemplateContext& context, Fld* fields, const KeisenLists* pageLines, const CPICT_INFO& page,
                     int* slotOut) {
  // Must come before currentTemplateKeyLimits below, which reads the derived globals. It also
  // resets the matching level, even when the registration is then refused.
  const TemplateScaledParams& params = deriveTemplateParams(templateResolution(page));
  const int fieldCount = numberOfFlds(fields);
  if (fieldCount == 0) return kEngineBadArgument;
  TemplateTable table;
  const int loaded = tableForRegistration(context, table);
  if (loaded != kEngineOk) return loaded;
  const std::optional<std::pair<int, int>> chosen = slotForRegistration(table);
  if (!chosen) return kEngineFileWrite;
  const auto [slot, count] = *chosen;
  // From here to storeTemplateTable only the local table changes, so the early returns leave the
  // stored one alone.
  table.setSlotCount(count);
  table.setStatus(slot, context.status);
  const TemplateKeys keys = computeTemplateKeys(pageLines, page.bytesPerRow, page.height, currentTemplateKeyLimits());
  for (int k = 0; k < kTemplateKeys; ++k) table.setKey(k, slot, keys[static_cast<std::size_t>(k)]);
  table.setKey(kTemplateFieldCountTable, slot, fieldCount);

  TemplateNameRecord record;
  bool found = false;
  // The name record must have been written for this same slot before registering; a missing name
  // file or record ends the registration.
  if (readTemplateNameRecord(context.folder, slot, record, &found) != 0 || !found) return kEngineTemplateName;
  const std::optional<std::string> path = templateNamePath(context.folder, record.name);
  if (!path || !table.setEntry(slot, record.name)) return kEngineTemplateName;

  std::vector<std::uint8_t> bytes;
  // The length is bounded by the buffer, so a name that fills it without a zero is still read
  // within it. This name goes inside the data file, while the file itself is named after the name
  // record.
  const std::string_view name(context.nameBuffer, strnlen(context.nameBuffer, sizeof context.nameBuffer));
  const int encoded = encodeTemplateData({name, pageLines, params.minH, params.minV, fields}, bytes);
  if (encoded != kEngineOk) return encoded;
  // Must be asked before the write, after which the file exists in either case.
  const bool existed = templatePathExists(*path);
  // The data file is written before the table, so a failed write cannot leave a stored table entry
  // for it.
  const int written = replaceTemplateFile(*path, bytes);
  if (written != kEngineOk) return written;
  const int stored = storeTemplateTable(context.tablePath, table);
  if (stored != kEngineOk) {
    // Only a file that this call created is removed again; one that was there before is kept.
    if (!existed) (void)::unlink(path->c_str());
    return stored;
  }
  // The context and the caller learn of the slot only after both files are stored.
  context.slotCount = count;
  if (slotOut != nullptr) *slotOut = slot;
  return kEngineOk;
}

int setTemplateStatus(TemplateContext& context, std::uint8_t status, bool registering) {
  // Remembered before any check, because registerTemplate gives this status to the next slot. When
  // registering, nothing else is done.
  context.status = status;
  if (registering) return kTemplateStatusDone;
  TemplateTable table;
  if (checkTemplateFolder(context) != 0 || loadTemplateTable(context.tablePath, table) != kEngineOk) {
    return kTemplateStatusCannotOpen;
  }
  const int slot = context.currentNumber;
  context.slotCount = table.slotCount();
  if (slot < 0 || slot >= table.slotCount()) return kTemplateStatusBadNumber;
  std::optional<std::string> path;
  if (status == kTemplateFree) {
    // Worked out before the table changes, so a slot without a usable path is refused with nothing
    // written.
    path = makeTemplateDataPath(context.folder, table, slot);
    if (!path) return kTemplateStatusBadNumber;
  }
  table.setStatus(slot, status);
  // The table goes first: if it cannot be stored, the data file is still there. If the removal
  // below fails, the slot is already free in the stored table.
  if (storeTemplateTable(context.tablePath, table) != kEngineOk) return kTemplateStatusCannotWrite;
  if (path && ::unlink(path->c_str()) != 0) return kTemplateStatusBadNumber;
  return kTemplateStatusDone;
}

int renameTemplate(TemplateContext& context, const char* newName, int slot) {
  if (newName == nullptr) return kEngineTemplateName;
  const std::string_view name(newName);
  const std::optional<std::string> newPath = templateNamePath(context.folder, name);
  if (!newPath || name.size() >= kTemplateNameFieldSize) return kEngineTemplateName;
  TemplateTable table;
  if (loadTemplateTable(context.tablePath, table) != kEngineOk) return kEngineFileWrite;
  // A slot out of range, one without an entry and an unchanged name all return 0, the same as a
  // completed rename.
  if (slot < 0 || slot >= table.slotCount()) return 0;
  const std::optional<std::string> entry = table.entry(slot);
  if (!entry) return 0;
  if (*entry == name) return 0;
  const std::optional<std::string> oldPath = templateNamePath(context.folder, *entry);
  // The file moves before the table is stored, and moves back if storing fails, so that entry and
  // file name agree again. The name file is not written here.
  if (!oldPath || !renameNoReplace(*oldPath, *newPath)) return kEngineFileWrite;
  (void)table.setEntry(slot, name);
  if (storeTemplateTable(context.tablePath, table) != kEngineOk) {
    (void)renameNoReplace(*newPath, *oldPath);
    return kEngineFileWrite;
  }
  return 0;
}

int exportTemplates(const TemplateContext& source, std::span<const std::int32_t> slots,
                    const char* destinationParent) {
  if (slots.empty() || slots.size() > static_cast<std::size_t>(kTemplateSlots)) return -1;
  if (destinationParent == nullptr) return -2;
  const std::string destination = templateFolderFile(destinationParent, kExportFolderName);
  // An existing export folder is never merged into or overwritten.
  if (templatePathExists(destination)) return -2;
  TemplateTable table;
  if (loadTemplateTable(source.tablePath, table) != kEngineOk) return -1;
  std::vector<std::uint8_t> names;
  // Read once and passed on, so all exported records come from the same state of the name file.
  const int read = readTemplateNameFile(source.folder, names);
  if (read != kEngineOk) return read;
  // The export is built under a temporary name beside its destination. The final name is taken
  // only by the last move, so a failed fill does not show up as a finished export.
  StagingFolder staging(destinationParent, ".Template");
  if (!staging.made()) return -2;
  const int filled = fillExport(source, table, names, slots, staging.path());
  if (filled != kEngineOk) return filled;
  return staging.moveTo(destination) ? kEngineOk : -2;
}

}  // namespace dorvane
