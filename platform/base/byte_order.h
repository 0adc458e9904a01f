#pragma once
// Little-endian fields of stored layouts. Readers are bounds-checked: a read
// past the end fails and leaves the reader in a failed state, so a parser can
// read a whole record and test once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace quvel {

inline void writeLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void writeLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t readLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t readLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint64_t readLe64(const std::uint8_t* p) {
  return std::uint64_t(readLe32(p)) | (std::uint64_t(readLe32(p + 4)) << 32);
}

// Appends fields to a growing byte vector.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint8_t v) { out_.push_back(v); }
  void i8(std::int8_t v) { u8(static_cast<std::uint8_t>(v)); }
  void u16(std::uint16_t v) { grow(2, [&](std::uint8_t* p) { writeLe16(p, v); }); }
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void u32(std::uint32_t v) { grow(4, [&](std::uint8_t* p) { writeLe32(p, v); }); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void u64(std::uint64_t v) { grow(8, [&](std::uint8_t* p) { writeLe64(p, v); }); }
  void f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    u32(bits);
  }
  void f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    u64(bits);
  }
  void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // A fixed-width field: the text cut or padded with zero bytes to `width`.
  void fixedString(std::string_view s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
  }
  void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }
  std::size_t size() const { return out_.size(); }

 private:
  template <typename F>
  void grow(std::size_t n, F put) {
    out_.resize(out_.size() + n);
    put(out_.data() + out_.size() - n);
  }
  std::vector<std::uint8_t>& out_;
};

// Reads fields from a byte span; every read checks the bytes remaining.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
  bool ok() const { return ok_; }
  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }
  bool seek(std::size_t offset) {
    if (offset > in_.size()) return fail();
    pos_ = offset;
    return true;
  }
  bool skip(std::size_t n) { return take(n) != nullptr; }
  std::uint8_t u8() {
    const auto* p = take(1);
    return p ? p[0] : 0;
  }
  std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
  std::uint16_t u16() {
    const auto* p = take(2);
    return p ? readLe16(p) : 0;
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const auto* p = take(4);
    return p ? readLe32(p) : 0;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::uint64_t u64() {
    const auto* p = take(8);
    return p ? readLe64(p) : 0;
  }
  float f32() {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double f64() {
    const std::uint64_t bits = u64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // The next n bytes, or an empty span (and the failed state) when short.
  std::span<const std::uint8_t> bytes(std::size_t n) {
    const auto* p = take(n);
    return p ? std::span<const std::uint8_t>(p, n) : std::span<const std::uint8_t>();
  }
  // A fixed-width text field up to its first zero byte.
  std::string_view fixedString(std::size_t width) {
    auto b = bytes(width);
    std::size_t n = 0;
    while (n < b.size() && b[n] != 0) ++n;
    return std::string_view(reinterpret_cast<const char*>(b.data()), n);
  }

 private:
  bool fail() {
    ok_ = false;
    return false;
  }
  const std::uint8_t* take(std::size_t n) {
    if (!ok_ || n > in_.size() - pos_) {
      fail();
      return nullptr;
    }
    const auto* p = in_.data() + pos_;
    pos_ += n;
    return p;
  }
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace quvel
