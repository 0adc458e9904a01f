// mutate_data: damages copies of a generated data set and of a handful of
// images in chosen and random ways and reports what the readers make of
// each, one case per run, for scripts/mutate-data.sh (which runs every case
// in a child process with a timeout and prints the table).
//
//   mutate_data list DATA [--random N] [--seed S] [--sample]
//       the cases, one a line: the named ones (the damage users met), then
//       N random ones; --sample keeps a few named ones of each kind
//   mutate_data run DATA SCRATCH CASE
//       makes SCRATCH/set (the set, each file a link to DATA's but the one
//       damaged) and SCRATCH/images, applies CASE and prints one line:
//         CASE refused CODE FILE       the reader refused, naming FILE
//         CASE opened DIGEST           it opened; DIGEST of what it read
//       The digest of the set covers the held-out glyphs read through the
//       whole set (engine mode 3: every dictionary, the classifier's too)
//       and the region kinds of fixed feature vectors; that of an image its
//       pages' pixels. The case "set:none" and the cases "<image>:none" give
//       the digests of the undamaged inputs.
//
// A case is TARGET:MUTATION, where TARGET is a file of the set, or one of
// the images (image.tif, image.jpg, image.png, image.bmp), and MUTATION one
// or more of these joined by "+":
//   none | cut=N | append=N | flip=OFFSET/MASK | f32=OFFSET/nan|inf |
//   f64=OFFSET/COUNT/nan|inf | u32=OFFSET/VALUE | as=OTHER | pipe | deep |
//   random=SEED | cutcolormap | cutscan

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classify/ce_dictionary.h"
#include "engine/layout/regions/region_model.h"
#include "records/records.h"
#include "platform/base/byte_order.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"
#include "recog_jpn/box_context.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/glyph_sample.h"
#include "tools/dictbuild/picture_output.h"
#include "tools/dictbuild/recog/training_samples.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The files of a generated set that the readers read.
const char* const kSetFiles[] = {
    "brevik10red.lin",    "brevik10yellow.lin",    "brevik10green.lin",    "brevik10redspl.lin",
    "brevik10yellowspl.lin", "brevik10greenspl.lin", "brevik10blue.lin",   "brevik10purple.lin",
    "brevik10deepblue.lin", "KwCharTbl.dat",        "transTbl.lin",         "brevik10gold_ce.lin",
    "ceNSB.dic",          "ceCharTbl.dat",         "r_table1.bin",         "r_table2.bin",
    "brevik10greenspl.idx", "brevik10purple.idx", "brevik10blue.idx", "dict.version",
};
const char* const kImages[] = {"image.tif", "image.jpg", "image.png", "image.bmp"};

bool isImage(const std::string& name) {
  return std::find(std::begin(kImages), std::end(kImages), name) != std::end(kImages);
}

Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const Bytes& b) {
  fs::remove(p);
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string hex(std::uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, sep);) out.push_back(part);
  return out;
}

// ---- the images ----------------------------------------------------------

// A page of text-like strokes, so that damage shows in the pixels.
void drawStrokes(std::uint8_t* row0, int width, int height, int stride, int seed) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      row0[y * stride + x] = static_cast<std::uint8_t>(((x / 7 + y / 11 + seed) % 5 == 0 || (x + 2 * y) % 37 < 3) ? 20 : 235);
}

// A two-page TIFF: a grey page, then a palette page with its colour map.
void writeTiff(const fs::path& p) {
  TIFF* tif = TIFFOpen(p.c_str(), "w");
  const int w = 120, h = 80;
  std::vector<std::uint8_t> page(w * h);
  for (int n = 0; n < 2; ++n) {
    drawStrokes(page.data(), w, h, w, n);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, n, 2);
    std::vector<std::uint16_t> map(256);
    if (n == 1) {
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
      for (int i = 0; i < 256; ++i) map[i] = static_cast<std::uint16_t>(257 * (255 - i));
      TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    } else {
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    }
    for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, page.data() + y * w, y, 0);
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

