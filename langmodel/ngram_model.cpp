/*
 * Turns a character trigram model into one flat byte layout and answers probability queries
 * straight from such bytes, without unpacking the tables. Word entries point to the start of their
 * bigrams and bigram entries to the start of their trigrams, so a range ends where the next
 * entry's begins. parse() has to succeed before the lookups are of use: they read and binary
 * search without bounds checks, relying on the order and ranges it verified or was told are known
 * sound. Queries take word indexes from wordOf(), where -1 stands for a character outside the
 * vocabulary, and fall back from trigram to bigram to single character.
 */
#include "langmodel/ngram_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "langmodel/stored_model.h"
#include "platform/base/byte_order.h"

namespace quvel::langmodel {

namespace {

// Field offsets inside a word and a bigram record.
constexpr std::size_t kCodeOffset = 0, kLogOffset = 2, kBackoffOffset = 4, kFirstOffset = 6;
// Offsets of the header.
constexpr std::size_t kWordCountOffset = 8, kBigramCountOffset = 12, kTrigramCountOffset = 16,
                      kSettingsOffset = 20;
constexpr std::uint16_t kSentinelCode = 0xFFFF;
// Log values are stored in thousandths.
constexpr float kLogUnit = 1000.0f;
// Indexes are stored as u16, so the highest one, 65534, still fits.
constexpr std::size_t kMaxWords = 0xFFFF;

// The position in this array is the setting's place in the file. setSetting() must list the same
// fields in the same order, or a model would be read back with its settings exchanged.
float settingAt(const NgramSettings& s, int i) {
  const float values[] = {s.distanceScale, s.lmWeight, s.sizeWeight, s.wordBonus, s.engineBonus, s.unknownLog};
  return values[i];
}

void setSetting(NgramSettings& s, int i, float v) {
  float* fields[] = {&s.distanceScale, &s.lmWeight, &s.sizeWeight, &s.wordBonus, &s.engineBonus, &s.unknownLog};
  *fields[i] = v;
}
// Has to equal the length of both arrays above. Six floats from offset 20 take the header up to
// byte 44.
constexpr int kSettingCount = 6;

// One word or bigram entry: the word's code or the bigram's word index, the
// log probability and back-off weight, and where the entry's range of the
// next table starts. A sentinel entry after each table gives the end of the
// last range.
void writeRangeEntry(ByteWriter& w, std::uint16_t key, std::int16_t logProb, std::int16_t backoff,
                     std::uint32_t first) {
  w.u16(key);
  w.i16(logProb);
  w.i16(backoff);
  w.u32(first);
}

// The first record of [from, to) in a table of `size`-byte records whose
// leading u16 word index is not below `words` or not above the record
// before it in the range; null when every index is in range and rising.
const std::uint8_t* firstOutOfOrder(const std::uint8_t* table, std::size_t size, std::uint64_t from,
                                    std::uint64_t to, std::uint64_t words) {
  // Starts below index 0, so that a range may begin with word 0; being signed and wider than u16,
  // it cannot collide with a stored index.
  long before = -1;
  for (const std::uint8_t *p = table + from * size, *end = table + to * size; p < end; p += size) {
    const std::uint16_t word = readLe16(p);
    // Equal neighbours are refused as well: indexes 3, 7, 7 fail at the second 7.
    if (word >= words || long(word) <= before) return p;
    before = word;
  }
  return nullptr;
}

// The tables' order and ranges: word codes rising, each word's bigrams and
// each bigram's trigrams in range and rising, the ranges rising and ending
// at the counts. False with the place of the first fault in `error`.
bool tablesInOrder(std::span<const std::uint8_t> bytes, std::uint64_t words, std::uint64_t bigrams,
                   std::uint64_t trigrams, const std::uint8_t* wordTable, const std::uint8_t* bigramTable,
                   const std::uint8_t* trigramTable, std::string* error) {
  auto offsetOf = [&](const std::uint8_t* p) { return static_cast<std::size_t>(p - bytes.data()); };

  // Words: codes rising, bigram ranges rising and ending at B.
  std::uint32_t previousFirst = 0;
  // Runs one past the last word to take in the sentinel, whose range start counts but whose code
  // is not compared.
  for (std::uint64_t i = 0; i <= words; ++i) {
    const std::uint8_t* w = wordTable + i * kNgramWordSize;
    const std::uint32_t first = readLe32(w + kFirstOffset);
    if (i > 0 && i < words && readLe16(w) <= readLe16(w - kNgramWordSize))
      return failAt(error, offsetOf(w), "word codes out of order");
    // Holding each start at or below the bigram count keeps the scan of the bigram table further
    // down inside the bytes.
    if (first < previousFirst || first > bigrams) return failAt(error, offsetOf(w + kFirstOffset), "bad bigram range");
    previousFirst = first;
  }
  // The sentinel must close the last range exactly at the table's end, or the final bigrams would
  // belong to no word.
  if (previousFirst != bigrams) return failAt(error, offsetOf(wordTable + words * kNgramWordSize), "bad sentinel");
  // Bigrams: word indexes in range and rising within each word's range;
  // trigram ranges rising and ending at T.
  previousFirst = 0;
  for (std::uint64_t i = 0; i < words; ++i) {
    const std::uint32_t from = readLe32(wordTable + i * kNgramWordSize + kFirstOffset);
    const std::uint32_t to = readLe32(wordTable + (i + 1) * kNgramWordSize + kFirstOffset);
    if (const std::uint8_t* b = firstOutOfOrder(bigramTable, kNgramBigramSize, from, to, words))
      return failAt(error, offsetOf(b), "bigram word out of range or order");
  }
  for (std::uint64_t k = 0; k <= bigrams; ++k) {
    const std::uint8_t* b = bigramTable + k * kNgramBigramSize;
    const std::uint32_t first = readLe32(b + kFirstOffset);
    if (first < previousFirst || first > trigrams) return failAt(error, offsetOf(b + kFirstOffset), "bad trigram range");
    previousFirst = first;
    if (k < bigrams) {
      const std::uint32_t to = readLe32(b + kNgramBigramSize + kFirstOffset);
      // The next entry's start is not verified until the following round, so it is capped here to
      // keep the scan within the trigram table. One that is too large is then reported as a bad
      // range.
      const std::uint64_t end = std::min<std::uint64_t>(to, trigrams);
      if (const std::uint8_t* x = firstOutOfOrder(trigramTable, kNgramTrigramSize, first, end, words))
        return failAt(error, offsetOf(x), "trigram word out of range or order");
    }
  }
  if (previousFirst != trigrams) return failAt(error, offsetOf(bigramTable + bigrams * kNgramBigramSize), "bad sentinel");
  return true;
}

}  // namespace

// The tables are written as they stand and must already be sorted with their ranges filled in, as
// estimateNgramModel() leaves them; parse() refuses the result otherwise.
std::vector<std::uint8_t> ngramModelBytes(const NgramTables& t) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  writeStoredMagic(w, kNgramMagic);
  w.u32(static_cast<std::uint32_t>(t.words.size()));
  w.u32(static_cast<std::uint32_t>(t.bigrams.size()));
  w.u32(static_cast<std::uint32_t>(t.trigrams.size()));
  for (int i = 0; i < kSettingCount; ++i) w.f32(settingAt(t.settings, i));
  // Fills the rest of the header so that the word table starts at the fixed offset where parse()
  // looks for it.
  w.zeros(kNgramHeaderSize - w.size());
  for (const NgramWord& x : t.words) writeRangeEntry(w, x.code, x.logProb, x.backoff, x.firstBigram);
  writeRangeEntry(w, kSentinelCode, 0, 0, static_cast<std::uint32_t>(t.bigrams.size()));
  for (const NgramBigram& x : t.bigrams) writeRangeEntry(w, x.word, x.logProb, x.backoff, x.firstTrigram);
  writeRangeEntry(w, 0, 0, 0, static_cast<std::uint32_t>(t.trigrams.size()));
  // Trigrams have no ranges below them, so their records carry no start and the table needs no
  // sentinel.
  for (const NgramTrigram& x : t.trigrams) {
    w.u16(x.word);
    w.i16(x.logProb);
  }
  return out;
}

