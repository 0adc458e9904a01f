#pragma once
// Character-kind title files and table files (charkind_files.cpp):
// - the title file: i16 record count, i16 last index given out, then
//   257-byte records (i16 table index, 255 bytes of CP932 title ending with a
//   zero), little-endian; read, written whole and replaced atomically;
// - the table data file: 26981 flag bytes for the codes 0x8141..0xEAA5, no
//   header; user table n lives beside the user title file as "Charkind"
//   and n in five digits, system table n beside the system title file as
//   "Charkind@" and n;
// - makeSpecdataFilename, the table-file name of a title file;
// - the case-insensitive title comparison of the editor's lists.
//
// Results are the character-kind file codes: 0 done, -1000 to -1101 failures.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

enum CharKindResult : int {
  kCharKindOk = 0,
  kCharKindCancelled = 99,       // the user said no
  kCharKindNoMemory = -1000,     // a block or the working record is not available
  kCharKindCannotOpen = -1001,   // a file cannot be opened or created
  kCharKindReadFailed = -1002,
  kCharKindWriteFailed = -1003,
  kCharKindNoRecord = -1101,     // no record at that position or with that index
};

// Title file layout.
inline constexpr std::size_t kTitleHeaderSize = 4;    // i16 count at 0, i16 last index at 2
inline constexpr std::size_t kTitleRecordSize = 257;  // i16 index at 0, title at 2
inline constexpr std::size_t kTitleTextSize = 255;    // title bytes with the final zero
// A table: one flag per code 0x8140..0xEAA5; its file leaves out 0x8140.
inline constexpr std::size_t kKindTableFlags = 26982;
inline constexpr std::size_t kKindTableFileSize = kKindTableFlags - 1;
// Longest path kept (bytes, without the final zero).
inline constexpr std::size_t kCharKindPathMax = 260;

struct TitleRecord {
  std::int16_t index = 0;
  std::string title;  // CP932, at most 254 bytes, no zero byte
};

struct TitleFile {
  std::int16_t lastIndex = 0;
  std::vector<TitleRecord> records;  // in the order they were added
};

// The stored 257 bytes of a record. A title longer than 254 bytes is cut.
void encodeTitleRecord(const TitleRecord& record, std::uint8_t* out);
// A record from its 257 bytes. The title ends at its first zero byte and in
// any case at byte 256: a record without its zero never runs past itself.
TitleRecord decodeTitleRecord(std::span<const std::uint8_t, kTitleRecordSize> bytes);

// The whole file: header (count, last index) and every record.
std::vector<std::uint8_t> encodeTitleFile(const TitleFile& file);

// Reads the header of a title file: the stored count and last index.
// kCharKindOk, kCharKindCannotOpen, kCharKindReadFailed (fewer than 4 bytes).
int readTitleHeader(const std::string& path, std::int16_t& count, std::int16_t& lastIndex);
// Reads a title file: the header, then the records it counts. A count past
// the records present (or negative) keeps the records that are whole.
// kCharKindOk, kCharKindCannotOpen, kCharKindReadFailed (no whole header).
int readTitleFile(const std::string& path, TitleFile& file);
// Replaces the title file atomically. kCharKindOk, kCharKindCannotOpen (the
// folder takes no file), kCharKindWriteFailed.
int writeTitleFile(const std::string& path, const TitleFile& file);

// The file of table `index` beside the title file at `titlePath`:
// "<folder>/Charkind00012", or "<folder>/Charkind@00012" for a system
// table. A title path without a folder gives a name in the current folder.
std::string kindTableFilePath(const std::string& titlePath, int index, bool system);

// Reads a table file into flags for 0x8140.. (kKindTableFlags of them);
// the flag of 0x8140 becomes 0. kCharKindOk, kCharKindCannotOpen,
// kCharKindReadFailed (a file of another size).
int readKindTableFile(const std::string& path, std::span<std::uint8_t, kKindTableFlags> flags);
// Replaces the table file with flags 0x8141..0xEAA5 of `flags` (indexed from
// 0x8140). kCharKindOk, kCharKindCannotOpen, kCharKindWriteFailed.
int writeKindTableFile(const std::string& path, std::span<const std::uint8_t, kKindTableFlags> flags);

// The table-file name that the recognisers are given for a title file:
// the path cut after its last "/" (or, in a path written on Windows
// without any "/", its last "\") found at position 1 or later, then
// "Charkind" for a negative number, else "Charkind" and the number in five
// digits. False with `out` = the path unchanged when there is no such
// separator.
bool makeSpecdataFilename(std::string_view titlePath, int number, std::string& out);

// A title with ASCII and full-width Latin letters in upper case: the key
// by which the editor's lists compare and sort titles.
std::string foldTitleCase(std::string_view text);
// Title comparison of the editor's lists: equal when the CP932 texts are
// equal with ASCII and full-width Latin letters taken without case.
bool titlesEqualIgnoringCase(std::string_view a, std::string_view b);
// Whether `text` begins with `prefix`, compared the same way.
bool titleStartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// CP932 bytes of a UTF-8 text of the source, for the dialogs' fixed texts.
std::string kindText(std::string_view utf8);

}  // namespace dorvane
