#pragma once
// The box reading memo: the results of the recogniser's box reading kept by
// everything that decides them, so that a box read again with the same
// pixels in the same context is answered without classifying it again.
// - BoxReadingKey: the box's pixels and the context of its reading, hashed
// - BoxReading: the result fields of a Recg that a reading writes
// - BoxReadingMemo: the kept readings, bounded, found by key
// - BoxFeatures, BoxFeatureMemo: the features made of a box's pixels, kept
//   for the same pixels read in another context (another direction mask),
//   with what the last classification of them offered its lists and the
//   green level their coarse search descended to
// - KindMapPrints: the kind maps' contents, hashed once per build
// - forgetBoxReadings: empties the memos the dictionary set holds, whenever
//   the set changes (open, close, learning)
//
// A reading depends on the box's pixels (only those inside its rectangle),
// its size, the line context and direction mask (through the box context),
// the character-kind map's contents, the engine settings, the dictionaries,
// and on nothing else. The key holds all of these but the dictionaries,
// whose changes empty the memo. A reading leaves some result fields of the
// Recg as they were; a kept reading says which it wrote, and only those are
// written again.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "records/records.h"
#include "platform/imageio/cpict_info.h"
#include "recog_jpn/dictionary_records.h"
#include "recog_jpn/level_list.h"
#include "recog_jpn/list_offers.h"

namespace quvel::kestrun {

struct BoxReadingKey {
  std::uint64_t pixels = 0;      // the box's pixels and size, one hash
  std::uint64_t pixelsCheck = 0; // the same under a second hash
  std::uint64_t context = 0;     // context, settings and the Recg's result fields before the reading
  bool operator==(const BoxReadingKey&) const = default;
};

// Which result fields of a Recg a box reading wrote: the first
// `candidates` codes and distances, the first `flags` flags, the learned
// flag or not; the confidences and the candidate count always.
struct BoxReadingExtent {
  std::uint8_t candidates = kRecgCandidates;
  std::uint8_t flags = kRecgCandidates;
  bool learned = true;
};

// The result fields of a Recg that a box reading wrote.
struct BoxReading {
  std::uint16_t codes[kRecgCandidates];
  std::uint16_t distances[kRecgCandidates];
  std::uint8_t flags[kRecgCandidates];
  std::uint8_t confidence[kRecgCandidates];
  std::int16_t candidateCount;
  std::uint16_t learned;
  BoxReadingExtent written;
};

// The reading `r` holds, of which `written` was written.
BoxReading boxReadingOf(const Recg& r, const BoxReadingExtent& written);
// Writes what the reading wrote into `r`; its other fields stay.
void applyBoxReading(const BoxReading& reading, Recg& r);

// A hash of the pixels of the box x, y, width x height of a 1-bit picture
// as wide as its rows (bit 7 the leftmost pixel), and of its size. The box
// must lie inside the picture. `seed` picks one of two independent hashes.
std::uint64_t boxPixelHash(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height, std::uint64_t seed);

// Both hashes of boxPixelHash (seeds 0 and 1) made in one pass over the
// box's rows.
struct BoxPixelHashes {
  std::uint64_t first = 0;   // boxPixelHash(..., 0)
  std::uint64_t second = 0;  // boxPixelHash(..., 1)
};
BoxPixelHashes boxPixelHashes(const CPICT_INFO& picture, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height);

// A hash of `length` bytes.
std::uint64_t byteHash(const std::uint8_t* bytes, std::size_t length);

// Hashes of the contents of the last few character-kind maps met: a
// reading may swap in a map of its own and put the field's map back after
// it.
class KindMapPrints {
 public:
  // A hash of the contents of a character-kind map (65536 bytes, or none),
  // made again only when the map at that address was rebuilt since
  // (brennick's kind map generation) or the prints were cleared.
  std::uint64_t fingerprint(const std::uint8_t* kindMap);
  void clear() { prints_.fill(Print{}); }