// The model keeps pointers into `bytes` and copies no records, so the bytes must outlive it;
// CorrectorModels holds the mapping and the model together.
bool NgramModel::parse(std::span<const std::uint8_t> bytes, std::string* error, ContentCheck content) {
  *this = NgramModel();
  if (!storedHeadFits(bytes, kNgramMagic, kNgramHeaderSize, "not an n-gram model", error)) return false;
  const std::uint64_t words = readLe32(bytes.data() + kWordCountOffset);
  const std::uint64_t bigrams = readLe32(bytes.data() + kBigramCountOffset);
  const std::uint64_t trigrams = readLe32(bytes.data() + kTrigramCountOffset);
  if (words == 0 || words > kMaxWords) return failAt(error, kWordCountOffset, "vocabulary size out of range");
  // The counts were widened to 64 bits, so large ones from a damaged header cannot wrap round to a
  // size that happens to match. The added ones are the sentinels.
  const std::uint64_t size = kNgramHeaderSize + (words + 1) * kNgramWordSize + (bigrams + 1) * kNgramBigramSize +
                             trigrams * kNgramTrigramSize;
  if (size != bytes.size()) return failAt(error, kWordCountOffset, "the counts do not match the file's size");
  for (int i = 0; i < kSettingCount; ++i) {
    std::uint32_t bits = readLe32(bytes.data() + kSettingsOffset + 4 * std::size_t(i));
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) return failAt(error, kSettingsOffset + 4 * std::size_t(i), "a setting is not finite");
    setSetting(settings_, i, v);
  }
  if (!(settings_.distanceScale > 0)) return failAt(error, kSettingsOffset, "the distance scale is not positive");

  const std::uint8_t* wordTable = bytes.data() + kNgramHeaderSize;
  const std::uint8_t* bigramTable = wordTable + (words + 1) * kNgramWordSize;
  const std::uint8_t* trigramTable = bigramTable + (bigrams + 1) * kNgramBigramSize;
  // Content known to be sound skips just this walk over the tables. The header checks above are
  // made each time, since the table pointers are derived from its counts.
  if (content == ContentCheck::kMake &&
      !tablesInOrder(bytes, words, bigrams, trigrams, wordTable, bigramTable, trigramTable, error))
    return false;

  // Set after the last check, so a refused file leaves no table pointers or counts behind.
  bytes_ = bytes;
  words_ = static_cast<std::size_t>(words);
  bigrams_ = static_cast<std::size_t>(bigrams);
  trigrams_ = static_cast<std::size_t>(trigrams);
  wordTable_ = wordTable;
  bigramTable_ = bigramTable;
  trigramTable_ = trigramTable;
  return true;
}

