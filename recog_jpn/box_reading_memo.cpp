#include "recog_jpn/box_reading_memo.h"

#include <algorithm>
#include <cstring>

#include "platform/brennick/char_kind.h"
#include "recog_jpn/dictionary_set.h"

namespace quvel::kestrun {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kSecondSeed = 0xC2B2AE3D27D4EB4Full;

std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + kMultiplier + (hash << 6) + (hash >> 2);
  hash *= 0xFF51AFD7ED558CCDull;
  return hash ^ (hash >> 33);
}

}  // namespace

BoxReading boxReadingOf(const Recg& r, const BoxReadingExtent& written) {
  BoxReading out{};
  std::copy(std::begin(r.codes), std::end(r.codes), out.codes);
  std::copy(std::begin(r.distances), std::end(r.distances), out.distances);
  std::copy(std::begin(r.flags), std::end(r.flags), out.flags);
  std::copy(std::begin(r.confidence), std::end(r.confidence), out.confidence);
  out.candidateCount = r.candidateCount;
  out.learned = r.learned;
  out.written.candidates = std::min<std::uint8_t>(written.candidates, kRecgCandidates);
  out.written.flags = std::min<std::uint8_t>(written.flags, kRecgCandidates);
  out.written.learned = written.learned;
  return out;
}

void applyBoxReading(const BoxReading& reading, Recg& r) {
  std::copy_n(reading.codes, reading.written.candidates, r.codes);
  std::copy_n(reading.distances, reading.written.candidates, r.distances);
  std::copy_n(reading.flags, reading.written.flags, r.flags);
  std::copy(std::begin(reading.confidence), std::end(reading.confidence), r.confidence);
  r.candidateCount = reading.candidateCount;
  if (reading.written.learned) r.learned = reading.learned;
}

namespace {

// The 64 pixels of a box row from byte `q` on, shifted to start at bit 63
// (the leftmost pixel of the box at bit 7 of q[0] << shift): `avail` bytes
// from q hold pixels of the box (bytes past them are not read), and only
// the first `pixels` of the 64 are kept.
std::uint64_t alignedRowWord(const std::uint8_t* q, std::int32_t avail, int shift, std::int32_t pixels) {
  const int loaded = static_cast<int>(std::min<std::int32_t>(avail, 8));
  std::uint64_t w = 0;
  for (int i = 0; i < loaded; ++i) w = (w << 8) | q[i];
  w <<= 8 * (8 - loaded);
  if (shift != 0) {
    w <<= shift;
    if (avail > 8) w |= q[8] >> (8 - shift);
  }
  if (pixels < 64) w &= ~std::uint64_t{0} << (64 - pixels);
  return w;
}

// Calls take(word) for the words a box's pixel hash mixes in, row by row:
// each row's pixels shifted to start at bit 7 of their first byte, so that
// the words hold the pixels and not where the box lies in its bytes, eight
// bytes to a word (the first byte highest), and the row's last word (its
// bytes in the low end) marked with how many bytes it holds. The words
// are made eight bytes at a time from the row's bytes.
template <typename Take>
void forEachBoxWord(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Take take) {
  const std::int32_t firstByte = x >> 3, lastByte = (x + width - 1) >> 3;
  const int shift = x & 7;
  const std::int32_t bytes = (width + 7) / 8;
  const std::int32_t held = lastByte - firstByte + 1;  // bytes of the row that hold the box's pixels
  const std::int32_t whole = bytes / 8 * 8;
  const int rest = static_cast<int>(bytes - whole);
  for (std::int32_t row = y; row < y + height; ++row) {
    const std::uint8_t* p = picture.pixels + static_cast<std::ptrdiff_t>(row) * picture.bytesPerRow + firstByte;
    for (std::int32_t j = 0; j < whole; j += 8) take(alignedRowWord(p + j, held - j, shift, width - 8 * j));
    std::uint64_t last = 0;
    if (rest != 0) last = alignedRowWord(p + whole, held - whole, shift, width - 8 * whole) >> (64 - 8 * rest);
    take(last ^ (std::uint64_t(rest) << 60));
  }
}

std::uint64_t boxSizeWord(std::int32_t width, std::int32_t height) {
  return (std::uint64_t(std::uint32_t(width)) << 32) | std::uint32_t(height);
}

}  // namespace

