/*
 * Reads, checks and writes the stored bytes of the reject dictionary. Reading has two stages: a
 * plan derives the offset of each part from the counts and requires the end to equal the size,
 * then the tables are filled from those offsets. The small tables are copied into arrays, while
 * the bigram and trigram tables become views, so the mapping or copy behind them has to move into
 * the same tables once reading succeeds. A refused read leaves the tables empty. The writer lays
 * its content out in the same order and passes it through the reader before it touches the file.
 */
#include "engine/linerecog/lang_reject_format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"

namespace dorvane {

namespace {

constexpr char kMagic[8] = {'L', 'a', 'n', 'g', 'D', 'i', 'c', '\0'};
constexpr std::uint64_t kVersionOffset = 8;
// Bytes 10 to 21, between the version and this count, are not checked.
constexpr std::uint64_t kEntryCountOffset = 22;
constexpr std::uint64_t kEntriesOffset = 26;
constexpr std::uint64_t kEntryBytes = 6;
constexpr std::uint64_t kFrequencyBytes = 6;
constexpr std::uint64_t kClassRangeBytes = 8;
// Indices are 16-bit in the code table, whose 0xFFFF means "not listed".
constexpr std::int32_t kMaxEntries = 0xFFFF;
// The groups name classes up to 5; class bytes are signed bytes.
constexpr std::int32_t kMinClasses = 6;
constexpr std::int32_t kMaxClasses = 127;

// The bytes of a whole dictionary, read with every offset checked against
// their size.
class ByteSource {
 public:
  explicit ByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const { return bytes_.size(); }
  // The `count` bytes at `offset`; false when they are not all there.
  bool has(std::uint64_t offset, std::uint64_t count) const {
    // Compares with what is left instead of adding offset and count, a sum that could wrap. With
    // 10 bytes, offset 8 and count 3, the test is 3 <= 2 and fails.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // Does no check of its own: has() must have accepted the range first.
  const std::uint8_t* at(std::uint64_t offset) const { return bytes_.data() + offset; }
  // Fills `out` from `offset`; false when the bytes are not all there.
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (!has(offset, out.size())) return false;
    if (!out.empty()) std::memcpy(out.data(), at(offset), out.size());
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Where each part of a file lies, from its counts alone.
struct Plan {
  std::int32_t entries = 0, rows = 0, columns = 0, frequencies = 0, classes = 0;
  // frequenciesAt and classesAt point at the stored count, 4 bytes before the first record; the
  // other offsets point at the first value itself.
  std::uint64_t bigramAt = 0, frequenciesAt = 0, classesAt = 0, classOfAt = 0, groupSizesAt = 0, trigramsAt = 0;
  std::array<std::int32_t, kLangRejectGroups> groupSizes{};
  std::uint64_t end = 0;
};

bool readI32(const ByteSource& s, std::uint64_t offset, std::int32_t& value) {
  std::array<std::uint8_t, 4> b{};
  if (!s.readAt(offset, b)) return false;
  value = static_cast<std::int32_t>(quvel::readLe32(b.data()));
  return true;
}

// Reads a count at `at` that must lie in min..max and be followed by
// count * unitBytes bytes; moves `at` past them.
bool readCount(const ByteSource& s, std::uint64_t& at, std::int32_t min, std::int32_t max, std::uint64_t unitBytes,
               std::int32_t& count) {
  // With 3 entries of 6 bytes and the count at offset 22, `at` becomes 22 + 4 + 18 = 44. Even
  // INT32_MAX records of these small units stay far below 64 bits, so the sum cannot wrap before
  // it meets the size.
  if (!readI32(s, at, count) || count < min || count > max) return false;
  at += 4 + static_cast<std::uint64_t>(count) * unitBytes;
  return at <= s.size();
}

bool planHeader(const ByteSource& s, Plan& p) {
  std::array<std::uint8_t, kEntryCountOffset> head{};
  // The size limit is tested here as well because bytes parsed from memory do not pass through the
  // file reader's limit.
  if (s.size() > kLangRejectMaxFileBytes || !s.readAt(0, head)) return false;
  if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0) return false;
  if (quvel::readLe16(head.data() + kVersionOffset) != kLangRejectVersion) return false;
  std::uint64_t at = kEntryCountOffset;
  if (!readCount(s, at, 1, kMaxEntries, kEntryBytes, p.entries)) return false;
  if (!readI32(s, at, p.rows) || !readI32(s, at + 4, p.columns) || p.rows < 0 || p.columns < 0) return false;
  p.bigramAt = at + 8;
  // Rows times columns checked against the size before it is multiplied by 4.
  const std::uint64_t cells = static_cast<std::uint64_t>(p.rows) * static_cast<std::uint64_t>(p.columns);
  if (p.bigramAt > s.size() || cells > (s.size() - p.bigramAt) / 4) return false;
  p.frequenciesAt = p.bigramAt + cells * 4;
  at = p.frequenciesAt;
  if (!readCount(s, at, 0, INT32_MAX, kFrequencyBytes, p.frequencies)) return false;
  p.classesAt = at;
  if (!readCount(s, at, kMinClasses, kMaxClasses, kClassRangeBytes, p.classes)) return false;
  p.classOfAt = at;
  // The extra 4 steps over the stored group count, which planTrigrams reads at groupSizesAt - 4.
  // That read also fails when the class bytes are cut short, since their end is not compared with
  // the size here.
  p.groupSizesAt = p.classOfAt + static_cast<std::uint64_t>(p.entries) + 4;
  return true;
}

bool planTrigrams(const ByteSource& s, Plan& p) {
  std::int32_t groups = 0;
  if (!readI32(s, p.groupSizesAt - 4, groups) || groups != kLangRejectGroups) return false;
  std::uint64_t at = p.groupSizesAt;
  for (std::int32_t& size : p.groupSizes) {
    if (!readI32(s, at, size) || size < 1 || size > p.entries) return false;
    at += 4;
  }
  p.trigramsAt = at;
  for (std::int32_t size : p.groupSizes) {
    // A class of 2 indices with 6 classes gives d = 8, so the group takes 3 * 512 * 4 = 6144
    // bytes.
    const std::uint64_t d = static_cast<std::uint64_t>(size) + static_cast<std::uint64_t>(p.classes);
    at += kLangRejectTablesPerGroup * d * d * d * 4;  // d <= 65662: no overflow
  }
  p.end = at;
  // Equality refuses trailing bytes as well as missing ones. Offsets only grow through the plan,
  // so each planned part then lies inside the bytes.
  return p.end == s.size();
}

// The `count` little-endian i32 values at `at`, viewed where they lie.
bool viewInt32s(const ByteSource& s, std::uint64_t at, std::uint64_t count, LeInt32Table& out) {
  // The division comes first so that count * 4 cannot wrap in the second test.
  if (count > s.size() / 4 || !s.has(at, count * 4)) return false;
  out = LeInt32Table(s.at(at), static_cast<std::size_t>(count));
  return true;
}

// Reads `count` records of `unit` bytes at `at` into a temporary buffer.
bool readRecords(const ByteSource& s, std::uint64_t at, std::uint64_t count, std::uint64_t unit,
                 std::vector<std::uint8_t>& out) {
  if (!s.has(at, count * unit)) return false;
  // Sized after the range check, so a count the bytes cannot back does not cause an allocation.
  out.resize(count * unit);
  return s.readAt(at, out);
}

int readCodeTables(const ByteSource& s, const Plan& p, LangRejectTables& t) {
  if (!t.codeIndex.allocate(65536) || !t.frequency.allocate(65536)) return kLangRejectNoMemory;
  std::fill(t.codeIndex.begin(), t.codeIndex.end(), kLangRejectNoIndex);
  std::vector<std::uint8_t> b;
  if (!readRecords(s, kEntriesOffset, p.entries, kEntryBytes, b)) return kLangRejectBadFile;
  // An index serves as a bigram row, a bigram column and a position in classOf, so it must fit all
  // three. With 5 entries, 4 rows and 6 columns the limit is 4, and index 4 is refused.
  const std::int32_t limit = std::min({p.entries, p.rows, p.columns});
  for (std::int32_t i = 0; i < p.entries; ++i) {
    const std::uint8_t* e = b.data() + kEntryBytes * i;
    const auto index = static_cast<std::int32_t>(quvel::readLe32(e));
    if (index < 0 || index >= limit) return kLangRejectBadFile;
    // A code listed twice keeps its later index. There are at most 65535 entries, so the highest
    // index is 65534 and cannot be taken for kLangRejectNoIndex.
    t.codeIndex[quvel::readLe16(e + 4)] = static_cast<std::uint16_t>(index);
  }
  if (!readRecords(s, p.frequenciesAt + 4, p.frequencies, kFrequencyBytes, b)) return kLangRejectBadFile;
  for (std::int32_t i = 0; i < p.frequencies; ++i) {
    const std::uint8_t* e = b.data() + kFrequencyBytes * i;
    // The later entry wins here too, and the value is stored without a range check.
    t.frequency[quvel::readLe16(e)] = static_cast<std::int32_t>(quvel::readLe32(e + 2));
  }
  return kLangRejectOk;
}

// Class ranges inside 0..N-1, class bytes naming a class whose range holds
// the index, and every index of a range carrying its class.
int readClasses(const ByteSource& s, const Plan& p, LangRejectTables& t) {
  if (!t.classes.allocate(p.classes) || !t.classOf.allocate(p.entries)) return kLangRejectNoMemory;
  std::vector<std::uint8_t> b;
  if (!readRecords(s, p.classesAt + 4, p.classes, kClassRangeBytes, b)) return kLangRejectBadFile;
  for (std::int32_t c = 0; c < p.classes; ++c) {
    const std::uint8_t* e = b.data() + kClassRangeBytes * c;
    const LangRejectClassRange r{static_cast<std::int32_t>(quvel::readLe32(e)),
                                 static_cast<std::int32_t>(quvel::readLe32(e + 4))};
    // `last` is inclusive, so a class holds at least one index; first equal to last is a class of
    // one.
    if (r.first < 0 || r.first > r.last || r.last >= p.entries) return kLangRejectBadFile;
    t.classes[c] = r;
  }
  if (!readRecords(s, p.classOfAt, p.entries, 1, b)) return kLangRejectBadFile;
  for (std::int32_t i = 0; i < p.entries; ++i) {
    const auto c = static_cast<std::int8_t>(b[i]);
    // A byte above 127 has turned negative and is refused. The class number is tested before it
    // selects a range.
    if (c < 0 || c >= p.classes || i < t.classes[c].first || i > t.classes[c].last) return kLangRejectBadFile;
    t.classOf[i] = c;
  }
  // The converse of the loop above; together they keep the ranges from overlapping. For ranges
  // 0..2 and 2..4, index 2 carries a single class, so the other range fails.
  for (std::int32_t c = 0; c < p.classes; ++c)
    for (std::int32_t i = t.classes[c].first; i <= t.classes[c].last; ++i)
      if (t.classOf[i] != c) return kLangRejectBadFile;
  for (int k = 0; k < kLangRejectGroups; ++k) {
    // The groups name classes up to 5, which exist because the plan demanded at least 6. The
    // comparison ties the sizes that laid out the trigram tables to the real class ranges.
    const LangRejectClassRange& r = t.classes[kLangRejectGroupClass[k]];
    if (p.groupSizes[k] != r.last - r.first + 1) return kLangRejectBadFile;
  }
  return kLangRejectOk;
}

int readTables(const ByteSource& s, const Plan& p, LangRejectTables& t) {
  if (const int r = readCodeTables(s, p, t); r != kLangRejectOk) return r;
  // Has to run before the trigram loop, because trigramSide adds the number of loaded classes to
  // the group size.
  if (const int r = readClasses(s, p, t); r != kLangRejectOk) return r;
  t.rows = p.rows;
  t.columns = p.columns;
  const std::uint64_t cells = static_cast<std::uint64_t>(p.rows) * static_cast<std::uint64_t>(p.columns);
  if (!viewInt32s(s, p.bigramAt, cells, t.bigram)) return kLangRejectBadFile;
  t.groupSizes = p.groupSizes;
  std::uint64_t at = p.trigramsAt;
  for (int k = 0; k < kLangRejectGroups; ++k) {
    const std::uint64_t d = static_cast<std::uint64_t>(t.trigramSide(k));
    for (auto& table : t.trigrams[k]) {
      if (!viewInt32s(s, at, d * d * d, table)) return kLangRejectBadFile;
      at += d * d * d * 4;
    }
  }
  return kLangRejectOk;
}

int readFrom(const ByteSource& s, LangRejectTables& tables) {
  tables.reset();
  Plan plan;
  if (!planHeader(s, plan) || !planTrigrams(s, plan)) return kLangRejectBadFile;
  const int result = readTables(s, plan, tables);
  // codeIndex is allocated first and loaded() looks at nothing else, so tables left half filled
  // would pass for a loaded dictionary.
  if (result != kLangRejectOk) tables.reset();
  return result;
}

}  // namespace

int parseLangRejectDic(std::span<const std::uint8_t> bytes, LangRejectTables& tables) {
  tables.reset();
  quvel::alloc::AllocArray<std::uint8_t> copy;
  if (!copy.allocate(bytes.size())) return kLangRejectNoMemory;
  if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
  const int result = readFrom(ByteSource(copy.span()), tables);
  // The views point into the copy's block, which moves along with it.
  if (result == kLangRejectOk) tables.copied = std::move(copy);
  return result;
}

int readLangRejectDic(const std::string& path, LangRejectTables& tables) {
  tables.reset();
  quvel::MappedFile file;
  // One byte past the largest size allowed is enough to refuse a larger file.
  switch (file.map(path, kLangRejectMaxFileBytes + 1, quvel::MappedPages::kOnUse)) {
    case quvel::MappedFileError::kNone:
      break;
    case quvel::MappedFileError::kCannotMap:
      return kLangRejectNoMemory;
    case quvel::MappedFileError::kCannotOpen:
    case quvel::MappedFileError::kNotRegular:
      return kLangRejectCannotOpen;
  }
  // A file of 2^30 + 1 bytes is mapped whole and passes this test, but planHeader then refuses its
  // size. A longer file is mapped in part, so the two sizes differ.
  if (file.fileSize() != file.size()) return kLangRejectBadFile;
  const int result = readFrom(ByteSource(file.bytes()), tables);
  // The mapping keeps its address when it moves into the tables.
  if (result == kLangRejectOk) tables.mapped = std::move(file);
  return result;
}

// The entry, frequency and class counts are taken from the vector lengths, while rows, columns and
// groupCount are written as set and can disagree with the values that follow them.
std::vector<std::uint8_t> langRejectBytes(const LangRejectContent& c) {
  std::vector<std::uint8_t> out;
  out.reserve(sizeof kMagic + 64);
  quvel::ByteWriter w(out);
  w.bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic));
  w.u16(c.version);
  // Fills bytes 10 to 21, which puts the entry count at offset 22 where the reader looks for it.
  w.zeros(12);
  w.i32(static_cast<std::int32_t>(c.entries.size()));
  for (const auto& e : c.entries) {
    w.i32(e.index);
    w.u16(e.code);
  }
  w.i32(c.rows);
  w.i32(c.columns);
  for (std::int32_t v : c.bigram) w.i32(v);
  w.i32(static_cast<std::int32_t>(c.frequencies.size()));
  for (const auto& f : c.frequencies) {
    w.u16(f.code);
    w.i32(f.frequency);
  }
  w.i32(static_cast<std::int32_t>(c.classes.size()));
  for (const auto& r : c.classes) {
    w.i32(r.first);
    w.i32(r.last);
  }
  for (std::int8_t v : c.classOf) w.i8(v);
  w.i32(c.groupCount);
  for (std::int32_t s : c.groupSizes) w.i32(s);
  for (const auto& group : c.trigrams)
    for (const auto& table : group)
      for (std::int32_t v : table) w.i32(v);
  return out;
}

bool writeLangRejectDic(const std::string& path, const LangRejectContent& content, std::string& error) {
  const std::vector<std::uint8_t> bytes = langRejectBytes(content);
  LangRejectTables check;
  if (const int r = parseLangRejectDic(bytes, check); r != kLangRejectOk) {
    error = "the dictionary would not read back (" + std::to_string(r) + ")";
    return false;
  }
  // The check tables hold a full copy of the bytes; it is released before the write begins.
  check.reset();
  quvel::PendingFile file;
  if (!file.write(path, bytes) || !file.commit(bytes.size())) {
    // EIO stands in when no error number was recorded, so the caller still gets a failure text.
    error = std::strerror(file.errorNumber() != 0 ? file.errorNumber() : EIO);
    return false;
  }
  return true;
}

}  // namespace dorvane
