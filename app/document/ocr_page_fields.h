#pragma once
// The fields of a stored page record that the OCR document file reads and
// changes, by their offsets in the 580-byte record.

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/document/ocr_file_format.h"
#include "platform/base/byte_order.h"

namespace quvel::app::ocr_fields {

inline constexpr std::size_t kUseCount = 2;       // i16 results that use the page
inline constexpr std::size_t kMark = 4;           // i16 recognised when above 0
inline constexpr std::size_t kDpi = 10;           // i16, 0 = the image was deleted
inline constexpr std::size_t kImagePath = 16;     // char[260]
inline constexpr std::size_t kSourcePath = 276;   // char[260]
inline constexpr std::size_t kPathBytes = 260;
inline constexpr std::size_t kArrangement = 552;  // i16
inline constexpr std::size_t kMultiLevel = 560;   // i32 colour flag
inline constexpr std::size_t kImageMode = 564;    // i32
inline constexpr std::size_t kLayoutParamA = 572; // i32
inline constexpr std::size_t kLayoutParamB = 576; // i32

inline std::int16_t i16(const StoredPageRecord& r, std::size_t at) {
  return static_cast<std::int16_t>(readLe16(r.data() + at));
}
inline std::int32_t i32(const StoredPageRecord& r, std::size_t at) {
  return static_cast<std::int32_t>(readLe32(r.data() + at));
}
inline void setI32(StoredPageRecord& r, std::size_t at, std::int32_t v) {
  writeLe32(r.data() + at, static_cast<std::uint32_t>(v));
}
inline std::string path(const StoredPageRecord& r, std::size_t at) {
  const auto* p = reinterpret_cast<const char*>(r.data() + at);
  return std::string(p, std::find(p, p + kPathBytes, '\0'));
}
// Stores `value` (shorter than 260 bytes) zero-filled.
inline void setPath(StoredPageRecord& r, std::size_t at, std::string_view value) {
  std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(at), kPathBytes, 0);
  std::copy_n(value.begin(), std::min(value.size(), kPathBytes - 1), r.begin() + static_cast<std::ptrdiff_t>(at));
}

// A page's field files beside its work image: "FLD/<title>.fld", that name
// plus ".rcg", and "FLD/Image/<title>.bpc".
inline std::string fldPath(const std::string& imagePath) {
  const std::filesystem::path image(imagePath);
  return (image.parent_path() / "FLD" / (image.stem().string() + ".fld")).string();
}
inline std::string rcgPath(const std::string& imagePath) { return fldPath(imagePath) + ".rcg"; }
inline std::string bpcPath(const std::string& imagePath) {
  const std::filesystem::path image(imagePath);
  return (image.parent_path() / "FLD" / "Image" / (image.stem().string() + ".bpc")).string();
}

}  // namespace quvel::app::ocr_fields
