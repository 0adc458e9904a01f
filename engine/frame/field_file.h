#pragma once
// The field file: a page's layout state on disk, so that work on the page
// can be resumed. Little-endian, fields back to back, no magic number:
//
//   header   i16 L, L bytes of name (no zero), i16 number, i16 N, then N
//            areas: the 158-byte stored Fld, i16 H, H children of 158 bytes
//   layout   five field lists: curLayout [1], [2], [3], [0], [4]
//   history  i16 historyCount, i16 historyNo, then ten layouts as above
//
//   field list   i32 K, then K field entries
//   field entry  150-byte field record; its boxes (74 bytes each); its lines
//                (42-byte record, then the boxes of its two box lists); its
//                children as a field list when it has any; its cells as a
//                field list when it has any
//
// The images of the page lie beside the file (engine/frame/field_file_store.h).
//
// The reader distrusts every number: a name longer than kFieldFileNameMax,
// a negative count, a count larger than the bytes left can hold, nesting
// deeper than kFieldFileMaxDepth or history values out of range make the
// file corrupt. Nothing it reads reaches the caller unless the whole file
// read well.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/page_state.h"
#include "records/records.h"

namespace dorvane {

inline constexpr std::size_t kFieldRecordSize = 150;
inline constexpr std::size_t kFieldBoxRecordSize = 74;
inline constexpr std::size_t kFieldLineRecordSize = 42;
// The longest name: the callers' name buffers hold 256 bytes with the zero.
inline constexpr std::size_t kFieldFileNameMax = 255;
// Fields nest as children and cells; real layouts go two or three deep.
inline constexpr int kFieldFileMaxDepth = 16;

// What a field file holds, borrowed for writing.
struct FieldFileSource {
  std::string_view name;         // CP932, at most kFieldFileNameMax bytes
  std::int16_t number = 0;
  const Fld* areas = nullptr;    // the caller's areas (each with its children)
  const LayoutFlds* layout = nullptr;
  std::int16_t historyCount = 0;
  std::int16_t historyNo = 0;
  const LayoutFlds* history = nullptr;  // kHistorySlots layouts
};

// Appends the field file's bytes to `out`. 1; -150 for a name longer than
// kFieldFileNameMax, more than 32767 areas or children of an area, or
// missing layouts.
int encodeFieldFile(const FieldFileSource& source, std::vector<std::uint8_t>& out);

// What a field file read back holds. Owns its lists.
struct FieldFileContents {
  std::string name;
  std::int16_t number = 0;
  Fld* areas = nullptr;
  LayoutFlds layout{};
  std::int16_t historyCount = 0;
  std::int16_t historyNo = 0;
  LayoutFlds history[kHistorySlots]{};

  FieldFileContents() = default;
  FieldFileContents(const FieldFileContents&) = delete;
  FieldFileContents& operator=(const FieldFileContents&) = delete;
  ~FieldFileContents() { clear(); }
  // Frees every list and empties the record.
  void clear();
};

// Reads a field file into `out` (emptied first): the header always, the
// layout and the history only `withLayout`. Every field of the layout and
// the history points at `charKindData`.
// 1; -123 a truncated or corrupt file; -111 out of memory. On failure `out`
// holds nothing.
int decodeFieldFile(std::span<const std::uint8_t> bytes, bool withLayout, const CharKindData* charKindData,
                    FieldFileContents& out);

}  // namespace dorvane
