#include "tools/dictbuild/sample_store.h"

#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/base/byte_order.h"

namespace quvel::dictbuild {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'Q', 'V', 'S', 'A', 'M', 'P', 'L', 'E'};
constexpr std::array<std::uint8_t, 4> kBlockTag{'S', 'B', 'L', 'K'};
constexpr std::array<std::uint8_t, 4> kEndTag{'S', 'E', 'N', 'D'};
constexpr std::size_t kBlockHeaderSize = 24;
constexpr std::size_t kEndSize = 16;
constexpr std::size_t kHeaderFixedSize = 24;
// Far above any real block (a class holds a few thousand small bitmaps).
constexpr std::uint32_t kMaxBlockBytes = 256u << 20;
constexpr std::uint32_t kMaxFonts = 1024;
constexpr std::uint8_t kKnownFlags = kSampleVertical | kSampleTouchingPair;

void encodeRecord(ByteWriter& w, const SampleRecord& s) {
  const Degradation& d = s.degradation;
  w.u16(s.code);
  w.u16(s.font);
  w.u8(s.flags);
  w.u8(s.variant);
  w.u16(s.emPx);
  w.u16(s.dpi);
  w.u8(static_cast<std::uint8_t>(d.blurTenths));
  w.u8(static_cast<std::uint8_t>(d.threshold));
  w.u8(static_cast<std::uint8_t>(d.edgeNoise));
  w.i8(static_cast<std::int8_t>(d.morph));
  w.u8(static_cast<std::uint8_t>(d.morphPercent));
  w.u8(static_cast<std::uint8_t>(d.speckle));
  w.i16(static_cast<std::int16_t>(d.rotationHundredths));
  w.u8(static_cast<std::uint8_t>(d.scanPercent));
  w.u8(d.fax ? 1 : 0);
  w.u16(s.pairFirst);
  w.u16(s.pairSecond);
  w.i16(s.boxLeft);
  w.i16(s.boxTop);
  w.u16(s.width);
  w.u16(s.height);
  w.bytes(s.bitmap);
}

}  // namespace

std::vector<std::uint8_t> encodeSampleBlock(std::uint16_t code, std::span<const SampleRecord> samples) {
  std::vector<std::uint8_t> raw;
  ByteWriter rw(raw);
  for (const SampleRecord& s : samples) encodeRecord(rw, s);
  if (raw.size() > kMaxBlockBytes) return {};
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> out(kBlockHeaderSize + packedSize);
  if (compress2(out.data() + kBlockHeaderSize, &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    return {};
  }
  out.resize(kBlockHeaderSize + packedSize);
  std::memcpy(out.data(), kBlockTag.data(), 4);
  writeLe16(out.data() + 4, code);
  writeLe16(out.data() + 6, 0);
  writeLe32(out.data() + 8, static_cast<std::uint32_t>(samples.size()));
  writeLe32(out.data() + 12, static_cast<std::uint32_t>(raw.size()));
  writeLe32(out.data() + 16, static_cast<std::uint32_t>(packedSize));
  writeLe32(out.data() + 20, static_cast<std::uint32_t>(crc32(0L, raw.data(), static_cast<uInt>(raw.size()))));
  return out;
}

bool decodeSampleRecords(std::span<const std::uint8_t> raw, std::uint32_t count, std::size_t fontCount,
                         std::vector<SampleRecord>& out) {
  out.clear();
  if (count > raw.size() / kSampleRecordHeaderSize) return false;
  out.reserve(count);
  ByteReader r(raw);
  for (std::uint32_t i = 0; i < count; ++i) {
    SampleRecord s;
    Degradation& d = s.degradation;
    s.code = r.u16();
    s.font = r.u16();
    s.flags = r.u8();
    s.variant = r.u8();
    s.emPx = r.u16();
    s.dpi = r.u16();
    d.blurTenths = r.u8();
    d.threshold = r.u8();
    d.edgeNoise = r.u8();
    d.morph = r.i8();
    d.morphPercent = r.u8();
    d.speckle = r.u8();
    d.rotationHundredths = r.i16();
    d.scanPercent = r.u8();
    d.fax = r.u8() != 0;
    s.pairFirst = r.u16();
    s.pairSecond = r.u16();
    s.boxLeft = r.i16();
    s.boxTop = r.i16();
    s.width = r.u16();
    s.height = r.u16();
    if (!r.ok() || s.width == 0 || s.height == 0 || s.font >= fontCount || (s.flags & ~kKnownFlags) != 0) return false;
    const std::size_t bytes = static_cast<std::size_t>(s.rowBytes()) * s.height;
    if (r.remaining() < bytes) return false;
    s.bitmap.assign(raw.begin() + static_cast<std::ptrdiff_t>(r.offset()),
                    raw.begin() + static_cast<std::ptrdiff_t>(r.offset() + bytes));
    r.skip(bytes);
    out.push_back(std::move(s));
  }
  return r.remaining() == 0;
}

SampleStoreWriter::~SampleStoreWriter() {
  if (file_) {
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::remove(tempPath_, ec);
  }
}

bool SampleStoreWriter::put(std::span<const std::uint8_t> bytes, std::string* error) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    if (error) *error = tempPath_.string() + ": " + std::strerror(errno);
    return false;
  }
  written_ += bytes.size();
  return true;
}

