#pragma once
// The template table "template.tbl": a fixed-size index of 300 slots.
//
//   0       20 bytes  header text "layout 100", zero padded
//   20      i32       capacity, 300
//   24      i32       slot count: slots ever handed out, 0..300
//   28      248 bytes reserved, zero
//   276     300 bytes status byte per slot (kTemplate* of template_context.h)
//   576     11 key tables of 300 i32: table k, slot s at 576 + (k x 300 + s) x 4;
//           tables 0..9 the matching keys, table 10 the number of fields
//   13,776  300 entries of 256 bytes: the data-file name of the slot (CP932),
//           zero-terminated
//
// All values little-endian. A table as written here is 90,576 bytes; the
// reader also takes one that ends after the entry of its last counted
// slot. Slots at or beyond the slot count are never read as templates.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane {

inline constexpr int kTemplateSlots = 300;
inline constexpr int kTemplateKeyTables = 11;
inline constexpr int kTemplateFieldCountTable = 10;
inline constexpr std::size_t kTemplateHeaderTextSize = 20;
inline constexpr std::size_t kTemplateCapacityOffset = 20;
inline constexpr std::size_t kTemplateCountOffset = 24;
inline constexpr std::size_t kTemplateStatusOffset = 276;
inline constexpr std::size_t kTemplateKeysOffset = 576;
inline constexpr std::size_t kTemplateEntriesOffset = 13776;
inline constexpr std::size_t kTemplateEntrySize = 256;
inline constexpr std::size_t kTemplateTableSize = kTemplateEntriesOffset + kTemplateSlots * kTemplateEntrySize;
static_assert(kTemplateTableSize == 90576);
inline constexpr std::string_view kTemplateTableVersion = "layout 100";

// A table held in memory, always kTemplateTableSize bytes.
class TemplateTable {
 public:
  // An empty table: header, capacity 300, count 0, every status 0.
  TemplateTable();

  // Checks and takes the bytes of a table file: the header names this
  // version, the capacity is 300, the count is 0..300 and the file holds
  // the entries of every counted slot and no more than a whole table.
  // False (and the table unchanged) otherwise.
  bool decode(std::span<const std::uint8_t> bytes);
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  std::int32_t slotCount() const;
  void setSlotCount(std::int32_t count);
  std::uint8_t status(int slot) const;
  void setStatus(int slot, std::uint8_t status);
  std::int32_t key(int table, int slot) const;
  void setKey(int table, int slot, std::int32_t value);
  // The slot's entry up to its zero; none when its 256 bytes hold no zero.
  std::optional<std::string> entry(int slot) const;
  // Stores the entry zero padded; false (nothing stored) when it does not
  // fit with its zero.
  bool setEntry(int slot, std::string_view name);

  // The first slot of status kTemplateFree, -1 when none.
  int findFreeSlot() const;
  // Slots below the count whose status is in use (0 or 1).
  int countInUse() const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reads the table at `path`. 1; -121 when it cannot be opened; -123 when
// it cannot be read or is not a table of this version.
int loadTemplateTable(const std::string& path, TemplateTable& table);

// Writes the table at `path` anew. 1, -121 or -122.
int storeTemplateTable(const std::string& path, const TemplateTable& table);

// Creates the empty table at `path`. 1, -121 or -122.
int createTemplateTable(const std::string& path);

}  // namespace dorvane