 private:
  struct Print {
    const std::uint8_t* map = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t hash = 0;
  };
  static constexpr std::size_t kPrints = 4;
  std::array<Print, kPrints> prints_{};
  std::size_t next_ = 0;
};

// Mixes one value into a running context hash.
std::uint64_t mixContext(std::uint64_t hash, std::uint64_t value);

class BoxReadingMemo {
 public:
  // Readings kept at most; the memo is emptied when it is full.
  static constexpr std::size_t kCapacity = 32768;

  const BoxReading* find(const BoxReadingKey& key) const;
  void keep(const BoxReadingKey& key, const BoxReading& reading);
  void clear();
  std::size_t size() const { return readings_.size(); }

 private:
  struct KeyHash {
    std::size_t operator()(const BoxReadingKey& k) const { return static_cast<std::size_t>(k.pixels ^ k.context); }
  };
  std::unordered_map<BoxReadingKey, BoxReading, KeyHash> readings_;
};

// The features the recogniser makes of a box's pixels: the directional
// feature (pcmkwk) and, once a reading needed it, the fine projection
// (pcmkwk2 and featCompress). They depend on the pixels, the zoom level and
// the fine dictionary only.
struct BoxFeatures {
  std::int16_t status = 0;  // pcmkwk's: kRcgOk or kRcgBlankBox
  std::array<std::uint8_t, kFeatureBytes> feature{};
  bool fineMade = false;
  std::int16_t fineStatus = 0;    // pcmkwk2's: kRcgOk or kRcgBlankBox
  std::vector<float> projection;  // the fine dictionary's n values
  // What the last full classification of the pixels offered its lists: a
  // reading that admits more writing directions is made from them.
  ListOffers offers;
  // The green level the coarse search of `feature` reached: the same in
  // every context (coarse_search.h).
  KeptLevel descent;
};

class BoxFeatureMemo {
 public:
  // Boxes kept in one generation. When the newer generation is full the
  // older one is dropped and the newer one becomes the older; a box found
  // in the older generation moves to the newer. The memo so holds every box
  // featured or asked for in the last kGeneration boxes kept, and at most
  // twice as many. Emptying the whole memo when full instead lost a page's
  // boxes half way: a degraded 200 dpi page keeps about 9,300 boxes (its
  // poor boxes' thinned and smoothed copies with them) before its
  // correction ends, and the corrector then read every box afresh.
  static constexpr std::size_t kGeneration = 8192;
  // List offers kept with the boxes at most (8 bytes each, 8 MiB): past it,
  // boxes keep no more until a generation is dropped, and the readings of
  // those boxes in wider contexts (the text corrector's) are searched
  // afresh. A 200 dpi fax page keeps about 530,000 by the end of its
  // correction, a clean or degraded 300 dpi page 80,000 to 220,000.
  static constexpr std::size_t kOfferCapacity = std::size_t{1} << 20;

  BoxFeatures* find(const BoxReadingKey& key);
  // An empty record for the box (its earlier one, if any, emptied).
  BoxFeatures& keep(const BoxReadingKey& key);
  void clear() {
    newer_.clear();
    older_.clear();
    newerOffers_ = olderOffers_ = 0;
  }
  std::size_t size() const { return newer_.size() + older_.size(); }
  // How many offers more may be kept, and the count of a box's offers
  // changing from `before` to `after` (a box just found or kept).
  std::size_t offerRoom() const {
    return kOfferCapacity - std::min(newerOffers_ + olderOffers_, kOfferCapacity);
  }
  void countOffers(std::size_t before, std::size_t after) {
    newerOffers_ = newerOffers_ - std::min(before, newerOffers_) + after;
  }

 private:
  struct KeyHash {
    std::size_t operator()(const BoxReadingKey& k) const { return static_cast<std::size_t>(k.pixels ^ k.context); }
  };
  using Generation = std::unordered_map<BoxReadingKey, BoxFeatures, KeyHash>;
  // Records keep their addresses while they move between generations.
  Generation newer_, older_;
  std::size_t newerOffers_ = 0, olderOffers_ = 0;  // offers kept with each generation's boxes
};

struct DictionarySet;

// Empties the set's box readings, box features and kind map prints: call
// whenever the dictionaries a reading consults change, and after writing
// into a kind map directly.
void forgetBoxReadings(DictionarySet& s);

}  // namespace quvel::kestrun
