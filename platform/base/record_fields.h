#pragma once
// A stored record's fields listed once, in their stored order, as a template
// over the field I/O: FieldWriter writes them little-endian, FieldReader
// reads them back (bounds-checked: see ByteReader). A field of another
// integer type than its stored width is converted both ways; a bool is
// stored as 1 or 0 and read back as "not 0".
//
//   template <class Io, class R> void boxFields(Io& io, R& r) {
//     io.i32(r.x1);
//     io.u16s(r.codes);
//   }
//   FieldWriter put{out};  boxFields(put, record);
//   FieldReader get{in};   boxFields(get, record);

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/base/byte_order.h"

namespace quvel {

template <class T>
concept StoredInteger = std::integral<T> || std::is_enum_v<T>;

struct FieldWriter {
  ByteWriter& out;

  template <StoredInteger T>
  void u8(const T& v) { out.u8(static_cast<std::uint8_t>(v)); }
  template <StoredInteger T>
  void i8(const T& v) { out.i8(static_cast<std::int8_t>(v)); }
  template <StoredInteger T>
  void u16(const T& v) { out.u16(static_cast<std::uint16_t>(v)); }
  template <StoredInteger T>
  void i16(const T& v) { out.i16(static_cast<std::int16_t>(v)); }
  template <StoredInteger T>
  void u32(const T& v) { out.u32(static_cast<std::uint32_t>(v)); }
  template <StoredInteger T>
  void i32(const T& v) { out.i32(static_cast<std::int32_t>(v)); }
  // A 32-bit pointer slot of the stored layout: written as zero.
  template <class T>
  void pointer(T* const&) { out.u32(0); }
  template <StoredInteger T, std::size_t N>
  void u8s(const T (&v)[N]) { for (const T& x : v) u8(x); }
  template <StoredInteger T, std::size_t N>
  void u16s(const T (&v)[N]) { for (const T& x : v) u16(x); }
  template <StoredInteger T, std::size_t N>
  void i16s(const T (&v)[N]) { for (const T& x : v) i16(x); }
};

struct FieldReader {
  ByteReader& in;

  template <StoredInteger T>
  void u8(T& v) { v = static_cast<T>(in.u8()); }
  template <StoredInteger T>
  void i8(T& v) { v = static_cast<T>(in.i8()); }
  template <StoredInteger T>
  void u16(T& v) { v = static_cast<T>(in.u16()); }
  template <StoredInteger T>
  void i16(T& v) { v = static_cast<T>(in.i16()); }
  template <StoredInteger T>
  void u32(T& v) { v = static_cast<T>(in.u32()); }
  template <StoredInteger T>
  void i32(T& v) { v = static_cast<T>(in.i32()); }
  // A 32-bit pointer slot of the stored layout: skipped, read as null.
  template <class T>
  void pointer(T*& p) {
    in.u32();
    p = nullptr;
  }
  template <StoredInteger T, std::size_t N>
  void u8s(T (&v)[N]) { for (T& x : v) u8(x); }
  template <StoredInteger T, std::size_t N>
  void u16s(T (&v)[N]) { for (T& x : v) u16(x); }
  template <StoredInteger T, std::size_t N>
  void i16s(T (&v)[N]) { for (T& x : v) i16(x); }
};

}  // namespace quvel
