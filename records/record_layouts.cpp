/*
 * Converts the engine records to their packed stored bytes and back. Each record has one function
 * template that names its fields in stored order; run with a FieldWriter it writes them and with a
 * FieldReader it reads them, so both directions share one layout. writeRecord and readRecord add
 * the size check and the all-or-nothing read, and a macro at the end turns each template into a
 * public write and read pair. Pointers keep their place in the bytes but not their value, so links
 * have to be rebuilt after a read.
 */
#include "records/record_layouts.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "platform/base/record_fields.h"

using quvel::ByteReader;
using quvel::ByteWriter;
using quvel::FieldReader;
using quvel::FieldWriter;

namespace dorvane {
namespace {

// Records are copied by assignment and created zeroed by value-initialisation.
static_assert(std::is_trivially_copyable_v<Fld> && std::is_standard_layout_v<Fld>);
static_assert(std::is_trivially_copyable_v<AreaAttributes> && std::is_standard_layout_v<AreaAttributes>);
static_assert(std::is_trivially_copyable_v<Recg> && std::is_standard_layout_v<Recg>);
static_assert(std::is_trivially_copyable_v<TextLine> && std::is_standard_layout_v<TextLine>);
static_assert(std::is_trivially_copyable_v<GetRecgParam> && std::is_standard_layout_v<GetRecgParam>);

// Each record's stored fields in order, one list for writing and reading.

// The inclusive rectangle x1, y1, x2, y2 as four 32-bit fields. The list
// records store it right after their `prev` pointer (offsets 4-19); a
// KeisenData is nothing else.
template <class Io, class R>
void rectFields(Io& io, R& r) {
  io.i32(r.x1);
  io.i32(r.y1);
  io.i32(r.x2);
  io.i32(r.y2);
}

// The record type is a template parameter because it is deduced as const when writing and as
// non-const when reading. The offsets count from the start of this block; inside a stored Fld they
// are 80 higher, so language lies at 91.
template <class Io, class A>
void areaAttributesFields(Io& io, A& a) {
  io.u8(a.reserved0);              // 0
  io.u8(a.pictureSearch);          // 1
  io.u8(a.code);                   // 2
  io.u8(a.european);               // 3
  io.u8(a.mixedEuropean);          // 4
  io.u8(a.mixedRatio);             // 5
  io.u8(a.ignoreDottedSeparators); // 6
  io.u8(a.checkSmallText);         // 7
  io.u8(a.preferLearned);          // 8
  io.u8(a.keepPseudoCodes);        // 9
  io.u8(a.languageByRecog);        // 10
  // Stored fields have no padding, so this 16-bit value sits at an odd offset and the bytes cannot
  // be overlaid with the struct.
  io.i16(a.language);              // 11
  io.i16(a.qualityMode);           // 13
  io.i16(a.zoomLevel);             // 15
  io.u8(a.direction);              // 17
  io.u8(a.kind);                   // 18
  io.u8(a.table);                  // 19
  io.u8(a.findRows);               // 20
  io.u8(a.findColumns);            // 21
  io.u8(a.useAreaRect);            // 22
  io.u8(a.cellConnection);         // 23
  io.u8(a.oneField);               // 24
  io.u8(a.hDottedSeparators);      // 25
  io.u8(a.vDottedSeparators);      // 26
  io.u8(a.hDottedLines);           // 27
  io.u8(a.vDottedLines);           // 28
  io.u8(a.splitAtIndent);          // 29
  io.u8(a.splitAtRole);            // 30
  io.u8(a.outputSpaces);           // 31
  io.u8(a.removeSmallLines);       // 32
  io.u8(a.insertRuby);             // 33
  io.u8(a.removeTouchingRules);    // 34
  io.u8(a.removeUnderlines);       // 35
  io.u8(a.reserved36);             // 36
  io.u8(a.fixedChars);             // 37
  io.i16(a.textColumns);           // 38
  io.i16(a.tableColumns);          // 40
  io.u8(a.reserved42);             // 42
  io.u8(a.reserved43);             // 43
  io.pointer(a.charKindData);      // 44
  io.u8(a.recogLevel);             // 48
  io.u8(a.reserved49);             // 49
  io.u16(a.charKindMask);          // 50
  io.u16(a.charKindMask2);         // 52
  io.u8(a.callerTable);            // 54
  io.u8(a.callerFindRows);         // 55
  io.i16(a.callerFindColumns);     // 56
}

// The array fields take their length from the struct, so resizing one moves everything stored
// after it. For example, work runs from 90 to 106, which makes 17 bytes and puts fontClass at 107.
template <class Io, class R>
void recgFields(Io& io, R& r) {
  io.pointer(r.prev);
  rectFields(io, r);      // 4
  io.u16s(r.codes);        // 20
  io.u16s(r.distances);    // 40
  io.u8s(r.flags);         // 60
  io.i16(r.candidateCount);  // 70
  io.i16(r.segKind);
  io.i16(r.attribute);
  io.u16(r.learned);
  io.i16(r.workMark);      // 78
  io.u8s(r.confidence);    // 80
  io.u8s(r.work);          // 90
  io.u8(r.fontClass);      // 107
  io.u8(r.fontValueB);
  io.u8(r.fontValueA);
  io.pointer(r.alternatives);  // 110
  io.pointer(r.next);      // 114
}

// The eight 16-bit fields from language to lineMeanDistance fill offsets 30 to 45, and the last
// pointer brings the total to 50.
template <class Io, class L>
void textLineFields(Io& io, L& l) {
  io.pointer(l.prev);
  rectFields(io, l);      // 4
  io.pointer(l.recg);      // 20
  io.pointer(l.chosen);
  io.u8(l.lineFeed);       // 28
  io.u8(l.lineRole);
  io.i16(l.language);      // 30
  io.i16(l.stdWidth);
  io.i16(l.stdHeight);
  io.i16(l.kanjiSized);
  io.i16(l.stdGap);
  io.i16(l.stdPitch);
  io.i16(l.goodDistance);
  io.i16(l.lineMeanDistance);
  io.pointer(l.next);      // 46
}

template <class Io, class F>
void fldFields(Io& io, F& f) {
  io.pointer(f.prev);
  rectFields(io, f);      // 4
  io.i32(f.fieldNo);       // 20
  io.i32(f.column);
  io.i32(f.cellX);
  io.i32(f.cellY);
  io.i32(f.cellWidth);
  io.i32(f.cellHeight);
  io.i16(f.hAlign);        // 44
  io.i16(f.vAlign);
  io.i16(f.mergeGroup);
  io.i16s(f.border);       // 50
  io.i16(f.lineThickness); // 58
  io.i16s(f.borderThickness);
  io.i16(f.charWidth);     // 68
  io.i16(f.charHeight);
  io.i16(f.charGap);
  io.i16(f.refHeight);
  io.i16(f.noiseScore);    // 76
  io.i16(f.laidOut);
  // The fields above must add up to 80 to agree with kFldAttributesOffset; the check in
  // writeRecord sees only the total size. The block's 58 bytes then put recg at 138, and five
  // pointers of 4 bytes end the record at 158.
  areaAttributesFields(io, f.attr);  // 80
  io.pointer(f.recg);      // 138
  io.pointer(f.lines);
  io.pointer(f.cells);
  io.pointer(f.children);
  io.pointer(f.next);      // 154
}

// Counts and capacities come back from a read as stored, but the buffers they describe come back
// null, so the buffers must be set again before the counts mean anything.
template <class Io, class P>
void getRecgParamFields(Io& io, P& p) {
  io.i32(p.passThrough0);
  io.i16(p.multiLangOption);
  io.pointer(p.cells);     // 6
  io.i16(p.cellCount);
  io.i16(p.cellCapacity);
  io.pointer(p.rects);     // 14
  io.i16(p.rectCount);
  io.i16(p.rectCapacity);
  io.pointer(p.confidences);  // 22
  io.i16(p.confidenceCount);
  io.i16(p.passThrough28);
  io.i16(p.englishEngine); // 30
  io.u8s(p.reserved32);
  io.i32(p.passThrough36); // 36
  io.i16(p.halfWidth);     // 40
  io.i16(p.halfWidthCount);
  io.pointer(p.halfWidthCodes);  // 44
  io.i16(p.cellSeparator); // 48
  io.i16(p.fieldSeparator);
  io.i16(p.hyphenJoin);
  io.i16(p.noRepaint);
  // Three entries of 4 bytes each fill 56 to 67; another number of entries would shift qualityMode
  // and all that follows.
  for (auto& entry : p.charKinds.entries) io.pointer(entry);  // 56, 60, 64
  io.i16(p.qualityMode);   // 68
  io.u8s(p.reserved70);
  io.i32(p.pictureFilter); // 86
  io.i32(p.minCharSize);   // 90
  io.i32(p.maxCharSize);   // 94
  io.i32(p.recogOption);   // 98
  io.i32(p.lowQualityRecog);  // 102
  io.u8s(p.reserved106);   // 106
}

// The corners are 16-bit here, so rectFields, which stores 32-bit ones, cannot be used. Seven
// fields of 2 bytes make the 14 of kNativeKeisenDataSize.
template <class Io, class K>
void nativeKeisenDataFields(Io& io, K& k) {
  io.i16(k.x1);
  io.i16(k.y1);
  io.i16(k.x2);
  io.i16(k.y2);
  io.i16(k.flag);
  io.u16(k.attribute);
  io.i16(k.orientation);
}

template <class R, class Fields>
void writeRecord(ByteWriter& out, const R& record, std::size_t storedSize, Fields fields) {
  // The writer may already hold earlier records, so the size is measured from here.
  [[maybe_unused]] const std::size_t start = out.size();
  FieldWriter put{out};
  fields(put, record);
  // Catches a field added, dropped or given another width, but not two fields of equal width in
  // the wrong order. With NDEBUG the check is gone, which is why start and storedSize are marked
  // as possibly unused.
  assert(out.size() - start == storedSize);
  (void)storedSize;
}

// Reads into a scratch record so that a short read leaves `record` as it was.
template <class R, class Fields>
bool readRecord(ByteReader& in, R& record, Fields fields) {
  R scratch{};
  FieldReader get{in};
  fields(get, scratch);
  // One test after all fields is enough, because a reader that has run short stays failed.
  if (!in.ok()) return false;
  // Overwrites the whole record, pointers included, so lists still hanging from it must be freed
  // or held elsewhere before the call.
  record = scratch;
  return true;
}

}  // namespace

// The lambdas are needed because a function template's bare name cannot be passed as a deduced
// argument; each one fixes the field reader or writer and the constness of the record.
#define DORVANE_RECORD_IO(Type, storedSize, fieldsTemplate)                                        \
  void write##Type(ByteWriter& out, const Type& record) {                                          \
    writeRecord(out, record, storedSize, [](FieldWriter& io, const Type& r) { fieldsTemplate(io, r); });   \
  }                                                                                                \
  bool read##Type(ByteReader& in, Type& record) {                                                  \
    return readRecord(in, record, [](FieldReader& io, Type& r) { fieldsTemplate(io, r); });                \
  }

// A new record needs a size constant and two declarations in the header, a field template above
// and a line here. KeisenData uses rectFields directly, as its four 32-bit corners are all of its
// 16 bytes.
DORVANE_RECORD_IO(Fld, kFldStoredSize, fldFields)
DORVANE_RECORD_IO(AreaAttributes, kAreaAttributesStoredSize, areaAttributesFields)
DORVANE_RECORD_IO(Recg, kRecgStoredSize, recgFields)
DORVANE_RECORD_IO(TextLine, kTextLineStoredSize, textLineFields)
DORVANE_RECORD_IO(GetRecgParam, kGetRecgParamStoredSize, getRecgParamFields)
DORVANE_RECORD_IO(NativeKeisenData, kNativeKeisenDataSize, nativeKeisenDataFields)
DORVANE_RECORD_IO(KeisenData, kKeisenDataSize, rectFields)

#undef DORVANE_RECORD_IO

}  // namespace dorvane
