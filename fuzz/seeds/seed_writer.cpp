/*
 * Puts every seed on disk through one function, which makes the folder, replaces a file of the
 * same name and counts the seed only once it is stored. Damaged copies are made in memory and take
 * the same path, so they count too.
 */
#include "fuzz/seeds/seed_writer.h"

#include <fstream>
#include <stdexcept>

namespace quvel::fuzz {

void SeedWriter::write(const std::string& reader, const std::string& name, const Bytes& bytes) const {
  const std::filesystem::path folder = root_ / reader;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the test, since buffered bytes may only fail to reach the disk here.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + (folder / name).string());
  ++count_;
}

void SeedWriter::writeWithDamage(const std::string& reader, const std::string& name, const Bytes& bytes) const {
  write(reader, name, bytes);
  if (bytes.size() >= 2) write(reader, name + ".half", Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2));
  if (bytes.size() >= 2) write(reader, name + ".short", Bytes(bytes.begin(), bytes.end() - 1));
  if (!bytes.empty()) {
    Bytes flipped = bytes;
    // Ten bytes flip index 2; fewer than four flip index 0.
    flipped[flipped.size() / 4] ^= 0xFF;
    write(reader, name + ".flip", flipped);
  }
}

}  // namespace quvel::fuzz
