#pragma once
// The records that the layout engine, the recognisers and the main program
// exchange: the field `Fld` with its attribute block `AreaAttributes`, the
// character box `Recg`, the text line `TextLine` and `LayoutFlds`, the five
// field lists of one layout.
//
// In memory these are plain structs with real pointers, zero-initialised by
// their list's create operation (or `T x{}` on the stack). Every record lives
// in a circular, doubly linked list whose head is a sentinel of the same
// kind: `prev` and `next` of an empty list point at the sentinel itself and a
// null list pointer means "no list". The list operations are in
// recg_list.h, text_line_list.h and fld_list.h.
//
// Each record also has a stored form (field files, exchanged blocks) of a
// fixed size with 4-byte pointers, written field by field in little-endian
// order by record_layouts.h. The comments give each field's stored offset.
// Where the line recogniser reads a field under another meaning, the comment
// names that reading too.

#include <cstdint>

// Connected component; defined with the component code.
struct Outline;

// Character-kind data of a field: three pointers. The layout engine resets
// them to its own three tables and the recognition entry replaces them from
// the recognition parameter block (offsets 56, 60 and 64). Line recognition
// reads the three entries as zero-terminated Shift-JIS texts: the ruby
// prefix, the ruby open mark and the ruby close mark.
struct CharKindData {
  const void* entries[3];
};

// Area codes (attribute byte 2).
enum : std::uint8_t {
  kAreaCodeText = 0,
  kAreaCodeTextOnly = 2,
  kAreaCodeSeparator = 252,
  kAreaCodeExcluded = 253,
  kAreaCodePicture = 254,
  kAreaCodeAuto = 255,
};

// Field kinds (attribute byte 18) of every field but separators.
enum : std::uint8_t {
  kFldKindText = 100,
  kFldKindPicture = 101,
  kFldKindTable = 102,
  kFldKindCellText = 103,
  kFldKindSeparator = 105,
};

// Separator fields (lists [2] and [3] of LayoutFlds) keep flag bits in the
// kind byte instead of a kind.
enum : std::uint8_t {
  kSeparatorFromArrays = 0x01,  // made from the separator arrays, or lying over a table
  kSeparatorClass2 = 0x02,
  kSeparatorClass4 = 0x04,      // also every caller separator area
  kSeparatorClass8 = 0x08,      // turned into 0x04 at the end of the layout
  kSeparatorDotted = 0x10,      // dotted separators carry 0x12
  // A drawn line was found along the separator; its thickness is in
  // Fld::lineThickness. Line recognition reads this bit as "double line".
  kSeparatorDrawnLine = 0x20,
};

// Writing direction (attribute byte 17).
enum : std::uint8_t {
  kDirectionHorizontal = 0,
  kDirectionVertical = 1,
  kDirectionDecidedHorizontal = 2,
  kDirectionDecidedVertical = 3,
  kDirectionUndecided = 4,
};

