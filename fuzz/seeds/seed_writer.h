#pragma once
// Writes the seed corpora: one folder per reader under a root folder, one
// file per seed. Beside each whole seed it can write damaged copies, since
// readers meet cut and corrupted files as often as whole ones.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quvel::fuzz {

using Bytes = std::vector<std::uint8_t>;

class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path root) : root_(std::move(root)) {}

  // Writes `bytes` as seed `name` of `reader`. Throws std::runtime_error
  // when the file cannot be written.
  void write(const std::string& reader, const std::string& name, const Bytes& bytes) const;

  // The seed and its damaged copies: cut to half its size ("name.half"),
  // without its last byte ("name.short"), and with one byte in its first
  // quarter inverted ("name.flip"). Copies that would be empty or equal to
  // the seed are left out.
  void writeWithDamage(const std::string& reader, const std::string& name, const Bytes& bytes) const;

  // Seeds written so far.
  int count() const { return count_; }

 private:
  std::filesystem::path root_;
  mutable int count_ = 0;
};

// Seeds that are one value changed in one way each, then laid out as bytes:
// write(name, change) writes seed `name` from a copy of the base value that
// `change` altered.
template <class Value>
class SeedVariants {
 public:
  using Layout = Bytes (*)(const Value&);
  SeedVariants(const SeedWriter& seeds, std::string reader, const Value& base, Layout layout)
      : seeds_(seeds), reader_(std::move(reader)), base_(base), layout_(layout) {}

  template <class Change>
  void write(const std::string& name, Change change) const {
    Value value = base_;
    change(value);
    seeds_.write(reader_, name, layout_(value));
  }

 private:
  const SeedWriter& seeds_;
  std::string reader_;
  Value base_;
  Layout layout_;
};

}  // namespace quvel::fuzz
