/*
 * Converts feature records to and from the bytes of the feature store. Writing goes from
 * encodeFeatureBlock to a packed block that FeatureStoreWriter appends after the header; reading
 * goes through FeatureStoreReader::next, which unpacks a block and hands it to
 * decodeFeatureRecords. The kinds in the header fix the record size for the whole store, so a
 * reader has to open the header before it can decode a block. Encoder and decoder list the same
 * fields in the same order and must change together, along with the format version.
 */
#include "tools/dictbuild/feature_store.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/byte_order.h"
#include "tools/dictbuild/sample_store.h"

namespace quvel::dictbuild {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'V', 'F', 'E', 'A', 'T', 'U', 'R'};
constexpr BlockTags kTags{{'F', 'B', 'L', 'K'}, {'F', 'E', 'N', 'D'}};
// 8 bytes of magic, 4 of version, two 8-byte hashes and five 4-byte numbers: 8 + 4 + 16 + 20 = 48.
// The font table starts right after.
constexpr std::size_t kHeaderFixedSize = 48;
constexpr std::uint32_t kMaxFonts = 1024;
// A new sample flag has to be added here too, or decodeFeatureRecords refuses the records that
// carry it.
constexpr std::uint8_t kKnownFlags = kSampleVertical | kSampleTouchingPair | kSampleTextSize | kSampleSmallPrint | kFeatureHeldOut;

// The feature arrays of a record in the order they are stored.
template <typename Record, typename Fn>
void forEachFeature(Record& r, std::uint32_t kinds, Fn fn) {
  // Encoder and decoder both go through this function, so the order of the arrays can't differ
  // between them. The template lets it hand out read-only spans for a const record and writable
  // ones otherwise.
  if (kinds & kFeatureClassifier) fn(std::span(r.classifier));
  if (kinds & kFeatureFine) fn(std::span(r.fine));
  if (kinds & kFeatureDirectional) fn(std::span(r.directional));
}

// The fields before the features must add up to kFeatureRecordHeaderSize: 2 + 2 + 4 single bytes +
// 5 × 2 + 2 of padding = 20.
void encodeRecord(ByteWriter& w, std::uint32_t kinds, const FeatureRecord& r) {
  w.u16(r.code);
  w.u16(r.font);
  w.u8(r.flags);
  w.u8(r.variant);
  w.u8(r.shapeMask);
  // Bits outside the store's kinds are dropped, because the decoder treats them as damage.
  w.u8(static_cast<std::uint8_t>(r.valid & kinds));
  w.u16(r.emPx);
  w.u16(r.width);
  w.u16(r.height);
  w.u16(r.pairFirst);
  w.u16(r.pairSecond);
  w.u16(0);
  forEachFeature(r, kinds, [&](std::span<const std::uint8_t> f) { w.bytes(f); });
}

}  // namespace

// Looks at the magic alone, so true says nothing about the version or the state of the rest. A
// file shorter than 8 bytes gives false.
bool isFeatureStoreFile(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::array<std::uint8_t, kMagic.size()> magic{};
  const bool read = std::fread(magic.data(), 1, magic.size(), f) == magic.size();
  std::fclose(f);
  return read && magic == kMagic;
}

// All three kinds take 574 + 456 + 196 = 1226 bytes, which makes a record of 1246 with its fixed
// fields.
std::size_t featureBytes(std::uint32_t kinds) {
  return ((kinds & kFeatureClassifier) ? kClassifierFeatureSize : 0) + ((kinds & kFeatureFine) ? kFineFeatureSize : 0) +
         ((kinds & kFeatureDirectional) ? kDirectionalFeatureSize : 0);
}

std::vector<std::uint8_t> encodeFeatureBlock(std::uint16_t code, std::uint32_t kinds,
                                             std::span<const FeatureRecord> records) {
  std::vector<std::uint8_t> raw;
  raw.reserve(records.size() * (kFeatureRecordHeaderSize + featureBytes(kinds)));
  ByteWriter w(raw);
  for (const FeatureRecord& r : records) encodeRecord(w, kinds, r);
  return packBlock(kTags, code, static_cast<std::uint32_t>(records.size()), raw);
}

bool decodeFeatureRecords(std::span<const std::uint8_t> raw, std::uint32_t count, std::uint32_t kinds,
                          std::size_t fontCount, std::vector<FeatureRecord>& out) {
  out.clear();
  const std::size_t recordSize = kFeatureRecordHeaderSize + featureBytes(kinds);
  // The size is compared before memory is reserved, so a wrong count can't ask for more records
  // than the data holds. Widening the count first keeps the product from wrapping at 32 bits.
  if ((kinds & ~kKnownFeatureKinds) != 0 || raw.size() != std::size_t{count} * recordSize) return false;
  out.reserve(count);
  ByteReader r(raw);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Starts from zeros, so the arrays of kinds the store lacks stay zero.
    FeatureRecord f;
    f.code = r.u16();
    f.font = r.u16();
    f.flags = r.u8();
    f.variant = r.u8();
    f.shapeMask = r.u8();
    f.valid = r.u8();
    f.emPx = r.u16();
    f.width = r.u16();
    f.height = r.u16();
    f.pairFirst = r.u16();
    f.pairSecond = r.u16();
    r.skip(2);
    forEachFeature(f, kinds, [&](std::span<std::uint8_t> dest) {
      const auto src = r.bytes(dest.size());
      if (src.size() == dest.size()) std::copy(src.begin(), src.end(), dest.begin());
    });
    // The font index is checked here so that callers can index the font table with it. On false,
    // `out` may already hold the records before the bad one.
    if (!r.ok() || f.font >= fontCount || (f.flags & ~kKnownFlags) != 0 || (f.valid & ~kinds) != 0) return false;
    out.push_back(f);
  }
  return r.remaining() == 0;
}