// The 58-byte attribute record of an area. Bytes 0-55 are the attribute block
// that every Fld carries at stored offsets 80-135; bytes 56-57 are the short
// behind it (Fld offset 136). Comments give the byte offset in the record.
struct AreaAttributes {
  std::uint8_t reserved0;           // 0: carried unread
  std::uint8_t pictureSearch;       // 1: 2 = pictures and tables are not looked for (line recognition: keep-all kind)
  std::uint8_t code;                // 2: area code, kAreaCode*
  std::uint8_t european;            // 3: European text, set from the language
  std::uint8_t mixedEuropean;       // 4: 1 = Japanese with European words (ChangeFldForm type 6)
  std::uint8_t mixedRatio;          // 5: mixing degree of such text: 1 mainly Japanese, 2 equal,
                                    //    3 mainly European (ChangeFldForm type 7); line recognition
                                    //    takes it as the grade of its mixed reading
  std::uint8_t ignoreDottedSeparators; // 6: 1 = line recognition puts word spaces into the field even
                                    //    when a dotted separator crosses it (0: such a field gets
                                    //    none; byte 7 chooses which separators count); the layout
                                    //    clears it on the areas of its trials
  std::uint8_t checkSmallText;      // 7: 1 = with bytes 1 and 3 both 0, small text fields are read
                                    //    once after the layout and dropped when they do not read
                                    //    as text
  std::uint8_t preferLearned;       // 8: 1 = boxes read from a learned template with a first
                                    //    distance below 670 keep that reading; the main program
                                    //    sets 1
  std::uint8_t keepPseudoCodes;     // 9: 0 = pseudo codes are turned back into their strings after
                                    //    the context passes
  std::uint8_t languageByRecog;     // 10: 1 = decide the language by recognition; cleared by re-layout
  std::int16_t language;            // 11-12: 0 Japanese, 1 English, 1002-2000 European languages
  std::int16_t qualityMode;         // 13-14: written by line recognition from GetRecgParam::qualityMode;
                                    //        line recognition's name for it: alternate character kind
  std::int16_t zoomLevel;           // 15-16: carried by the layout; 2 in the default attributes;
                                    //        line recognition reads it as the zoom level
  std::uint8_t direction;           // 17: kDirection*
  std::uint8_t kind;                // 18: kFldKind*, or kSeparator* bits on separator fields
  std::uint8_t table;               // 19: 1 = the area is a table
  std::uint8_t findRows;            // 20: 1 = find horizontal separators (rows) from white gaps
  std::uint8_t findColumns;         // 21: 1 = find vertical separators (columns)
  std::uint8_t useAreaRect;         // 22: 1 = the text box of the area is its own rectangle rather
                                    //     than the union of its blocks
  std::uint8_t cellConnection;      // 23: cell-connection switch of tables (the main program's
                                    //     setting holds it inverted); cleared by the table rule of
                                    //     the layout entry
  std::uint8_t oneField;            // 24: 1 = one field for the whole area (single-column switch)
  std::uint8_t hDottedSeparators;   // 25: 1 = horizontal dotted lines found under hDottedLines also
                                    //     become line components that separate blocks; on a table,
                                    //     0 keeps dotted separators from bordering its cells
  std::uint8_t vDottedSeparators;   // 26: the same for vertical dotted lines
  std::uint8_t hDottedLines;        // 27: 1 = look for horizontal dotted separator lines
  std::uint8_t vDottedLines;        // 28: 1 = look for vertical dotted separator lines
  std::uint8_t splitAtIndent;       // 29: split fields at paragraph indents
  std::uint8_t splitAtRole;         // 30: split fields at changes of line role
  std::uint8_t outputSpaces;        // 31: 1 = spaces are output; set for English and European text
                                    //     (ChangeFldForm type 2)
  std::uint8_t removeSmallLines;    // 32: 1 = remove small lines standing before a much taller line (ruby removal)
  std::uint8_t insertRuby;          // 33: 1 = line recognition inserts the ruby into the text, set
                                    //     off by the ruby marks of charKindData
  std::uint8_t removeTouchingRules; // 34: 1 = remove ruled lines touching characters before extraction
  std::uint8_t removeUnderlines;    // 35: 1 = underlines are removed from the characters they touch
                                    //     (caller areas; automatic areas ignore it)
  std::uint8_t reserved36;          // 36: carried unread
  std::uint8_t fixedChars;          // 37: 1 = fixed-character area, the caller's boxes are used
  std::int16_t textColumns;         // 38-39: column count of the text: 0 automatic, 1 one band
                                    //        (single column), else the number of columns
  std::int16_t tableColumns;        // 40-41: column count of tables, as textColumns; 1 also makes an
                                    //        automatic area a table
  std::uint8_t reserved42;          // 42: carried unread
  std::uint8_t reserved43;          // 43: carried unread
  const CharKindData* charKindData; // 44-47: set by the engine
  std::uint8_t recogLevel;          // 48: recognition level (ChangeFldForm type 4), at most 1 for English;
                                    //     line recognition reads it as the line-feed mode (0, 1, 2)
  std::uint8_t reserved49;          // 49: carried unread
  std::uint16_t charKindMask;       // 50-51
  std::uint16_t charKindMask2;      // 52-53: the alternate character kind
  std::uint8_t callerTable;         // 54: copied to `table` by the layout entry
  std::uint8_t callerFindRows;      // 55: copied to `findRows`
  std::int16_t callerFindColumns;   // 56-57: its low byte is copied to `findColumns`

  friend bool operator==(const AreaAttributes&, const AreaAttributes&) = default;
};

// Candidate slots of a character box.
inline constexpr int kRecgCandidates = 10;

enum : std::uint16_t {
  kRecgNoCode = 0x8140,      // no candidate (also the full-width space)
  kRecgNoDistance = 0x7FFF,  // no distance
};
inline constexpr std::uint8_t kRecgRejected = 0x80;  // confidence byte of a rejected candidate

// Segmentation kinds (Recg::segKind) that decide how `alternatives` is linked.
enum : std::int16_t {
  kSegMergeAlternative = -2,
  kSegPlain = -1,    // alternatives: chain through `alternatives`, ends at null or the sentinel
  kSegRing = 60,     // alternatives: ring through `next` that ends at the box itself
  kSegChain = 150,   // alternatives: chain as for kSegPlain
};