void writeWithImageio(const fs::path& p, std::int16_t type, int bits) {
  CPICT_INFO pic{};
  pic.width = 160;
  pic.height = 100;
  pic.bitsPerPixel = static_cast<std::int16_t>(bits);
  pic.xResolution = pic.yResolution = 300;
  if (CreateNewImageToCPictInfo(&pic) != kImgOk) return;
  std::vector<std::uint8_t> grey(std::size_t(pic.width) * pic.height);
  drawStrokes(grey.data(), pic.width, pic.height, pic.width, 3);
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      for (int c = 0; c < bits / 8; ++c)
        pic.pixels[std::size_t(y) * pic.bytesPerRow + x * (bits / 8) + c] =
            static_cast<std::uint8_t>(grey[std::size_t(y) * pic.width + x] + 7 * c);
  const std::string path = p.string();
  pic.filePath = path.c_str();
  pic.saveFileType = type;
  pic.jpegQuality = 80;
  (void)SaveImageFileProc(&pic);
  ClearCPictInfo(&pic);
}

void writeImages(const fs::path& folder) {
  fs::create_directories(folder);
  writeTiff(folder / "image.tif");
  writeWithImageio(folder / "image.jpg", kPictFileJpeg, 24);
  writeWithImageio(folder / "image.png", kPictFilePng, 8);
  writeWithImageio(folder / "image.bmp", kPictFileBmp, 24);
}

// Offset of the second page's colour map in a little-endian TIFF, or 0.
std::size_t secondColorMapOffset(const Bytes& b) {
  if (b.size() < 8) return 0;
  std::size_t ifd = quvel::readLe32(b.data() + 4);
  if (ifd + 2 > b.size()) return 0;
  ifd = quvel::readLe32(b.data() + ifd + 2 + 12 * quvel::readLe16(b.data() + ifd));
  if (ifd == 0 || ifd + 2 > b.size()) return 0;
  const std::size_t count = quvel::readLe16(b.data() + ifd);
  for (std::size_t i = 0; i < count && ifd + 2 + 12 * (i + 1) <= b.size(); ++i) {
    const std::uint8_t* e = b.data() + ifd + 2 + 12 * i;
    if (quvel::readLe16(e) == TIFFTAG_COLORMAP) return quvel::readLe32(e + 8);
  }
  return 0;
}

// ---- mutations -------------------------------------------------------------

void putF32(Bytes& b, std::size_t at, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  if (at + 4 <= b.size()) quvel::writeLe32(b.data() + at, bits);
}

void putF64(Bytes& b, std::size_t at, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  if (at + 8 <= b.size()) quvel::writeLe64(b.data() + at, bits);
}

double special(const std::string& s) { return s == "nan" ? std::nan("") : HUGE_VAL; }