FeatureStoreWriter::FeatureStoreWriter() : file_(kTags) {}

// The order of these writes is the file layout: FeatureStoreReader::open picks the fields up by
// fixed offsets.
bool FeatureStoreWriter::open(const std::filesystem::path& path, const FeatureStoreHeader& h, std::string* error) {
  std::vector<std::uint8_t> header;
  ByteWriter w(header);
  w.bytes(kMagic);
  w.u32(kFeatureStoreVersion);
  w.u64(h.sampleSettingsHash);
  w.u64(h.settingsHash);
  w.u32(h.kinds);
  w.u32(h.classifierVersion);
  w.u32(h.recogniserVersion);
  w.u32(static_cast<std::uint32_t>(kFeatureRecordHeaderSize + featureBytes(h.kinds)));
  w.u32(static_cast<std::uint32_t>(h.fonts.size()));
  for (const FeatureFont& f : h.fonts) {
    // The length field has 16 bits, so a longer key is cut to 65535 bytes to keep length and text
    // in step.
    const std::string key = f.key.substr(0, 0xFFFF);
    w.u8(static_cast<std::uint8_t>(f.role));
    w.u8(0);
    w.u16(static_cast<std::uint16_t>(key.size()));
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
  }
  return file_.open(path, header, error);
}

FeatureStoreReader::FeatureStoreReader() : file_(kTags, "feature store") {}

bool FeatureStoreReader::open(const std::filesystem::path& path, std::string* error) {
  std::vector<std::uint8_t> buf;
  if (!file_.openStore(path, kMagic, kFeatureStoreVersion, kHeaderFixedSize, buf, error)) return false;
  FeatureStoreHeader& h = header_;
  // The first 12 bytes are the magic and the version, whose expected values were passed to
  // openStore.
  h.sampleSettingsHash = readLe64(buf.data() + 12);
  h.settingsHash = readLe64(buf.data() + 20);
  h.kinds = readLe32(buf.data() + 28);
  h.classifierVersion = readLe32(buf.data() + 32);
  h.recogniserVersion = readLe32(buf.data() + 36);
  if ((h.kinds & ~kKnownFeatureKinds) != 0) return file_.fail(error, "unknown feature kinds");
  // Checked once here, since decodeFeatureRecords works out the record size from the kinds rather
  // than from the file.
  if (readLe32(buf.data() + 40) != kFeatureRecordHeaderSize + featureBytes(h.kinds)) {
    return file_.fail(error, "record size does not match the feature kinds");
  }
  // Taken out of the buffer now, because the loop below reuses it for each font entry.
  const std::uint32_t fontCount = readLe32(buf.data() + 44);
  if (fontCount > kMaxFonts) return file_.fail(error, "font count out of range");
  for (std::uint32_t i = 0; i < fontCount; ++i) {
    FeatureFont f;
    if (!file_.readHeader(4, buf)) return file_.fail(error, "font table cut short");
    // Tested before the cast, so a role is one of the four FontRole values. A new role needs a
    // wider range here.
    if (buf[0] < 1 || buf[0] > 4) return file_.fail(error, "unknown font role");
    f.role = static_cast<FontRole>(buf[0]);
    // Read before the next readHeader call replaces these four bytes with the key.
    const std::uint16_t keyLength = readLe16(buf.data() + 2);
    if (!file_.readHeader(keyLength, buf)) return file_.fail(error, "font table cut short");
    f.key.assign(buf.begin(), buf.end());
    h.fonts.push_back(std::move(f));
  }
  return true;
}

// The code is filled in only on success. After a failure the block may hold some records, so the
// return value decides whether to use it.
bool FeatureStoreReader::next(FeatureBlock& block, std::string* error) {
  block = FeatureBlock{};
  RawBlock raw;
  if (!file_.next(raw, error)) return false;
  if (!decodeFeatureRecords(raw.raw, raw.count, header_.kinds, header_.fonts.size(), block.records)) {
    return file_.failBlock(error, "feature records damaged");
  }
  // The class code is stored in the block header and in each record, and the two must agree.
  for (const FeatureRecord& r : block.records) {
    if (r.code != raw.code) return file_.failBlock(error, "record of another class in the block");
  }
  block.code = raw.code;
  return true;
}

}  // namespace quvel::dictbuild
