/*
 * Writes and reads the sample store: a header with the font table, then one packed block of
 * records per class. Encoding and decoding run through one shared field list, so the two
 * directions cannot drift apart in order or width. Blocks are encoded by a free function apart
 * from the writer, which only appends the finished bytes. The reader must open the store before
 * asking for blocks, because the font count from the header is what each record's font index is
 * checked against.
 */
#include "tools/dictbuild/sample_store.h"

#include <algorithm>
#include <array>

#include "platform/base/byte_order.h"
#include "platform/base/record_fields.h"

namespace quvel::dictbuild {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'V', 'S', 'A', 'M', 'P', 'L', 'E'};
constexpr BlockTags kTags{{'S', 'B', 'L', 'K'}, {'S', 'E', 'N', 'D'}};
// Magic 8, version 4, settings hash 8 and font count 4 bytes.
constexpr std::size_t kHeaderFixedSize = 24;
// One byte of role, one zero byte, then four 16-bit values, the last being the key length.
constexpr std::size_t kFontFixedSize = 10;  // role to kanji ink height, then the key length
constexpr std::uint32_t kMaxFonts = 1024;
constexpr std::uint8_t kKnownFlags = kSampleVertical | kSampleTouchingPair | kSampleTextSize | kSampleSmallPrint;

// The stored fields of a sample before its bitmap.
template <class Io, class S>
void sampleHeaderFields(Io& io, S& s) {
  // The order and widths here are the file format and add up to kSampleRecordHeaderSize, 35 bytes.
  // A change needs that constant and the store version changed with it, or decoding loses its
  // place at the first bitmap.
  auto& d = s.degradation;
  io.u16(s.code);
  io.u16(s.font);
  io.u8(s.flags);
  io.u8(s.variant);
  io.u16(s.emPx);
  io.u16(s.dpi);
  io.u8(d.blurTenths);
  io.u8(d.threshold);
  io.u8(d.edgeNoise);
  io.i8(d.morph);
  io.u8(d.morphPercent);
  io.u8(d.speckle);
  io.i16(d.rotationHundredths);
  io.u8(d.scanPercent);
  io.u8(d.fax);
  io.u8(d.paperNoise);
  io.u8(d.emboldenX);
  io.u8(d.emboldenY);
  io.u16(s.pairFirst);
  io.u16(s.pairSecond);
  io.i16(s.boxLeft);
  io.i16(s.boxTop);
  io.u16(s.width);
  io.u16(s.height);
}

// No bitmap length is stored: the decoder works it out from width and height, so the bitmap must
// hold exactly rowBytes() * height bytes.
void encodeRecord(ByteWriter& w, const SampleRecord& s) {
  FieldWriter put{w};
  sampleHeaderFields(put, s);
  w.bytes(s.bitmap);
}

}  // namespace

std::vector<std::uint8_t> encodeSampleBlock(std::uint16_t code, std::span<const SampleRecord> samples) {
  std::vector<std::uint8_t> raw;
  ByteWriter rw(raw);
  for (const SampleRecord& s : samples) encodeRecord(rw, s);
  return packBlock(kTags, code, static_cast<std::uint32_t>(samples.size()), raw);
}

// Clears `out` first. On failure it may still hold the records parsed before the bad one, so
// callers must go by the result.
bool decodeSampleRecords(std::span<const std::uint8_t> raw, std::uint32_t count, std::size_t fontCount,
                         std::vector<SampleRecord>& out) {
  out.clear();
  // Bounds the count before memory is reserved for it; dividing avoids the overflow a
  // multiplication could have. With 100 raw bytes at most 100 / 35 = 2 records are possible.
  if (count > raw.size() / kSampleRecordHeaderSize) return false;
  out.reserve(count);
  ByteReader r(raw);
  for (std::uint32_t i = 0; i < count; ++i) {
    SampleRecord s;
    FieldReader get{r};
    sampleHeaderFields(get, s);
    // Unknown flag bits are refused, as is a font index outside the table, so users of the records
    // can index the fonts directly.
    if (!r.ok() || s.width == 0 || s.height == 0 || s.font >= fontCount || (s.flags & ~kKnownFlags) != 0) return false;
    // A box 17 wide and 20 high takes (17 + 7) / 8 = 3 bytes a row, 60 in all. This must be
    // checked against what remains before the iterators below are formed.
    const std::size_t bytes = static_cast<std::size_t>(s.rowBytes()) * s.height;
    if (r.remaining() < bytes) return false;
    s.bitmap.assign(raw.begin() + static_cast<std::ptrdiff_t>(r.offset()),
                    raw.begin() + static_cast<std::ptrdiff_t>(r.offset() + bytes));
    r.skip(bytes);
    out.push_back(std::move(s));
  }
  // Leftover bytes mean the count and the data disagree, which counts as damage.
  return r.remaining() == 0;
}

