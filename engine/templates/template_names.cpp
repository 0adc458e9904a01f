// The template name file and plain template names.

#include "engine/templates/template_names.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/templates/template_files.h"
#include "engine/templates/template_table.h"
#include "records/engine_results.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/base/regular_file.h"

namespace dorvane {

namespace {

// Reads, writes and lists a folder's name file, an array of fixed-size records addressed by slot,
// and turns a record's name into the path of a template's data file. The whole file is loaded
// through readNameFile, single records pass through the encode and decode pair, and a change goes
// back by replacing the whole file. A name becomes a path through templateNamePath, which first
// applies the plain-name rules. Names stay in CP932 in records and are converted to UTF-8 for the
// path. Between calls nothing is remembered here but the context's slot count, which
// listTemplateNames updates.
std::string cp932(std::string_view utf8) {
  return quvel::utf8ToCp932(utf8, quvel::Unconvertible::Replace).value_or(std::string());
}

// The format must hold exactly one %d. The 16 spare bytes cover the longest int, 11 characters
// with its sign, and the closing zero, so the text is not cut.
std::string numberedName(std::string_view utf8Format, int number) {
  std::vector<char> text(utf8Format.size() + 16);
  std::snprintf(text.data(), text.size(), std::string(utf8Format).c_str(), number);
  return cp932(text.data());
}

// The prefix of the name file of `folder` that can hold records, or none
// when it cannot be opened (the open's result in *result) or read.
std::optional<std::vector<std::uint8_t>> readNameFile(const char* folder, int* result) {
  quvel::RegularFile file;
  *result = kEngineOk;
  // The two failures stay apart because writeTemplateNameRecord and nameRecordsOf build a new file
  // after a failed open but give up after a failed read.
  if (file.open(templateFolderFile(folder, kTemplateNamesName)) != quvel::RegularFileError::kNone) {
    *result = kEngineFileOpen;
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  if (!file.readAtMost(kTemplateNamesMaxSize, bytes)) {
    *result = kEngineFileRead;
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

bool putTemplateNameRecord(std::vector<std::uint8_t>& file, const TemplateNameRecord& record) {
  // Checked before the cast, since a negative slot would turn into a huge offset.
  if (record.slot < 0 || record.slot >= kTemplateSlots) return false;
  const std::size_t at = static_cast<std::size_t>(record.slot) * kTemplateNameRecordSize;
  // The buffer only grows, so records after this one survive. Putting slot 2 into an empty buffer
  // gives at = 176 and a size of 264, with slots 0 and 1 left as zeros.
  if (file.size() < at + kTemplateNameRecordSize) file.resize(at + kTemplateNameRecordSize, 0);
  return encodeTemplateNameRecord(record, std::span<std::uint8_t, kTemplateNameRecordSize>(file.data() + at,
                                                                                           kTemplateNameRecordSize));
}

int readTemplateNameFile(const char* folder, std::vector<std::uint8_t>& bytes) {
  int result = kEngineOk;
  std::optional<std::vector<std::uint8_t>> file = readNameFile(folder, &result);
  // On failure the caller's bytes stay as they were.
  if (file) bytes = std::move(*file);
  return result;
}

bool isPlainTemplateName(std::string_view name) {
  // The raw search for ".." cannot hit half a character, because CP932 trail bytes start at 0x40
  // and '.' is 0x2E.
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(name[i]);
    // A trail byte may be '\' (0x5C) in CP932: only single bytes name it.
    if (quvel::isSjisLeadByte(b)) {
      // A name that ends on a lead byte has lost half a character and is refused. Otherwise the
      // increment steps over the trail byte, so 0x83 0x5C passes although its second byte equals a
      // backslash.
      if (++i == name.size()) return false;
      continue;
    }
    // Single bytes from 0x80 up, such as half-width katakana, pass here and are left to the
    // conversion below.
    if (b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == ':') return false;
  }
  return quvel::cp932ToUtf8(name).has_value();
}

std::optional<std::string> templateNamePath(const char* folder, std::string_view name) {
  // A template's file must not take the place of the folder's own files.
  if (!isPlainTemplateName(name) || name == kTemplateTableName || name == kTemplateNamesName) return std::nullopt;
  const std::optional<std::string> utf8 = quvel::cp932ToUtf8(name);
  if (!utf8) return std::nullopt;
  return templateFolderFile(folder, *utf8);
}

bool encodeTemplateNameRecord(const TemplateNameRecord& record, std::span<std::uint8_t, kTemplateNameRecordSize> out) {
  // A name of 79 bytes fits with its zero. One of 80 would fill the field, and
  // decodeTemplateNameRecord would refuse the record.
  if (record.name.size() >= kTemplateNameFieldSize) return false;
  // Clearing first supplies the name's closing zero and the zero at byte 7, and wipes the tail of
  // a longer name stored there before.
  std::fill(out.begin(), out.end(), 0);
  quvel::writeLe32(out.data(), static_cast<std::uint32_t>(record.slot));
  quvel::writeLe16(out.data() + 4, static_cast<std::uint16_t>(record.useRules));
  out[6] = record.noAdjust;
  std::memcpy(out.data() + kTemplateNameOffset, record.name.data(), record.name.size());
  return true;
}

bool decodeTemplateNameRecord(std::span<const std::uint8_t> file, int slot, TemplateNameRecord& out) {
  if (slot < 0) return false;
  const std::size_t at = static_cast<std::size_t>(slot) * kTemplateNameRecordSize;
  // The whole record must be present: slot 1 needs 176 bytes. All checks come before the first
  // write to out, so a refused record leaves it untouched.
  if (file.size() < at + kTemplateNameRecordSize) return false;
  const std::uint8_t* p = file.data() + at;
  const char* name = reinterpret_cast<const char*>(p + kTemplateNameOffset);
  const std::size_t length = strnlen(name, kTemplateNameFieldSize);
  if (length == kTemplateNameFieldSize) return false;
  // The number comes from the stored bytes, not from the slot argument.
  out.slot = static_cast<std::int32_t>(quvel::readLe32(p));
  out.useRules = static_cast<std::int16_t>(quvel::readLe16(p + 4));
  out.noAdjust = p[6];
  out.name.assign(name, length);
  return true;
}

int readTemplateNameRecord(const char* folder, int slot, TemplateNameRecord& out, bool* found) {
  if (found != nullptr) *found = false;
  int result = kEngineOk;
  const std::optional<std::vector<std::uint8_t>> file = readNameFile(folder, &result);
  // A file that opens but cannot be read does not stop here; it ends in the else branch with 0 and
  // *found false.
  if (result == kEngineFileOpen) return -1;
  // Decoding into a local lets out keep its name when the record is missing.
  TemplateNameRecord record;
  if (file && decodeTemplateNameRecord(*file, slot, record)) {
    out = std::move(record);
    if (found != nullptr) *found = true;
  } else {
    out.useRules = 0;
    out.noAdjust = 0;
  }
  return 0;
}

int writeTemplateNameRecord(const char* folder, const TemplateNameRecord& record) {
  if (record.slot < 0 || record.slot >= kTemplateSlots || record.name.size() >= kTemplateNameFieldSize) {
    return kEngineBadArgument;
  }
  int result = kEngineOk;
  std::optional<std::vector<std::uint8_t>> file = readNameFile(folder, &result);
  // Giving up here keeps an unreadable file from being replaced by one holding mostly fillers.
  if (result == kEngineFileRead) return result;
  if (!file) {
    file.emplace();
    // Writing slot 3 to a new file first makes named fillers for 0, 1 and 2, then puts the record
    // at 264, 352 bytes in all. An existing file that is too short gets zero bytes in the gap
    // instead.
    for (int s = 0; s < record.slot; ++s) {
      if (!putTemplateNameRecord(*file, {s, 0, 0, numberedName("テンプレート %d", s)})) return kEngineBadArgument;
    }
  }
  if (!putTemplateNameRecord(*file, record)) return kEngineBadArgument;
  return replaceTemplateFile(templateFolderFile(folder, kTemplateNamesName), *file);
}

int makeTemplateNamePath(char* out, std::size_t size, const char* folder, int slot) {
  if (out == nullptr || size == 0 || folder == nullptr || slot < 0 || slot >= kTemplateSlots) return 0;
  TemplateNameRecord record;
  bool found = false;
  if (readTemplateNameRecord(folder, slot, record, &found) != 0 || !found) return 0;
  const std::optional<std::string> path = templateNamePath(folder, record.name);
  // Equal sizes are refused because the zero needs one more byte; out is written only on success.
  if (!path || path->size() >= size) return 0;
  std::memcpy(out, path->c_str(), path->size() + 1);
  return 1;
}

bool templateDataFilePath(const char* folder, int templateNumber, std::string& path) {
  if (folder == nullptr || templateNumber < 0) return false;
  std::array<char, 1024> out{};
  if (makeTemplateNamePath(out.data(), out.size(), folder, templateNumber) == 0) return false;
  const std::string made(out.data(), strnlen(out.data(), out.size()));
  // The name table's entry must name a file inside the folder itself.
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  // With folder "/a/b" the prefix is "/a/b/", so "/a/b/x" leaves the name "x". The size test
  // refuses a path that is the bare prefix.
  if (made.size() <= prefix.size() || made.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string name = made.substr(prefix.size());
  // The path is UTF-8 here, where a backslash byte cannot be part of a longer character.
  if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) return false;
  path = made;
  return true;
}

namespace {

// The name records of the counted slots: the name file's, or, when the
// folder has none, the made-up records it is then created with.
int nameRecordsOf(TemplateContext& context, int count, std::vector<std::uint8_t>& names) {
  int result = kEngineOk;
  std::optional<std::vector<std::uint8_t>> file = readNameFile(context.folder, &result);
  if (file) {
    names = std::move(*file);
    return kEngineOk;
  }
  if (result != kEngineFileOpen) return kEngineFileRead;
  names.clear();
  for (int s = 0; s < count; ++s) {
    if (!putTemplateNameRecord(names, {s, 0, 0, numberedName("管理番号%dのﾃﾝﾌﾟﾚｰﾄ*", s)})) return kEngineFileWrite;
  }
  return replaceTemplateFile(makeNamesPath(context), names) == kEngineOk ? kEngineOk : kEngineFileWrite;
}

}  // namespace

int listTemplateNames(TemplateContext& context, quvel::GHandle* list) {
  if (list == nullptr) return kEngineBadArgument;
  TemplateTable table;
  const int loaded = loadTemplateTable(context.tablePath, table);
  if (loaded != kEngineOk) return loaded;
  const int count = table.slotCount();
  context.slotCount = count;
  if (count <= 0) return kEngineFileRead;
  std::vector<std::uint8_t> names;
  const int made = nameRecordsOf(context, count, names);
  if (made != kEngineOk) return made;
  std::vector<std::uint8_t> entries;
  for (int s = 0; s < count; ++s) {
    if (table.status(s) == kTemplateFree) continue;
    const std::size_t at = static_cast<std::size_t>(s) * kTemplateNameRecordSize;
    TemplateNameRecord record;
    // The decoded record itself is not used; decoding proves that the slot's 88 bytes lie inside
    // names, which the copy below relies on.
    if (!decodeTemplateNameRecord(names, s, record)) return kEngineFileRead;
    entries.insert(entries.end(), names.begin() + static_cast<std::ptrdiff_t>(at),
                   names.begin() + static_cast<std::ptrdiff_t>(at + kTemplateNameRecordSize));
  }
  // The block has room for every counted slot, but only the used ones are packed at its start.
  // With 5 counted and 2 free it is 440 bytes, 264 of them filled, and 3 is returned, so callers
  // must go by the returned number.
  quvel::GHandle block = quvel::ghAlloc(static_cast<std::size_t>(count) * kTemplateNameRecordSize);
  if (block == nullptr) return kEngineNoMemory;
  if (!entries.empty()) std::memcpy(quvel::GLockGuard(block).data(), entries.data(), entries.size());
  *list = block;
  return static_cast<int>(entries.size() / kTemplateNameRecordSize);
}

}  // namespace dorvane
