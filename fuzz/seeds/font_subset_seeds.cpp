// Seeds of the font subsetting driver (font_subset_seeds.h).

#include "fuzz/seeds/font_subset_seeds.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "app/core/font_subset.h"

namespace quvel::fuzz {
namespace {

namespace fs = std::filesystem;

// How the driver names the file: the seed's first byte.
constexpr std::uint8_t kNamedTtf = 0;
constexpr std::uint8_t kNamedTtc = 1;

// Font files are big-endian. A face's table directory: the table count at
// 4, then 16-byte records from 12 whose offset (at 8 in the record) counts
// from the start of the file.
constexpr std::size_t kTableCountAt = 4;
constexpr std::size_t kTableRecordsAt = 12;
constexpr std::size_t kTableRecordBytes = 16;
constexpr std::size_t kRecordOffsetAt = 8;

std::uint32_t readBe(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

void appendBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void writeBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A subset of the single-face file `font` with `characters`.
Bytes smallSubset(const std::string& font, const fs::path& out, const std::vector<std::uint16_t>& characters) {
  if (quvel::app::SubsetFontFile(font, out.string(), characters) != quvel::app::kSubsetDone) {
    throw std::runtime_error("cannot subset " + font);
  }
  std::ifstream in(out, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A collection of two faces: the header, then each face at a 4-byte
// boundary with its table offsets moved by where it starts.
Bytes collectionOf(const Bytes& first, const Bytes& second) {
  Bytes out = {'t', 't', 'c', 'f'};
  appendBe32(out, 0x00010000);
  appendBe32(out, 2);
  const std::uint32_t firstAt = 20;
  const std::uint32_t secondAt = firstAt + ((static_cast<std::uint32_t>(first.size()) + 3) & ~3u);
  appendBe32(out, firstAt);
  appendBe32(out, secondAt);
  for (const auto& [face, base] : {std::pair(&first, firstAt), std::pair(&second, secondAt)}) {
    out.resize(base, 0);
    const std::size_t at = out.size();
    out.insert(out.end(), face->begin(), face->end());
    const std::uint32_t tables = readBe(face->data() + kTableCountAt, 2);
    for (std::uint32_t t = 0; t < tables; ++t) {
      std::uint8_t* offset = out.data() + at + kTableRecordsAt + t * kTableRecordBytes + kRecordOffsetAt;
      writeBe32(offset, readBe(offset, 4) + base);
    }
  }
  return out;
}

Bytes named(std::uint8_t name, const Bytes& file) {
  Bytes seed = {name};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void writeFontSubsetSeeds(const SeedWriter& seeds) {
  // The file fonts-ipafont-mincho installs, named directly: fontconfig's
  // loading of its configuration leaks memory, which LeakSanitizer reports
  // in the sanitizer build that writes these seeds too.
  const std::string mincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
  if (!fs::is_regular_file(mincho)) throw std::runtime_error("IPA Mincho is not installed: " + mincho);
  std::string folder = (fs::temp_directory_path() / "font-seeds-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no temporary folder");
  const fs::path scratch = folder;
  // The subsets report on the standard output: keep it apart from ours.
  std::fflush(stdout);
  const Bytes latin = smallSubset(mincho, scratch / "latin.ttf", {'A', 'b'});
  const Bytes kana = smallSubset(mincho, scratch / "kana.ttf", {0x3042, 0x30A2});
  fs::remove_all(scratch);
  seeds.writeWithDamage("font_subset", "latin.ttf", named(kNamedTtf, latin));
  seeds.writeWithDamage("font_subset", "kana.ttf", named(kNamedTtf, kana));
  seeds.writeWithDamage("font_subset", "two_faces.ttc", named(kNamedTtc, collectionOf(latin, kana)));
  seeds.write("font_subset", "two_faces_as_ttf", named(kNamedTtf, collectionOf(latin, kana)));
  seeds.write("font_subset", "one_face_as_ttc", named(kNamedTtc, latin));
}

}  // namespace quvel::fuzz