// One random damage: flipped bytes, a cut, appended bytes, an overwritten
// run, a value made NaN or infinite, a run copied elsewhere.
void randomDamage(Bytes& b, std::uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  switch (rng() % 7) {
    case 0:
      for (int k = 1 + rng() % 8; k > 0 && !b.empty(); --k) b[pick(b.size())] ^= static_cast<std::uint8_t>(1 + rng() % 255);
      break;
    case 1:
      b.resize(pick(b.size()));
      break;
    case 2:
      for (int k = 1 + rng() % 64; k > 0; --k) b.push_back(static_cast<std::uint8_t>(rng()));
      break;
    case 3: {
      const std::size_t at = pick(b.size()), n = std::min<std::size_t>(1 + rng() % 512, b.size() - at);
      for (std::size_t i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(rng());
      break;
    }
    case 4:
      if (b.size() >= 4) putF32(b, pick(b.size() / 4) * 4, rng() % 2 ? std::nanf("") : HUGE_VALF);
      break;
    case 5:
      if (b.size() >= 8) putF64(b, pick(b.size() / 8) * 8, rng() % 2 ? std::nan("") : -HUGE_VAL);
      break;
    default: {
      if (b.size() < 16) break;
      const std::size_t n = 1 + pick(std::min<std::size_t>(b.size() / 2, 4096));
      const std::size_t from = pick(b.size() - n), to = pick(b.size() - n);
      std::memmove(b.data() + to, b.data() + from, n);
      if (from == to) b[to] ^= 0xFF;
      break;
    }
  }
}

struct Target {
  fs::path folder;  // where the reader looks
  std::string name;
};

// Applies one mutation to the target's bytes; false for a mutation that is
// not about bytes (pipe, deep), which the caller makes.
bool mutateBytes(const std::string& m, Bytes& b, const fs::path& data, const fs::path& images) {
  const auto eq = m.find('=');
  const std::string kind = m.substr(0, eq);
  const std::vector<std::string> args = eq == std::string::npos ? std::vector<std::string>{} : split(m.substr(eq + 1), '/');
  if (kind == "none") return true;
  if (kind == "cut") {
    b.resize(std::min<std::size_t>(b.size(), std::stoull(args[0])));
  } else if (kind == "append") {
    for (std::size_t i = 0; i < std::stoull(args[0]); ++i) b.push_back(static_cast<std::uint8_t>(i * 37));
  } else if (kind == "flip") {
    const std::size_t at = std::stoull(args[0]);
    if (at < b.size()) b[at] ^= static_cast<std::uint8_t>(std::stoul(args[1]));
  } else if (kind == "f32") {
    putF32(b, std::stoull(args[0]), static_cast<float>(special(args[1])));
  } else if (kind == "f64") {
    for (std::size_t i = 0; i < std::stoull(args[1]); ++i) putF64(b, std::stoull(args[0]) + 8 * i, special(args[2]));
  } else if (kind == "u32") {
    const std::size_t at = std::stoull(args[0]);
    if (at + 4 <= b.size()) quvel::writeLe32(b.data() + at, static_cast<std::uint32_t>(std::stoul(args[1])));
  } else if (kind == "as") {
    b = readFile((isImage(args[0]) ? images : data) / args[0]);
  } else if (kind == "random") {
    const Bytes before = b;
    randomDamage(b, static_cast<std::uint32_t>(std::stoul(args[0])));
    // Damage that changed nothing (zeros copied over zeros) is no case:
    // one byte more is changed.
    if (b == before) {
      if (b.empty()) b.push_back(0x5A);
      else b[static_cast<std::size_t>(std::stoul(args[0])) % b.size()] ^= 0x5A;
    }
  } else if (kind == "cutcolormap") {
    const std::size_t at = secondColorMapOffset(b);
    if (at != 0) b.resize(std::min(b.size(), at + 300));
  } else if (kind == "cutscan") {
    // Cut the entropy data of the scan in its middle and end the file.
    for (std::size_t i = 2; i + 1 < b.size(); ++i) {
      if (b[i] == 0xFF && b[i + 1] == 0xDA) {
        b.resize(i + (b.size() - i) / 2);
        b.push_back(0xFF);
        b.push_back(0xD9);
        break;
      }
    }
  } else {
    return false;
  }
  return true;
}

// ---- reading ---------------------------------------------------------------

struct HeldOutGlyph {
  std::unique_ptr<quvel::dictbuild::PictureRecord> page;
  quvel::Rect box;
};

constexpr int kEmPx = 44;  // 10.5 pt at 300 dpi

// Glyphs of the held-out face (never trained on): kana, kanji, signs.
std::vector<HeldOutGlyph> heldOutGlyphs() {
  using namespace quvel::dictbuild;
  std::vector<HeldOutGlyph> out;
  const FontDiscovery d = discoverFonts({}, true);
  const FontFile* face = nullptr;
  for (const FontFile& f : d.found)
    if (f.role == FontRole::HeldOut) face = &f;
  if (face == nullptr && !d.found.empty()) face = &d.found.front();
  if (face == nullptr) return out;
  auto font = FontFace::open(*face, nullptr);
  if (!font) return out;
  std::vector<std::uint16_t> codes;
  for (std::uint16_t c = 0x82A0; c <= 0x82F1; c += 3) codes.push_back(c);
  for (std::uint16_t c = 0x8341; c <= 0x8393; c += 4) codes.push_back(c);
  for (std::uint16_t c = 0x889F; c <= 0x9872; c += 157) codes.push_back(c);
  for (std::uint16_t c : {0x8141, 0x8142, 0x815B, 0x824F, 0x8260, 0x8281}) codes.push_back(c);
  for (std::uint16_t code : codes) {
    SampleRecord s;
    if (renderCharSample(*font, code, false, kEmPx, Degradation{}, s) != SampleOutcome::Ok) continue;
    s.dpi = 300;
    HeldOutGlyph g{std::make_unique<PictureRecord>(), {}};
    if (samplePicture(s, 4, *g.page->get(), g.box) == 1) out.push_back(std::move(g));
  }
  return out;
}

std::string refusal(int code, const std::string& file) {
  return "refused " + std::to_string(code) + " " + (file.empty() ? std::string("-") : fs::path(file).filename().string());
}

// The whole set: the recogniser's open (the classifier's with it), the
// held-out glyphs, the region model and its kinds.
std::string readSet(const fs::path& folder) {
  const quvel::kestrun::DictionarySetPaths paths(folder.string() + "/");
  const std::int16_t opened = quvel::kestrun::openDictionarySet(paths, 3);
  if (opened != 1) {
    const std::string message = quvel::cp932ToUtf8(getRecogDicMessage()).value_or("");
    // The message names the file between 「 and 」.
    const auto a = message.find("「"), z = message.find("」");
    const std::string file = a != std::string::npos && z != std::string::npos ? message.substr(a + 3, z - a - 3)
                             : message.find("長すぎ") != std::string::npos ? std::string("(folder too long)")
                                                                           : std::string();
    return refusal(opened, file);
  }
  std::uint64_t h = 14695981039346656037ull;
  TextLine line{};
  line.stdWidth = line.stdHeight = static_cast<std::int16_t>(quvel::dictbuild::recog::lineStandardSide(kEmPx));
  const auto glyphs = heldOutGlyphs();
  if (glyphs.empty()) return "refused 0 (no-held-out-face)";
  for (const HeldOutGlyph& g : glyphs) {
    Recg r{};
    r.x1 = g.box.x1;
    r.y1 = g.box.y1;
    r.x2 = g.box.x2;
    r.y2 = g.box.y2;
    const std::int16_t status = recognizeChar(g.page->get(), &r, &line, quvel::kestrun::kDirectionMaskHorizontal);
    // A dictionary found damaged while reading refuses the box.
    if (status == -123) return refusal(status, "ceNSB.dic");
    h = fnv(h, &status, sizeof status);
    h = fnv(h, r.codes, sizeof r.codes);
  }
  (void)closeRecogDic();
  std::string regionFile;
  const int region = openRegionModel(folder.c_str(), &regionFile);
  if (region != kRegionModelOk) return refusal(region, regionFile);
  for (int k = 0; k < 64; ++k) {
    RegionFeatures f{};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = std::fmod(37.0 * (k + 1) * (i + 3), 101.0);
    std::int16_t kind = 0;
    double sorted[kRegionClassCount];
    std::int32_t order[kRegionClassCount];
    (void)scoreRegionClasses(kind, f, sorted, order);
    h = fnv(h, &kind, sizeof kind);
  }
  closeRegionModel();
  return "opened " + hex(h);
}

std::string readImage(const fs::path& path) {
  const std::string p = path.string();
  CPICT_INFO info{};
  info.filePath = p.c_str();
  info.pageToLoad = 1;
  if (const short r = LookImageInfo(&info); r != kImgOk) return refusal(r, p);
  const int pages = std::max<int>(1, info.pageCount);
  if (std::getenv("MUTATE_DEBUG")) std::fprintf(stderr, "pages %d\n", pages);
  std::uint64_t h = 14695981039346656037ull;
  for (int page = 1; page <= pages; ++page) {
    CPICT_INFO pic{};
    pic.filePath = p.c_str();
    pic.pageToLoad = static_cast<std::int16_t>(page);
    if (const short r = LoadImageFileProc(&pic, 0, 0); r != kImgOk) return refusal(r, p);
    h = fnv(h, &pic.width, sizeof pic.width);
    h = fnv(h, &pic.bitsPerPixel, sizeof pic.bitsPerPixel);
    h = fnv(h, pic.pixels, std::size_t(pic.bytesPerRow) * pic.height);
    for (int i = 0; i < pic.colorCount; ++i) h = fnv(h, &pic.colorTable[i], sizeof(PictColor));
    ClearCPictInfo(&pic);
  }
  return "opened " + hex(h);
}

// ---- the cases -------------------------------------------------------------

std::vector<std::string> namedCases(const fs::path& data, bool sample) {
  std::vector<std::string> out;
  auto size = [&](const char* name) { return static_cast<std::size_t>(fs::file_size(data / name)); };
  auto add = [&](const std::string& c) { out.push_back(c); };
  add("set:none");
  for (const char* image : kImages) add(std::string(image) + ":none");
  // Link files cut at whole records, even to nothing.
  for (const char* link : {"brevik10redspl.lin", "brevik10yellowspl.lin", "brevik10greenspl.lin"}) {
    const std::size_t records = size(link) / 12;
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, records / 2, records - 1}) {
      add(std::string(link) + ":cut=" + std::to_string(keep * 12));
      if (sample) break;
    }
  }
  // Bytes appended, one byte cut, a byte flipped, to every file of the set.
  for (const char* f : kSetFiles) {
    add(std::string(f) + ":append=1");
    if (sample) continue;
    add(std::string(f) + ":append=4096");
    add(std::string(f) + ":cut=" + std::to_string(size(f) - 1));
    add(std::string(f) + ":flip=" + std::to_string(size(f) / 2) + "/16");
    add(std::string(f) + ":pipe");
  }
  // Other files of the set under a name.
  add("KwCharTbl.dat:as=brevik10blue.lin");
  add("KwCharTbl.dat:as=brevik10purple.lin");
  add("brevik10deepblue.lin:as=brevik10redspl.lin");
  add("brevik10deepblue.lin:as=KwCharTbl.dat");
  add("brevik10deepblue.lin:as=brevik10greenspl.lin");
  add("brevik10gold_ce.lin:as=ceNSB.dic");
  add("brevik10red.lin:as=brevik10yellow.lin");
  // Numbers that are not finite. The fine dictionary's fields lie after its
  // projection and classes: their offsets come from its header.
  const Bytes purple = readFile(data / "brevik10purple.lin");
  if (purple.size() > 14) {
    const std::size_t n = quvel::readLe16(purple.data() + 8), d = quvel::readLe16(purple.data() + 12);
    const std::size_t p = 14 + 4 * n * d;
    const std::size_t classes = p + 4 <= purple.size() ? quvel::readLe32(purple.data() + p) : 0;
    const std::size_t c = p + 12 + classes * (15 + 4 * n);
    for (const auto& [offset, value] : std::vector<std::pair<std::size_t, const char*>>{
             {14, "nan"}, {p + 4, "inf"}, {p + 8, "nan"}, {p + 12 + 11, "nan"}, {p + 12 + 15, "inf"},
             {c, "nan"}, {c + 4, "inf"}, {c + 8 + 12, "nan"}})
      add("brevik10purple.lin:f32=" + std::to_string(offset) + "/" + value);
  }
  add("brevik10blue.lin:f32=12/nan");
  add("brevik10blue.lin:f32=" + std::to_string(220 * 7 + 16) + "/inf");
  {
    using namespace quvel::wendrill;
    const std::uint64_t r = kGoldHeaderSize + kCoarseSectionSize + kFineSectionSize;
    add("brevik10gold_ce.lin:f32=" + std::to_string(r) + "/nan");
    add("brevik10gold_ce.lin:f32=" + std::to_string(r + kProjectionOffsetOffset) + "/inf");
    add("brevik10gold_ce.lin:f32=" + std::to_string(r + kProjectionScaleOffset + 8) + "/nan");
    add("brevik10gold_ce.lin:u32=0/0");
    add("brevik10gold_ce.lin:u32=12/0");
    add("ceNSB.dic:f64=800/1/nan");
    add("ceNSB.dic:f64=" + std::to_string(kSubspaceDivisorOffset + 80) + "/1/inf");
    // The eigenvectors are checked when a classification first reads them.
    add("ceNSB.dic:flip=" + std::to_string(kSubspaceEigenOffset + 777) + "/1");
  }
  {
    std::string allNan;
    for (int q = 0; q < kRegionClassCount; ++q)
      allNan += (q ? "+" : "") + std::string("f64=") + std::to_string(regionClassBlockOffset(q)) + "/" +
                std::to_string(kRegionModelDim) + "/nan";
    add("r_table2.bin:" + allNan);
    add("r_table1.bin:f64=" + std::to_string(kRegionProjectionMatrixOffset) + "/1/inf");
  }
  add("set:deep");
  // Images: a page whose colour map is cut, a scan that ends early, cuts.
  add("image.tif:cutcolormap");
  add("image.jpg:cutscan");
  for (const char* image : kImages) {
    add(std::string(image) + ":pipe");
    if (!sample) add(std::string(image) + ":as=" + (std::string(image) == "image.png" ? "image.bmp" : "image.png"));
  }
  if (sample) {
    // Keep a spread: every kind of named case, not every file.
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < out.size(); ++i)
      if (i < 6 || out[i].find(":as=") != std::string::npos || out[i].find(":f") != std::string::npos ||
          out[i].find("cut") != std::string::npos || out[i].find("pipe") != std::string::npos ||
          out[i].find("deep") != std::string::npos || i % 3 == 0)
        kept.push_back(out[i]);
    out = kept;
  }
  return out;
}

