/*
 * Checks the byte layout of stored records by writing in-memory records and comparing the bytes
 * with tables of fields typed in by hand. A test builds a vector of FieldCase entries, with the
 * macros and the array, rectangle and list-record helpers, and passes it with a write and a read
 * function to checkLayout. There one record per field is written and its bytes are marked as
 * covered, then a fully set record makes a round trip, and last a buffer one byte short is tried.
 * A gap or an overlap in a table fails just as a misplaced field in the writer does.
 */
#include "records/record_layouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

using namespace dorvane;

namespace {

// One field of a stored layout: where it lies, how wide it is, and how to put
// a value into the in-memory record.
template <class R>
struct FieldCase {
  // Shown in failure messages through SCOPED_TRACE; array elements and nested fields get composed
  // names such as codes[3] or attr.kind.
  std::string name;
  // Counted from the start of the stored record, not of the C++ struct, whose padding and pointer
  // size may differ.
  std::size_t offset;
  int width;  // bytes; pointers are 4 and always stored as 0
  // Gets the raw sample bits and narrows them to the member's type; pointer cases ignore the
  // value.
  std::function<void(R&, std::uint32_t)> set;
  bool pointer = false;
  // Empty for plain fields, and calling an empty std::function throws, so `pointer` has to be
  // tested first.
  std::function<bool(const R&)> isNull = nullptr;  // pointers only
};

// The cast goes to the member's own type, so a signed 16-bit member takes 0xB3C4 as a negative
// number and still stores the same two bytes. The width is stated by hand, which keeps the table
// independent of the struct's definition. A bool member would not fit this macro: the cast turns
// the sample 0xA5 into 1.
#define FIELD(R, member, offset, width) \
  FieldCase<R> { #member, offset, width, [](R& r, std::uint32_t v) { r.member = static_cast<std::remove_reference_t<decltype(r.member)>>(v); } }
// Points the member at the record itself, only to have a non-null value: zero bytes in the output
// then prove that the writer drops the pointer. The passed value is ignored, so a call with 0 sets
// a non-null pointer too. remove_reference_t matters for an argument like charKinds.entries[0],
// where decltype yields a reference type that reinterpret_cast could not use for this.
#define POINTER(R, member, offset)                                                              \
  FieldCase<R> {                                                                                \
    #member, offset, 4, [](R& r, std::uint32_t) { r.member = reinterpret_cast<std::remove_reference_t<decltype(r.member)>>(&r); }, \
        true, [](const R& r) { return r.member == nullptr; }                                    \
  }

// One case per element of the array `member`, the elements side by side
// from `offset`.
template <class R, class Element, std::size_t N>
void addArrayFields(std::vector<FieldCase<R>>& fields, const std::string& name, Element (R::*member)[N],
                    std::size_t offset) {
  // The stored width is sizeof(Element), so this suits only arrays whose elements are as wide in
  // the file as in memory. With 2-byte elements from offset 50, element 3 lies at 50 + 3 * 2 = 56.
  // The lambda copies `i` and the member pointer because it is called long after the loop has
  // ended.
  for (std::size_t i = 0; i < N; ++i) {
    fields.push_back({name + "[" + std::to_string(i) + "]", offset + i * sizeof(Element), int(sizeof(Element)),
                      [member, i](R& r, std::uint32_t v) { (r.*member)[i] = static_cast<Element>(v); }});
  }
}

// The inclusive rectangle x1, y1, x2, y2 as four 32-bit fields from `offset`.
template <class R>
std::vector<FieldCase<R>> rectFields(std::size_t offset) {
  // From offset 4 the last field, y2, starts at 16 and ends at 19. KeisenData has nothing ahead of
  // its rectangle and passes 0.
  return {FIELD(R, x1, offset, 4), FIELD(R, y1, offset + 4, 4), FIELD(R, x2, offset + 8, 4),
          FIELD(R, y2, offset + 12, 4)};
}

// What every list record stores first: its `prev` pointer, then its
// rectangle at 4-19; the record's own fields follow.
template <class R>
std::vector<FieldCase<R>> listRecordFields(std::initializer_list<FieldCase<R>> own) {
  // Offsets in `own` count from the start of the record, not from the end of the rectangle. The
  // order of the cases does not affect the coverage check; it only decides which value a field
  // gets in the fully set record.
  std::vector<FieldCase<R>> fields = rectFields<R>(4);
  fields.insert(fields.begin(), POINTER(R, prev, 0));
  fields.insert(fields.end(), own);
  return fields;
}

// Within a sample all bytes differ and none is 0, so swapped, shifted or lost bytes show: 0xB3C4
// has to come out as C4 B3. The top bit is set in each sample, which makes signed fields negative.
// A width other than 1 or 2 gets the 4-byte sample.
std::uint32_t sampleValue(int width) { return width == 1 ? 0xA5u : width == 2 ? 0xB3C4u : 0x81828384u; }

template <class R, class Write>
std::vector<std::uint8_t> stored(const R& record, Write write) {
  // Starts empty for each call, so the size of the result is exactly what this one write produced.
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  write(w, record);
  return out;
}

// Each field alone lands exactly at its offset, little-endian, and every other
// byte stays 0; pointers are written as 0. Then a record with every field set
// reads back equal with null pointers, and a short buffer is refused.
template <class R, class Write, class Read>
void checkLayout(std::size_t size, const std::vector<FieldCase<R>>& fields, Write write, Read read) {
  // One flag per stored byte, kept across all fields, to find bytes claimed twice or not at all.
  std::vector<bool> covered(size, false);
  R all{};
  std::uint32_t distinct = 1;
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    // All other members are zero, so a non-zero byte outside the field means that the writer put
    // this field's value in the wrong place.
    R one{};
    const std::uint32_t value = sampleValue(f.width);
    f.set(one, value);
    const auto bytes = stored(one, write);
    // Has to stop the test on a mismatch: the loop below indexes `bytes` up to `size` and would
    // run past the end of a shorter output.
    ASSERT_EQ(bytes.size(), size);
    for (std::size_t i = 0; i < size; ++i) {
      const bool inside = i >= f.offset && i < f.offset + f.width;
      // The lowest byte comes first: 0x81828384 at offset 20 gives 0x84 at byte 20 and 0x81 at
      // byte 23. Bytes of a pointer and bytes outside the field are expected to be 0.
      const std::uint8_t expected = inside && !f.pointer ? std::uint8_t(value >> (8 * (i - f.offset))) : 0;
      ASSERT_EQ(bytes[i], expected) << "byte " << i;
      if (inside) {
        // Tested before the flag is set, so an overlap is reported at the second field that claims
        // the byte.
        EXPECT_FALSE(covered[i]) << "byte " << i << " twice";
        covered[i] = true;
      }
    }
    // Repeats the counter in each byte and cuts it to the field's width: the third plain field
    // gets 0x03030303 when 4 bytes wide and 0x0303 when 2 bytes wide. Width 4 has its own mask
    // because shifting a 32-bit 1 by 32 is undefined. Pointer fields do not advance the counter.
    f.set(all, f.pointer ? 0 : (distinct++ * 0x01010101u) & (f.width == 4 ? 0xFFFFFFFFu : (1u << (8 * f.width)) - 1));
  }
  // Reserved bytes are listed in the tables for this check: a byte that is merely written as 0 and
  // belongs to no case fails here.
  for (std::size_t i = 0; i < size; ++i) EXPECT_TRUE(covered[i]) << "byte " << i << " belongs to no field";

  // The round trip compares stored bytes instead of members, so the records need no equality
  // operator, and the pointers set in `all` compare as zeros.
  const auto bytes = stored(all, write);
  R back{};
  quvel::ByteReader reader(bytes);
  ASSERT_TRUE(read(reader, back));
  // The reader has to use up the whole record, or a record stored after it would be read from the
  // wrong byte.
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_EQ(stored(back, write), bytes);
  for (const auto& f : fields) {
    if (f.pointer) {
      EXPECT_TRUE(f.isNull(back)) << f.name << " reads back as null";
    }
  }

  // The last assertion demands that a refused read leaves the target at zero. A read function that
  // filled the members one by one as bytes arrived would fail it, since the fields ahead of the
  // missing byte hold non-zero values.
  R untouched{};
  std::vector<std::uint8_t> shortBytes(bytes.begin(), bytes.end() - 1);
  quvel::ByteReader shortReader(shortBytes);
  EXPECT_FALSE(read(shortReader, untouched));
  EXPECT_FALSE(shortReader.ok());
  EXPECT_EQ(stored(untouched, write), std::vector<std::uint8_t>(size, 0));
}

// Shared by two tests: the block alone from offset 0, and the same block inside Fld. Fields are
// packed without alignment, as with the 2-byte `language` at the odd offset 11, so copying the
// struct's memory would not give this layout. The last field starts at 56 and is 2 bytes wide,
// which gives the 58 bytes.
std::vector<FieldCase<AreaAttributes>> areaAttributeFields() {
  using A = AreaAttributes;
  return {
      FIELD(A, reserved0, 0, 1),            FIELD(A, pictureSearch, 1, 1),        FIELD(A, code, 2, 1),
      FIELD(A, european, 3, 1),             FIELD(A, mixedEuropean, 4, 1),        FIELD(A, mixedRatio, 5, 1),
      FIELD(A, ignoreDottedSeparators, 6, 1), FIELD(A, checkSmallText, 7, 1),       FIELD(A, preferLearned, 8, 1),
      FIELD(A, keepPseudoCodes, 9, 1),      FIELD(A, languageByRecog, 10, 1),     FIELD(A, language, 11, 2),
      FIELD(A, qualityMode, 13, 2),         FIELD(A, zoomLevel, 15, 2),           FIELD(A, direction, 17, 1),
      FIELD(A, kind, 18, 1),                FIELD(A, table, 19, 1),               FIELD(A, findRows, 20, 1),
      FIELD(A, findColumns, 21, 1),         FIELD(A, useAreaRect, 22, 1),         FIELD(A, cellConnection, 23, 1),
      FIELD(A, oneField, 24, 1),            FIELD(A, hDottedSeparators, 25, 1),   FIELD(A, vDottedSeparators, 26, 1),
      FIELD(A, hDottedLines, 27, 1),        FIELD(A, vDottedLines, 28, 1),        FIELD(A, splitAtIndent, 29, 1),
      FIELD(A, splitAtRole, 30, 1),         FIELD(A, outputSpaces, 31, 1),        FIELD(A, removeSmallLines, 32, 1),
      FIELD(A, insertRuby, 33, 1),          FIELD(A, removeTouchingRules, 34, 1), FIELD(A, removeUnderlines, 35, 1),
      FIELD(A, reserved36, 36, 1),          FIELD(A, fixedChars, 37, 1),          FIELD(A, textColumns, 38, 2),
      FIELD(A, tableColumns, 40, 2),        FIELD(A, reserved42, 42, 1),          FIELD(A, reserved43, 43, 1),
      POINTER(A, charKindData, 44),         FIELD(A, recogLevel, 48, 1),          FIELD(A, reserved49, 49, 1),
      FIELD(A, charKindMask, 50, 2),        FIELD(A, charKindMask2, 52, 2),       FIELD(A, callerTable, 54, 1),
      FIELD(A, callerFindRows, 55, 1),      FIELD(A, callerFindColumns, 56, 2),
  };
}

TEST(RecordLayouts, AreaAttributes58Bytes) {
  checkLayout<AreaAttributes>(kAreaAttributesStoredSize, areaAttributeFields(), writeAreaAttributes,
                              readAreaAttributes);
}

// The first list leaves out bytes 50-57, 60-67 and 80-137, which the two arrays and the attribute
// block fill afterwards. `next` at 154 ends the record at 158.
TEST(RecordLayouts, Fld158Bytes) {
  std::vector<FieldCase<Fld>> fields = listRecordFields<Fld>({
      FIELD(Fld, fieldNo, 20, 4),     FIELD(Fld, column, 24, 4),     FIELD(Fld, cellX, 28, 4),
      FIELD(Fld, cellY, 32, 4),       FIELD(Fld, cellWidth, 36, 4),  FIELD(Fld, cellHeight, 40, 4),
      FIELD(Fld, hAlign, 44, 2),      FIELD(Fld, vAlign, 46, 2),     FIELD(Fld, mergeGroup, 48, 2),
      FIELD(Fld, lineThickness, 58, 2), FIELD(Fld, charWidth, 68, 2), FIELD(Fld, charHeight, 70, 2),
      FIELD(Fld, charGap, 72, 2),     FIELD(Fld, refHeight, 74, 2),  FIELD(Fld, noiseScore, 76, 2),
      FIELD(Fld, laidOut, 78, 2),     POINTER(Fld, recg, 138),       POINTER(Fld, lines, 142),
      POINTER(Fld, cells, 146),       POINTER(Fld, children, 150),   POINTER(Fld, next, 154),
  });
  addArrayFields(fields, "border", &Fld::border, 50);
  addArrayFields(fields, "borderThickness", &Fld::borderThickness, 60);
  // The attribute block and its short sit at 80-137.
  for (const auto& a : areaAttributeFields()) {
    // Wraps each attribute case so that it acts on f.attr; with the block at 80, `language` at 11
    // lands at 91. The setters are captured by copy because the vector returned by
    // areaAttributeFields is gone once the loop ends. isNull is wrapped for pointers only and
    // stays empty otherwise.
    fields.push_back({"attr." + a.name, kFldAttributesOffset + a.offset, a.width,
                      [set = a.set](Fld& f, std::uint32_t v) { set(f.attr, v); }, a.pointer,
                      a.pointer ? std::function<bool(const Fld&)>([isNull = a.isNull](const Fld& f) {
                        return isNull(f.attr);
                      })
                                : nullptr});
  }
  checkLayout<Fld>(kFldStoredSize, fields, writeFld, readFld);
}

// The arrays fill what the first list leaves open: 20-69 with codes, distances and flags, and
// 80-106 with confidence and work. Work ends on an even byte, so fontClass starts at the odd
// offset 107.
TEST(RecordLayouts, Recg118Bytes) {
  std::vector<FieldCase<Recg>> fields = listRecordFields<Recg>({
      FIELD(Recg, candidateCount, 70, 2), FIELD(Recg, segKind, 72, 2),      FIELD(Recg, attribute, 74, 2),
      FIELD(Recg, learned, 76, 2),        FIELD(Recg, workMark, 78, 2),     FIELD(Recg, fontClass, 107, 1),
      FIELD(Recg, fontValueB, 108, 1),    FIELD(Recg, fontValueA, 109, 1),  POINTER(Recg, alternatives, 110),
      POINTER(Recg, next, 114),
  });
  addArrayFields(fields, "codes", &Recg::codes, 20);
  addArrayFields(fields, "distances", &Recg::distances, 40);
  addArrayFields(fields, "flags", &Recg::flags, 60);
  addArrayFields(fields, "confidence", &Recg::confidence, 80);
  addArrayFields(fields, "work", &Recg::work, 90);
  checkLayout<Recg>(kRecgStoredSize, fields, writeRecg, readRecg);
}

// The two box lists count only as 4-byte null pointers here; their boxes are no part of the 50
// bytes.
TEST(RecordLayouts, TextLine50Bytes) {
  using T = TextLine;
  checkLayout<T>(kTextLineStoredSize,
                 listRecordFields<T>({
                     POINTER(T, recg, 20),        POINTER(T, chosen, 24),      FIELD(T, lineFeed, 28, 1),
                     FIELD(T, lineRole, 29, 1),   FIELD(T, language, 30, 2),   FIELD(T, stdWidth, 32, 2),
                     FIELD(T, stdHeight, 34, 2),  FIELD(T, kanjiSized, 36, 2), FIELD(T, stdGap, 38, 2),
                     FIELD(T, stdPitch, 40, 2),   FIELD(T, goodDistance, 42, 2),
                     FIELD(T, lineMeanDistance, 44, 2), POINTER(T, next, 46),
                 }),
                 writeTextLine, readTextLine);
}

// Not a list record: there is no `prev` and no rectangle, and its own fields start at 0. The
// reserved arrays fill 32-35, 70-85 and 106-113.
TEST(RecordLayouts, GetRecgParam114Bytes) {
  using P = GetRecgParam;
  std::vector<FieldCase<P>> fields = {
      FIELD(P, passThrough0, 0, 4),      FIELD(P, multiLangOption, 4, 2),   POINTER(P, cells, 6),
      FIELD(P, cellCount, 10, 2),        FIELD(P, cellCapacity, 12, 2),     POINTER(P, rects, 14),
      FIELD(P, rectCount, 18, 2),        FIELD(P, rectCapacity, 20, 2),     POINTER(P, confidences, 22),
      FIELD(P, confidenceCount, 26, 2),  FIELD(P, passThrough28, 28, 2),    FIELD(P, englishEngine, 30, 2),
      FIELD(P, passThrough36, 36, 4),    FIELD(P, halfWidth, 40, 2),        FIELD(P, halfWidthCount, 42, 2),
      POINTER(P, halfWidthCodes, 44),    FIELD(P, cellSeparator, 48, 2),    FIELD(P, fieldSeparator, 50, 2),
      FIELD(P, hyphenJoin, 52, 2),       FIELD(P, noRepaint, 54, 2),        POINTER(P, charKinds.entries[0], 56),
      POINTER(P, charKinds.entries[1], 60), POINTER(P, charKinds.entries[2], 64),
      FIELD(P, qualityMode, 68, 2),      FIELD(P, pictureFilter, 86, 4),    FIELD(P, minCharSize, 90, 4),
      FIELD(P, maxCharSize, 94, 4),      FIELD(P, recogOption, 98, 4),      FIELD(P, lowQualityRecog, 102, 4),
  };
  addArrayFields(fields, "reserved32", &P::reserved32, 32);
  addArrayFields(fields, "reserved70", &P::reserved70, 70);
  addArrayFields(fields, "reserved106", &P::reserved106, 106);
  checkLayout<P>(kGetRecgParamStoredSize, fields, writeGetRecgParam, readGetRecgParam);
}

// The native form keeps its coordinates in 2 bytes each and takes 14 bytes in all; the other is a
// bare rectangle of four 4-byte values, 16 bytes.
TEST(RecordLayouts, RuledLineExchangeRecords) {
  using N = NativeKeisenData;
  checkLayout<N>(kNativeKeisenDataSize,
                 {FIELD(N, x1, 0, 2), FIELD(N, y1, 2, 2), FIELD(N, x2, 4, 2), FIELD(N, y2, 6, 2), FIELD(N, flag, 8, 2),
                  FIELD(N, attribute, 10, 2), FIELD(N, orientation, 12, 2)},
                 writeNativeKeisenData, readNativeKeisenData);
  using K = KeisenData;
  checkLayout<K>(kKeisenDataSize, rectFields<K>(0), writeKeisenData, readKeisenData);
}

// Uses literal bytes, so it does not depend on the shift arithmetic of checkLayout. -2 is
// 0xFFFFFFFE and starts with FE, while 0x01020304 starts with its lowest byte, 04.
TEST(RecordLayouts, NegativeValuesAreTwosComplementLittleEndian) {
  KeisenData line{-2, 0x01020304, 0, -1};
  std::vector<std::uint8_t> out;
  quvel::ByteWriter w(out);
  writeKeisenData(w, line);
  const std::vector<std::uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                                              0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(out, expected);
}

}  // namespace
