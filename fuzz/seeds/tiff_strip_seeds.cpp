/*
 * Lays out small little-endian TIFF files from a list of directory entries and a list of 32-bit
 * numbers, with fixed places for both. Each seed picks offsets and sizes by hand to match those
 * places, so changing the layout means recomputing its numbers.
 */
#include "fuzz/seeds/tiff_strip_seeds.h"

#include "platform/base/byte_order.h"

namespace quvel::fuzz {
namespace {

struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;
};

// A file of `size` bytes: header, the first directory at 8, and 32-bit
// `lists` from offset 96.
Bytes tiffFile(const std::vector<Entry>& entries, const std::vector<std::uint32_t>& lists, std::size_t size) {
  // Zero filling also gives the next-directory offset, which ends the chain. Up to six entries fit
  // before the lists: 10 + 12 * 6 + 4 = 86, below 96. `size` must cover the lists.
  Bytes bytes(size, 0);
  bytes[0] = bytes[1] = 'I';
  writeLe16(&bytes[2], 42);
  writeLe32(&bytes[4], 8);
  writeLe16(&bytes[8], static_cast<std::uint16_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::uint8_t* e = &bytes[10 + 12 * i];
    writeLe16(e, entries[i].tag);
    writeLe16(e + 2, entries[i].type);
    writeLe32(e + 4, entries[i].count);
    writeLe32(e + 8, entries[i].value);
  }
  for (std::size_t i = 0; i < lists.size(); ++i) writeLe32(&bytes[96 + 4 * i], lists[i]);
  return bytes;
}

}  // namespace

void writeTiffStripSeeds(const SeedWriter& seeds) {
  const std::string reader = "tiff_strip_info";
  // A 64 x 64 CCITT G4 page: width, height, compression 4, one strip.
  seeds.writeWithDamage(reader, "one_strip.tif",
                        tiffFile({{256, 3, 1, 64}, {257, 3, 1, 64}, {259, 3, 1, 4}, {273, 4, 1, 128}, {279, 4, 1, 40}},
                                 {}, 168));
  // Offsets start at 96 and counts at 96 + 3 * 4 = 108. The strips join up, and the last ends at
  // 150 + 10 = 160, the file size.
  seeds.writeWithDamage(reader, "three_strips.tif",
                        tiffFile({{256, 3, 1, 64}, {273, 4, 3, 96}, {279, 4, 3, 108}}, {130, 140, 150, 10, 10, 10}, 160));
  // In 32 bits the counts add up to 0x10, and 120 + 16 = 136 would seem to fit in 140 bytes.
  seeds.writeWithDamage(reader, "counts_past_end.tif",
                        tiffFile({{273, 4, 2, 96}, {279, 4, 2, 104}}, {120, 130, 0xFFFFFFF0u, 0x20}, 140));
  Bytes motorola = tiffFile({{273, 4, 1, 128}, {279, 4, 1, 8}}, {}, 140);
  motorola[0] = motorola[1] = 'M';
  seeds.write(reader, "motorola.tif", motorola);
  seeds.write(reader, "empty", {});
}

}  // namespace quvel::fuzz