// One character box, 118 bytes stored.
struct Recg {
  Recg* prev;                                // 0
  std::int32_t x1, y1, x2, y2;               // 4, 8, 12, 16: inclusive
  std::uint16_t codes[kRecgCandidates];      // 20: Shift-JIS, best first; kRecgNoCode = none
  std::uint16_t distances[kRecgCandidates];  // 40: smaller is better; kRecgNoDistance = none
  std::uint8_t flags[kRecgCandidates];       // 60: per candidate; line recognition: 1 = pseudo code
  std::int16_t candidateCount;               // 70
  std::int16_t segKind;                      // 72: kSeg*; -1 on the sentinel
  std::int16_t attribute;                    // 74: 0 when created, carried; line recognition: the
                                             //     component's mark, value 2 marks an inserted space
  std::uint16_t learned;                     // 76: learned-pattern flag
  std::int16_t workMark;                     // 78: work mark of line recognition (English-read word)
  std::uint8_t confidence[kRecgCandidates];  // 80: kRecgRejected marks a rejected candidate
  std::uint8_t work[17];                     // 90-106: work values of recognition
  std::uint8_t fontClass;                    // 107
  std::uint8_t fontValueB;                   // 108
  std::uint8_t fontValueA;                   // 109
  Recg* alternatives;                        // 110: segmentation variants, see kSeg*
  Recg* next;                                // 114
};

// Line roles (TextLine::lineRole), set by the layout.
enum : std::uint8_t {
  kLineRoleTall = 0,
  kLineRoleOrdinary = 1,
  kLineRoleSmall = 2,  // small line just before a much taller one (line recognition: ruby line)
};

// One text line of a field, 50 bytes stored.
struct TextLine {
  TextLine* prev;                // 0
  std::int32_t x1, y1, x2, y2;   // 4, 8, 12, 16: inclusive
  Recg* recg;                    // 20: the boxes cut by the layout, with their alternatives
  Recg* chosen;                  // 24: the boxes line recognition chose
  std::uint8_t lineFeed;         // 28: first status byte; 1 = a line feed follows
  std::uint8_t lineRole;         // 29: kLineRole*
  // 30-45: line values set by line recognition.
  std::int16_t language;
  std::int16_t stdWidth;
  std::int16_t stdHeight;
  std::int16_t kanjiSized;
  std::int16_t stdGap;
  std::int16_t stdPitch;
  std::int16_t goodDistance;
  std::int16_t lineMeanDistance;
  TextLine* next;                // 46
};

// One layout field, 158 bytes stored.
struct Fld {
  Fld* prev;                          // 0
  std::int32_t x1, y1, x2, y2;        // 4, 8, 12, 16: inclusive, page pixels
  std::int32_t fieldNo;               // 20: 1, 2, 3 ... in list order; a table cell's row from 1
  std::int32_t column;                // 24: -1 for ordinary fields; a table cell's column from 1
  std::int32_t cellX;                 // 28: table cell: grid cell x
  std::int32_t cellY;                 // 32: grid cell y
  std::int32_t cellWidth;             // 36
  std::int32_t cellHeight;            // 40
  std::int16_t hAlign;                // 44: cell text 0 left, 1 centre, 2 right
  std::int16_t vAlign;                // 46: cell text 0 top, 1 middle, 2 bottom
  std::int16_t mergeGroup;            // 48: cells with the same nonzero number form one cell
  std::int16_t border[4];             // 50-56: border flags of the top, right, bottom, left side
  std::int16_t lineThickness;         // 58: separator field: thickness of its line
  std::int16_t borderThickness[4];    // 60-66: ruled-line thickness of the top, right, bottom, left side
  std::int16_t charWidth;             // 68
  std::int16_t charHeight;            // 70
  std::int16_t charGap;               // 72
  std::int16_t refHeight;             // 74: line height (column width in vertical writing)
  std::int16_t noiseScore;            // 76: set by line recognition for small text fields
                                      //     (line recognition's name: mean distance)
  std::int16_t laidOut;               // 78: nonzero = needs no layout run; work mark of the reading
                                      //     order (line recognition: orientation word, separators
                                      //     1 horizontal, 2 vertical)
  AreaAttributes attr;                // 80-137: attribute block and the short behind it
  Recg* recg;                         // 138: character boxes (in a caller's area: fixed boxes)
  TextLine* lines;                    // 142
  Fld* cells;                         // 146: a table's cells, Flds of kind 103
  Fld* children;                      // 150: sub-areas of the field
  Fld* next;                          // 154
};

// The five field lists of one layout.
enum : int {
  kLayoutAreas = 0,       // areas to lay out
  kLayoutFields = 1,      // result fields: text, picture and table
  kLayoutHSeparators = 2, // horizontal separator fields
  kLayoutVSeparators = 3, // vertical separator fields
  kLayoutExtra = 4,       // filled by the per-area layout: areas where a ruled line
                          // touching characters was removed
  kLayoutLists = 5,
};

struct LayoutFlds {
  Fld* list[kLayoutLists];
};

// Results of the record operations that allocate.
enum : int {
  kRecordOk = 1,
  kRecordNoMemory = -111,
  kRecordBadArgument = -150,
};