std::uint16_t NgramModel::wordCode(std::size_t i) const { return readLe16(wordTable_ + i * kNgramWordSize); }
std::int16_t NgramModel::wordField(std::size_t i, std::size_t offset) const {
  return static_cast<std::int16_t>(readLe16(wordTable_ + i * kNgramWordSize + offset));
}
// Also valid for `i` equal to the word count, where it reads the sentinel and gives the end of the
// last word's range.
std::uint32_t NgramModel::wordFirst(std::size_t i) const {
  return readLe32(wordTable_ + i * kNgramWordSize + kFirstOffset);
}

// Binary search for the first code not below `code`, which works because codes rise strictly. With
// codes 10, 20, 30, looking for 25 stops at index 2, finds 30 there and returns -1.
int NgramModel::wordOf(std::uint16_t code) const {
  std::size_t lo = 0, hi = words_;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (wordCode(mid) < code) lo = mid + 1; else hi = mid;
  }
  return lo < words_ && wordCode(lo) == code ? static_cast<int>(lo) : -1;
}

// Both arguments must be valid indexes, as `a` is used unchecked to find the range. The result is
// a position in the whole bigram table, not within the range of `a`.
long NgramModel::findBigram(int a, int b) const {
  std::size_t lo = wordFirst(std::size_t(a)), hi = wordFirst(std::size_t(a) + 1);
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (readLe16(bigramTable_ + mid * kNgramBigramSize) < b) lo = mid + 1; else hi = mid;
  }
  if (lo < wordFirst(std::size_t(a) + 1) && readLe16(bigramTable_ + lo * kNgramBigramSize) == b) return long(lo);
  return -1;
}

float NgramModel::bigramLog(int b, int c) const {
  if (const long k = findBigram(b, c); k >= 0)
    return static_cast<std::int16_t>(readLe16(bigramTable_ + std::size_t(k) * kNgramBigramSize + kLogOffset)) /
           kLogUnit;
  // The pair is not stored: the back-off weight of `b` is added to the log probability of `c`
  // alone. A weight of -300 and a log of -2500 give -2.8.
  return (wordField(std::size_t(b), kBackoffOffset) + wordField(std::size_t(c), kLogOffset)) / kLogUnit;
}