bool SampleStoreWriter::open(const std::filesystem::path& path, std::uint64_t settingsHash,
                             std::span<const StoreFont> fonts, std::string* error) {
  path_ = path;
  std::string pattern = (path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path()) /
                        (path.filename().string() + ".XXXXXX");
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    if (error) *error = pattern + ": " + std::strerror(errno);
    return false;
  }
  tempPath_ = pattern;
  file_ = fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    std::filesystem::remove(tempPath_);
    if (error) *error = tempPath_.string() + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> header;
  ByteWriter w(header);
  w.bytes(kMagic);
  w.u32(kSampleStoreVersion);
  w.u64(settingsHash);
  w.u32(static_cast<std::uint32_t>(fonts.size()));
  for (const StoreFont& f : fonts) {
    const std::string key = f.key.substr(0, 0xFFFF);
    const std::string p = f.path.string().substr(0, 0xFFFF);
    w.u8(static_cast<std::uint8_t>(f.role));
    w.u8(0);
    w.u16(static_cast<std::uint16_t>(f.faceIndex));
    w.u16(static_cast<std::uint16_t>(key.size()));
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
    w.u16(static_cast<std::uint16_t>(p.size()));
    w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(p.data()), p.size()));
  }
  return put(header, error);
}

bool SampleStoreWriter::writeBlock(std::span<const std::uint8_t> block, std::uint32_t sampleCount,
                                   std::string* error) {
  if (!file_) return false;
  if (block.size() < kBlockHeaderSize) {
    if (error) *error = "a block could not be packed";
    return false;
  }
  ++blocks_;
  samples_ += sampleCount;
  return put(block, error);
}

bool SampleStoreWriter::finish(std::string* error) {
  if (!file_) return false;
  std::array<std::uint8_t, kEndSize> end{};
  std::memcpy(end.data(), kEndTag.data(), 4);
  writeLe32(end.data() + 4, blocks_);
  writeLe64(end.data() + 8, samples_);
  if (!put(end, error)) return false;
  const bool flushed = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  std::error_code ec;
  // Check what reached the disk against what was written before the store
  // replaces an older one.
  const auto size = std::filesystem::file_size(tempPath_, ec);
  if (!flushed || !closed || ec || size != written_) {
    std::filesystem::remove(tempPath_, ec);
    if (error) *error = tempPath_.string() + ": the store was not written completely";
    return false;
  }
  // mkstemp makes the file private; the store is an ordinary data file.
  std::filesystem::permissions(tempPath_, std::filesystem::perms(0644), ec);
  std::filesystem::rename(tempPath_, path_, ec);
  if (ec) {
    std::filesystem::remove(tempPath_, ec);
    if (error) *error = path_.string() + ": " + ec.message();
    return false;
  }
  return true;
}

SampleStoreReader::~SampleStoreReader() {
  if (file_) std::fclose(file_);
}

bool SampleStoreReader::fail(std::string* error, const std::string& why) {
  if (error) *error = "sample store, byte " + std::to_string(offset_) + ": " + why;
  return false;
}