SampleStoreWriter::SampleStoreWriter() : file_(kTags) {}

bool SampleStoreWriter::open(const std::filesystem::path& path, std::uint64_t settingsHash,
                             std::span<const StoreFont> fonts, std::string* error) {
  std::vector<std::uint8_t> header;
  ByteWriter w(header);
  w.bytes(kMagic);
  w.u32(kSampleStoreVersion);
  w.u64(settingsHash);
  w.u32(static_cast<std::uint32_t>(fonts.size()));
  for (const StoreFont& f : fonts) {
    // Lengths are stored in 16 bits, so longer texts are cut to fit; otherwise the stored length
    // would wrap and the reader would misplace all that follows.
    const std::string key = f.key.substr(0, 0xFFFF);
    const std::string p = f.path.string().substr(0, 0xFFFF);
    w.u8(static_cast<std::uint8_t>(f.role));
    w.u8(0);
    w.u16(static_cast<std::uint16_t>(f.faceIndex));
    w.u16(f.kanjiInkWidth);
    w.u16(f.kanjiInkHeight);
    w.u16(static_cast<std::uint16_t>(key.size()));
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
    w.u16(static_cast<std::uint16_t>(p.size()));
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(p.data()), p.size()));
  }
  return file_.open(path, header, error);
}

SampleStoreReader::SampleStoreReader() : file_(kTags, "sample store") {}

bool SampleStoreReader::open(const std::filesystem::path& path, std::string* error) {
  std::vector<std::uint8_t> buf;
  if (!file_.openStore(path, kMagic, kSampleStoreVersion, kHeaderFixedSize, buf, error)) return false;
  settingsHash_ = readLe64(buf.data() + 12);
  const std::uint32_t fontCount = readLe32(buf.data() + 20);
  // Limits how much of the table a damaged count can make the loop read.
  if (fontCount > kMaxFonts) return file_.fail(error, "font count out of range");
  for (std::uint32_t i = 0; i < fontCount; ++i) {
    StoreFont f;
    if (!file_.readHeader(kFontFixedSize, buf)) return file_.fail(error, "font table cut short");
    const std::uint8_t role = buf[0];
    // Checked before the cast, so no value outside the known roles becomes a FontRole.
    if (role < 1 || role > 4) return file_.fail(error, "unknown font role");
    f.role = static_cast<FontRole>(role);
    f.faceIndex = readLe16(buf.data() + 2);
    f.kanjiInkWidth = readLe16(buf.data() + 4);
    f.kanjiInkHeight = readLe16(buf.data() + 6);
    const std::uint16_t keyLength = readLe16(buf.data() + 8);
    // Reads the key together with the two bytes after it, so the path length sits at offset
    // keyLength. The buffer is reused by each read, so its values are taken out before the next
    // one.
    if (!file_.readHeader(keyLength + 2u, buf)) return file_.fail(error, "font table cut short");
    f.key.assign(buf.begin(), buf.begin() + keyLength);
    const std::uint16_t pathLength = readLe16(buf.data() + keyLength);
    if (!file_.readHeader(pathLength, buf)) return file_.fail(error, "font table cut short");
    f.path = std::string(buf.begin(), buf.end());
    fonts_.push_back(std::move(f));
  }
  return true;
}

// The block's code is set last, after every record has passed, so a failed call leaves it 0.
bool SampleStoreReader::next(SampleBlock& block, std::string* error) {
  block = SampleBlock{};
  RawBlock raw;
  if (!file_.next(raw, error)) return false;
  if (!decodeSampleRecords(raw.raw, raw.count, fonts_.size(), block.samples)) {
    return file_.failBlock(error, "sample records damaged");
  }
  for (const SampleRecord& s : block.samples) {
    // The class code is stored both in the block and in each record, and the two must agree.
    if (s.code != raw.code) return file_.failBlock(error, "sample of another class in the block");
  }
  block.code = raw.code;
  return true;
}

}  // namespace quvel::dictbuild