// Codes come in rising order, not by likelihood. The estimator counts the end of a line as a
// follower, so kRunEdge can be among them.
std::vector<std::uint16_t> NgramModel::followers(int a, int b) const {
  std::vector<std::uint16_t> out;
  if (words_ == 0 || b < 0) return out;
  if (const long k = a >= 0 ? findBigram(a, b) : -1; k >= 0) {
    const std::uint8_t* bigram = bigramTable_ + std::size_t(k) * kNgramBigramSize;
    const std::size_t lo = readLe32(bigram + kFirstOffset), hi = readLe32(bigram + kNgramBigramSize + kFirstOffset);
    for (std::size_t t = lo; t < hi; ++t) out.push_back(wordCode(readLe16(trigramTable_ + t * kNgramTrigramSize)));
    // A stored bigram may have had all its trigrams pruned; the characters seen after `b` alone
    // are then used.
    if (!out.empty()) return out;
  }
  for (std::size_t g = wordFirst(std::size_t(b)); g < wordFirst(std::size_t(b) + 1); ++g)
    out.push_back(wordCode(readLe16(bigramTable_ + g * kNgramBigramSize)));
  return out;
}

// Finds the bigram once, so that many candidates for the next character can be scored against the
// same history. A `bigram` of -1 covers both an unstored pair and an unknown character.
NgramModel::History NgramModel::history(int a, int b) const {
  History h{a, b, -1};
  if (words_ != 0 && a >= 0 && b >= 0) h.bigram = findBigram(a, b);
  return h;
}

float NgramModel::logProb(int a, int b, int c) const { return logProb(history(a, b), c); }

float NgramModel::logProb(const History& h, int c) const {
  if (words_ == 0 || c < 0) return settings_.unknownLog;
  // With the previous character unknown there is no back-off weight to apply, so `c` is scored
  // alone.
  if (h.b < 0) return wordField(std::size_t(c), kLogOffset) / kLogUnit;
  if (h.bigram >= 0) {
    const std::uint8_t* bigram = bigramTable_ + std::size_t(h.bigram) * kNgramBigramSize;
    std::size_t lo = readLe32(bigram + kFirstOffset), hi = readLe32(bigram + kNgramBigramSize + kFirstOffset);
    // The search moves `hi`, so the range's end is kept apart. If all its words are below `c`,
    // `lo` stops at `end`, where the next bigram's trigrams begin or the table is over.
    const std::size_t end = hi;
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (readLe16(trigramTable_ + mid * kNgramTrigramSize) < c) lo = mid + 1; else hi = mid;
    }
    if (lo < end && readLe16(trigramTable_ + lo * kNgramTrigramSize) == c)
      return static_cast<std::int16_t>(readLe16(trigramTable_ + lo * kNgramTrigramSize + 2)) / kLogUnit;
    // The context is stored but not this trigram: a back-off weight of -200 and a bigram log of
    // -1500 give -1.7.
    return static_cast<std::int16_t>(readLe16(bigram + kBackoffOffset)) / kLogUnit + bigramLog(h.b, c);
  }
  // Without a stored context there is no weight to add, and the bigram level is taken as it is.
  return bigramLog(h.b, c);
}

// Codes are split into runs at kRunEdge, and each run is scored like a line in the estimator: it
// starts from two edges and its end is predicted too. Two characters, two edges and one more
// character make 3 + 2 = 5 scored events; repeated edges add none.
double meanCharacterLog(const NgramModel& model, std::span<const std::uint16_t> codes) {
  const int edge = model.wordOf(kRunEdge);
  double sum = 0;
  std::size_t scored = 0;
  std::size_t i = 0;
  while (i < codes.size()) {
    if (codes[i] == kRunEdge) {
      ++i;
      continue;
    }
    int a = edge, b = edge;
    for (; i < codes.size() && codes[i] != kRunEdge; ++i) {
      const int c = model.wordOf(codes[i]);
      // An unknown character costs the model's unknownLog and stays in the history as -1, so the
      // next character is scored alone and the one after it from the bigram level.
      sum += model.logProb(a, b, c);
      ++scored;
      a = b;
      b = c;
    }
    sum += model.logProb(a, b, edge);
    ++scored;
  }
  // Input with no characters, or edges alone, gives 0, which is also the highest log probability;
  // callers that compare means have to tell the two apart.
  return scored == 0 ? 0 : sum / double(scored);
}

}  // namespace quvel::langmodel