bool SampleStoreReader::open(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  fileSize_ = std::filesystem::file_size(path, ec);
  if (ec) return fail(error, path.string() + ": " + ec.message());
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return fail(error, path.string() + ": " + std::strerror(errno));
  auto read = [&](std::vector<std::uint8_t>& buf, std::size_t n) {
    if (n > fileSize_ - offset_) return false;
    buf.resize(n);
    if (std::fread(buf.data(), 1, n, file_) != n) return false;
    offset_ += n;
    return true;
  };
  std::vector<std::uint8_t> buf;
  if (!read(buf, kHeaderFixedSize) || !std::equal(kMagic.begin(), kMagic.end(), buf.begin())) {
    return fail(error, "not a sample store");
  }
  if (readLe32(buf.data() + 8) != kSampleStoreVersion) return fail(error, "unknown store version");
  settingsHash_ = readLe64(buf.data() + 12);
  const std::uint32_t fontCount = readLe32(buf.data() + 20);
  if (fontCount > kMaxFonts) return fail(error, "font count out of range");
  for (std::uint32_t i = 0; i < fontCount; ++i) {
    StoreFont f;
    if (!read(buf, 6)) return fail(error, "font table cut short");
    const std::uint8_t role = buf[0];
    if (role < 1 || role > 3) return fail(error, "unknown font role");
    f.role = static_cast<FontRole>(role);
    f.faceIndex = readLe16(buf.data() + 2);
    const std::uint16_t keyLength = readLe16(buf.data() + 4);
    if (!read(buf, keyLength + 2u)) return fail(error, "font table cut short");
    f.key.assign(buf.begin(), buf.begin() + keyLength);
    const std::uint16_t pathLength = readLe16(buf.data() + keyLength);
    if (!read(buf, pathLength)) return fail(error, "font table cut short");
    f.path = std::string(buf.begin(), buf.end());
    fonts_.push_back(std::move(f));
  }
  return true;
}

bool SampleStoreReader::next(SampleBlock& block, std::string* error) {
  if (error) error->clear();
  block = SampleBlock{};
  if (!file_ || ended_) return false;
  std::array<std::uint8_t, kBlockHeaderSize> head{};
  if (fileSize_ - offset_ < kEndSize || std::fread(head.data(), 1, 4, file_) != 4) {
    return fail(error, "store cut short");
  }
  if (std::equal(kEndTag.begin(), kEndTag.end(), head.begin())) {
    if (std::fread(head.data() + 4, 1, kEndSize - 4, file_) != kEndSize - 4) return fail(error, "store cut short");
    if (readLe32(head.data() + 4) != blocks_ || readLe64(head.data() + 8) != samples_) {
      return fail(error, "end record does not match the blocks");
    }
    offset_ += kEndSize;
    if (offset_ != fileSize_) return fail(error, "bytes after the end record");
    ended_ = true;
    return false;
  }
  if (!std::equal(kBlockTag.begin(), kBlockTag.end(), head.begin()) || fileSize_ - offset_ < kBlockHeaderSize ||
      std::fread(head.data() + 4, 1, kBlockHeaderSize - 4, file_) != kBlockHeaderSize - 4) {
    return fail(error, "block header damaged");
  }
  const std::uint16_t code = readLe16(head.data() + 4);
  const std::uint32_t count = readLe32(head.data() + 8);
  const std::uint32_t rawLength = readLe32(head.data() + 12);
  const std::uint32_t packedLength = readLe32(head.data() + 16);
  const std::uint32_t crc = readLe32(head.data() + 20);
  if (static_cast<int>(code) <= lastCode_) return fail(error, "blocks out of code order");
  if (rawLength > kMaxBlockBytes) return fail(error, "block length out of range");
  if (packedLength > fileSize_ - offset_ - kBlockHeaderSize) return fail(error, "block runs past the end of the store");
  std::vector<std::uint8_t> packed(packedLength);
  if (std::fread(packed.data(), 1, packedLength, file_) != packedLength) return fail(error, "store cut short");
  std::vector<std::uint8_t> raw(rawLength);
  uLongf rawSize = rawLength;
  if (uncompress(raw.data(), &rawSize, packed.data(), packedLength) != Z_OK || rawSize != rawLength ||
      crc32(0L, raw.data(), static_cast<uInt>(rawLength)) != crc) {
    return fail(error, "block data damaged");
  }
  if (!decodeSampleRecords(raw, count, fonts_.size(), block.samples)) return fail(error, "sample records damaged");
  for (const SampleRecord& s : block.samples) {
    if (s.code != code) return fail(error, "sample of another class in the block");
  }
  offset_ += kBlockHeaderSize + packedLength;
  block.code = code;
  lastCode_ = code;
  ++blocks_;
  samples_ += count;
  return true;
}

}  // namespace quvel::dictbuild