std::vector<std::string> randomCases(std::size_t count, std::uint32_t seed) {
  std::vector<std::string> out;
  std::mt19937 rng(seed);
  std::vector<std::string> targets(std::begin(kSetFiles), std::end(kSetFiles));
  targets.insert(targets.end(), std::begin(kImages), std::end(kImages));
  for (std::size_t i = 0; i < count; ++i) {
    std::string target = targets[rng() % targets.size()];
    // ceNSB.dic is 120 MB: fewer copies of it.
    if (target == "ceNSB.dic" && rng() % 4 != 0) target = targets[rng() % (targets.size() - 5)];
    out.push_back(target + ":random=" + std::to_string(rng()));
  }
  return out;
}

// Makes SCRATCH/set and SCRATCH/images for `target` and applies the case.
int runCase(const fs::path& data, const fs::path& scratch, const std::string& c) {
  const auto colon = c.find(':');
  if (colon == std::string::npos) return 2;
  const std::string target = c.substr(0, colon);
  const std::vector<std::string> mutations = split(c.substr(colon + 1), '+');
  const fs::path images = scratch / "images";
  writeImages(images);
  fs::path set = scratch / "set";
  const bool deep = std::find(mutations.begin(), mutations.end(), "deep") != mutations.end();
  if (deep) {
    while (set.string().size() <= 540) set /= std::string(60, 'd');
  }
  fs::create_directories(set);
  for (const char* f : kSetFiles) fs::create_symlink(fs::absolute(data / f), set / f);
  const bool image = isImage(target);
  const fs::path file = (image ? images : set) / target;
  if (target != "set") {
    Bytes bytes = readFile(image ? file : data / target);
    bool bytesChanged = false;
    for (const std::string& m : mutations) {
      if (m == "pipe") {
        fs::remove(file);
        if (::mkfifo(file.c_str(), 0600) != 0) return 2;
      } else if (m != "deep") {
        if (!mutateBytes(m, bytes, data, images)) return 2;
        bytesChanged = bytesChanged || m != "none";
      }
    }
    if (bytesChanged) writeFile(file, bytes);
  }
  const std::string result = image ? readImage(file) : readSet(set);
  std::printf("%s %s\n", c.c_str(), result.c_str());
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: mutate_data list DATA [--random N] [--seed S] [--sample]\n"
               "       mutate_data run DATA SCRATCH CASE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::printf("usage: mutate_data list DATA [--random N] [--seed S] [--sample]\n"
                "       mutate_data run DATA SCRATCH CASE\n"
                "Damages copies of a generated data set and of images; see scripts/mutate-data.sh.\n");
    return 0;
  }
  if (args.size() >= 2 && args[0] == "list") {
    std::size_t random = 0;
    std::uint32_t seed = 1;
    bool sample = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--random" && i + 1 < args.size()) random = std::stoull(args[++i]);
      else if (args[i] == "--seed" && i + 1 < args.size()) seed = static_cast<std::uint32_t>(std::stoul(args[++i]));
      else if (args[i] == "--sample") sample = true;
      else return usage();
    }
    for (const std::string& c : namedCases(args[1], sample)) std::printf("%s\n", c.c_str());
    for (const std::string& c : randomCases(random, seed)) std::printf("%s\n", c.c_str());
    return 0;
  }
  if (args.size() == 4 && args[0] == "run") {
    try {
      return runCase(args[1], args[2], args[3]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "mutate_data: %s: %s\n", args[3].c_str(), e.what());
      return 2;
    }
  }
  return usage();
}