std::uint64_t boxPixelHash(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::uint64_t seed) {
  std::uint64_t hash = mix(seed == 0 ? 0 : kSecondSeed, boxSizeWord(width, height));
  forEachBoxWord(picture, x, y, width, height, [&](std::uint64_t word) { hash = mix(hash, word); });
  return hash;
}

BoxPixelHashes boxPixelHashes(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height) {
  const std::uint64_t size = boxSizeWord(width, height);
  BoxPixelHashes h{mix(0, size), mix(kSecondSeed, size)};
  forEachBoxWord(picture, x, y, width, height, [&](std::uint64_t word) {
    h.first = mix(h.first, word);
    h.second = mix(h.second, word);
  });
  return h;
}

std::uint64_t byteHash(const std::uint8_t* bytes, std::size_t length) {
  // Four lanes of words, joined at the end.
  std::uint64_t lanes[4] = {1, 2, 3, 4};
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w;
      std::memcpy(&w, bytes + i + 8 * k, 8);
      lanes[k] = (lanes[k] ^ w) * kMultiplier;
      lanes[k] ^= lanes[k] >> 29;
    }
  }
  std::uint64_t hash = mix(mix(lanes[0], lanes[1]), mix(lanes[2], lanes[3]));
  for (; i < length; ++i) hash = mix(hash, bytes[i]);
  return mix(hash, length);
}

std::uint64_t mixContext(std::uint64_t hash, std::uint64_t value) { return mix(hash, value); }

std::uint64_t KindMapPrints::fingerprint(const std::uint8_t* kindMap) {
  if (kindMap == nullptr) return 0;
  const std::uint64_t generation = quvel::brennick::kindMapGeneration();
  for (const Print& p : prints_)
    if (p.map == kindMap && p.generation == generation) return p.hash;
  Print& p = prints_[next_];
  next_ = (next_ + 1) % kPrints;
  p = {kindMap, generation, byteHash(kindMap, 65536)};
  return p.hash;
}

const BoxReading* BoxReadingMemo::find(const BoxReadingKey& key) const {
  const auto it = readings_.find(key);
  return it == readings_.end() ? nullptr : &it->second;
}

void BoxReadingMemo::keep(const BoxReadingKey& key, const BoxReading& reading) {
  if (readings_.size() >= kCapacity) readings_.clear();
  readings_.insert_or_assign(key, reading);
}

void BoxReadingMemo::clear() { readings_.clear(); }

BoxFeatures* BoxFeatureMemo::find(const BoxReadingKey& key) {
  if (const auto it = newer_.find(key); it != newer_.end()) return &it->second;
  auto node = older_.extract(key);
  if (node.empty()) return nullptr;
  const std::size_t offers = offerCount(node.mapped().offers);
  olderOffers_ -= std::min(offers, olderOffers_);
  newerOffers_ += offers;
  return &newer_.insert(std::move(node)).position->second;
}

BoxFeatures& BoxFeatureMemo::keep(const BoxReadingKey& key) {
  if (BoxFeatures* kept = find(key)) {
    countOffers(offerCount(kept->offers), 0);
    *kept = BoxFeatures{};
    return *kept;
  }
  if (newer_.size() >= kGeneration) {
    older_ = std::move(newer_);
    newer_.clear();
    olderOffers_ = newerOffers_;
    newerOffers_ = 0;
  }
  return newer_[key];
}

void forgetBoxReadings(DictionarySet& s) {
  s.boxReadings.clear();
  s.boxFeatures.clear();
  s.kindMapPrints.clear();
  s.smallMarkClasses.clear();
  s.guideWindowLists.clear();
}

}  // namespace quvel::kestrun
