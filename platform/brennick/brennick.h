#pragma once
// The common recogniser library: shared recognition state, per-code tables,
// character-kind filter, candidate edits, size tests and image measures that
// the layout engine and the Japanese recogniser share.
//
// Every function here is a by-name C export. Character codes are 16-bit
// Shift-JIS values with the lead byte high; codes below 0x8000 (and above 0)
// are pseudo codes that stand for strings of codes. Statuses are the
// recogniser's: 1 success, negative failure.
//
// All state is process-wide and not thread-safe, like the recognisers that
// use it: one page, field and box at a time.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/base/rect.h"
#include "platform/brennick/feature_version.h"
#include "platform/imageio/cpict_info.h"

// The engine's character box, text line and field (engine/records/records.h).
struct Recg;
struct TextLine;
struct Fld;

// Statuses shared with the recogniser.
enum : std::int16_t {
  kBrennickOk = 1,
  kBrennickFailed = 0,
  kBrennickBadArgument = -3,
  kBrennickKindFileForeignCode = -4,  // not produced: see setRecogCharKind
  kBrennickKindFileSyntax = -5,       // a flag of a kind file is neither 0 nor 1
  kBrennickNoMemory = -110,
  kBrennickCannotOpen = -121,         // a file is missing or cannot be read
  kBrennickMalformed = -123,          // a file is short or malformed
  kBrennickKindFileBroken = -128,     // a kind file has the wrong size
  kBrennickNoPseudoCode = -600,       // a string of codes cannot have a pseudo code
};

// The shared recognition state. The recogniser's line driver writes the
// field and line figures into it, the line statistics add their results,
// and the context corrections read them. The byte offsets of the original
// 32-bit layout name the fields; this is the native record of this build
// and is never stored.
struct RcgCommon {
  std::int32_t reserved0 = 0;             // 0: not used
  std::int16_t direction = 0;             // 4: 0 horizontal, 1 vertical
  std::uint16_t kindRestriction = 0;      // 6: the field's first kind mask; non-zero = restricted
  float fieldCharWidth = 0;               // 8: the field's character model, as given
  float fieldCharHeight = 0;              // 12
  float fieldRefHeight = 0;               // 16
  float stdWidth = 0;                     // 20: the line's standard width
  float stdHeight = 0;                    // 24: the line's standard height
  float stdGap = 0;                       // 28
  float stdPitch = 0;                     // 32
  float meanWidth = 0;                    // 36: trimmed mean box width of the line
  float meanHeight = 0;                   // 40
  std::uint32_t reserved44 = 0;           // 44: cleared per line
  float centreSlope = 0;                  // 48: fitted centre line
  float centreOffset = 0;                 // 52
  float fitResidual = 0;                  // 56
  std::int16_t fitCount = 0;              // 60: points of the fit, -1 below 3
  char* greenLinkPath = nullptr;          // 64: the recogniser's path buffers (it owns them)
  char* userTemplatePath = nullptr;       // 68
  char* userIndexPath = nullptr;          // 72
  std::int16_t latinCount = 0;            // 80: full-width Latin letters and digits
  std::int16_t capitalHeight = 0;         // 82
  std::int16_t smallLetterHeight = 0;     // 84
  std::int16_t kanaHeight = 0;            // 86
  std::int16_t kanaWidth = 0;             // 88
  std::int16_t japaneseCount = 0;         // 90
};

// Bits of the character attribute table (one 32-bit word per code).
enum : std::uint32_t {
  kAttrSmallMark = 0x04,        // punctuation or mark that is always small (、。・ quotes ...)
  kAttrBarRuleExempt = 0x10,    // tall thin glyph that is not a bar (brackets, ！, ｌ ...)
  kAttrKatakanaContext = 0x200, // katakana or a look-alike judged by the katakana word check
};

// Bits of a character-kind mask: the kinds a field may be recognised as.
enum : std::uint16_t {
  kKindHiragana = 1,
  kKindKatakana = 2,
  kKindKanji = 4,
  kKindDigit = 8,
  kKindLetter = 16,
  kKindSymbol = 32,
  kKindAll = 63,
  kKindTable = 128,  // use the character-kind table whose index is the second mask
};

// Codes of a character-kind table file: one flag per code from 0x8141 to
// 0xEAA5; the flag of 0x8140 is never stored.
inline constexpr std::uint16_t kKindTableFirstCode = 0x8140;
inline constexpr std::uint16_t kKindTableLastCode = 0xEAA5;
inline constexpr std::int32_t kKindTableFlagCount = kKindTableLastCode - kKindTableFirstCode + 1;  // 26982

// Sides for isHorizontalRadical.
enum : std::int16_t {
  kRadicalLeft = 76,   // 'L'
  kRadicalRight = 82,  // 'R'
};

// ---------------------------------------------------------------------------
// Shared state

// The shared recognition state.
QUVEL_C_EXPORT RcgCommon rcg__;

// Loads the common data: the pseudo-code table `transTblPath` (format in
// pseudo_table.h; new pseudo codes are saved back to it, so it must lie in
// a writable folder for learning). templates/fineClasses are the recogniser's loaded
// dictionary arrays, borrowed until freeCommonData. Returns 1 ready;
// -121 the table cannot be read; -123 it is malformed; -110 out of memory;
// 0 bad arguments. After a failure the data reports 2 until freed.
QUVEL_C_EXPORT std::int16_t initCommonData(const char* transTblPath, const void* templates, std::int32_t templateCount,
                                          const void* fineClasses, std::int32_t classCount, std::int16_t mode);
// 0 nothing loaded, 1 ready, 2 a failed load that must be freed first.
QUVEL_C_EXPORT std::int16_t getCommonDataReady();
// Frees the common data; the per-code tables stay.
QUVEL_C_EXPORT void freeCommonData();

// The per-code tables, 65536 entries each, indexed by code. They live as long
// as the library; the recogniser's dictionary loader fills the rate tables.
QUVEL_C_EXPORT std::uint32_t* getCharAttrFlagTable();
QUVEL_C_EXPORT std::uint8_t* getCharWRateTable();
QUVEL_C_EXPORT std::uint8_t* getCharHRateTable();
// The current character-kind map (non-zero = the code may be a candidate).
QUVEL_C_EXPORT std::uint8_t* getRcgAttrtbl();
// The variable that holds the current map; a caller may point it at its own
// map for a while and must point it back.
QUVEL_C_EXPORT std::uint8_t** getRcgAttrTblList();

// Builds this library's kind map from a kind mask and, with kKindTable, the
// index of a character-kind table (positive: a user table, negative: a system
// table), and makes it current. Returns 1; -121 the table file cannot be
// read; -128 it has the wrong size; -5 a flag is neither 0 nor 1.
QUVEL_C_EXPORT std::int16_t setRecogCharKind(std::uint16_t mask, std::uint16_t tableIndex);
// Base names of the user and system character-kind tables ("<folder>/Charkind");
// user table n is "<base>00012", system table n is "<base>@00012".
// Returns 1, or 0 for a null name.
QUVEL_C_EXPORT std::int16_t SetCharspecFilename(const char* baseName);
QUVEL_C_EXPORT std::int16_t SetSysCharspecFilename(const char* baseName);
// A user table changed on disk: forget it, and rebuild the current map when
// it came from that table. Returns 1, or the status of the rebuild.
QUVEL_C_EXPORT std::int16_t UpdateCharSpecTable(std::int16_t tableIndex);
// Fills `length` flags for the codes from 0x8140 on with the default
// recognition targets: 1 for every JIS X 0208 character, 0 elsewhere and for
// the ideographic space. Returns 1, or 0 for a null buffer or length < 1.
QUVEL_C_EXPORT std::int16_t GetDefaultRcgCharSpec(std::uint8_t* flags, std::int32_t length);

// ---------------------------------------------------------------------------
// Utilities

// Size of a file of fixed-size records. Returns 1; -121 the file cannot be
// opened or sized; -123 its size is not a whole number of records or does not
// fit 32 bits; 0 bad arguments (the outputs are then 0).
QUVEL_C_EXPORT std::int16_t GetFileSizeAndRecordNum(const char* path, std::int32_t recordSize, std::int32_t* bytes,
                                                   std::int32_t* count);
// Stable sort of `count` records of `size` bytes. `compare` answers 1 when the
// first record is greater, -1 otherwise (it need not answer 0).
QUVEL_C_EXPORT void qSort(void* base, std::int32_t count, std::int32_t size,
                          int (*compare)(const void*, const void*));
// Sum of the products of n byte pairs (saturates at INT32_MAX).
QUVEL_C_EXPORT std::int32_t innerproductC(std::int32_t n, const std::uint8_t* a, const std::uint8_t* b);

// ---------------------------------------------------------------------------
// Pseudo codes: codes 0x0001..0x7FFF that stand for strings of up to 10
// character codes (patterns learned as one box), kept in the table that
// initCommonData loaded.

// The pseudo code of the string in `codes`: up to 10 codes, ended early by a
// 0. A string the table holds keeps its code; a new one gets the lowest free
// code, and the table file is rewritten (replaced whole) before the code is
// given out. `maxLength` is the longest string that may have a pseudo code
// (the recogniser passes 5; values outside 1..10 count as 10). Returns
// 0xFFFF when there is none: common data not ready, no code, a longer
// string, a code below 0x8140, a full table, or a table file that
// cannot be written.
QUVEL_C_EXPORT std::uint16_t getPseudoCode(const std::uint16_t* codes, std::int16_t maxLength);
// Writes the string of a pseudo code into `buffer` (at least 100 bytes) as
// zero-terminated Shift-JIS bytes, lead bytes first. Returns the number of
// bytes before the terminator; 0 for a code the table does not hold (the
// buffer then holds an empty string) or a null buffer.
QUVEL_C_EXPORT std::int16_t getCodeStringFromPseudoCode(std::uint16_t code, char* buffer);
// Turns every box of a chosen list whose first candidate is a pseudo code
// back into one box per code of its string, from `firstBox` (null: the
// first box) to the end of the list `listHead`. The box is cut into equal
// parts along the writing direction (vertical when the field's direction
// says so; without a field, rcg__.direction), each part fitted to its ink
// in `image` when one is given; the first part stays the original box, the
// others are new boxes linked after it. Each part has one candidate, its
// code, with the distance and confidence of the box's first candidate.
// Boxes whose pseudo code the table does not hold stay as they are.
// `line` is not read. Returns 1; 0 for a null list; -110 out of memory (the
// box being turned stays whole, boxes before it are done).
QUVEL_C_EXPORT std::int16_t inverseTransPseudoCodeLine(const CPICT_INFO* image, const Fld* field, TextLine* line,
                                                      Recg* listHead, Recg* firstBox);

// The learning exchange file (format in learn_exchange.h): the user learning
// dictionary's template file and index file packed with the strings of its
// pseudo codes.
//
// Packs the two user files into `exchangePath` (replaced whole). A template
// whose pseudo code the loaded table does not know is packed as deleted.
// `maxLength` is not used. Returns 1; -121 a user file cannot be read or
// the exchange file cannot be written; -123 a user file is damaged (not a
// whole number of records, too large, a link to no template); -110 out of
// memory; 0 a null path.
QUVEL_C_EXPORT std::int16_t exportUserLearnDic(const char* templatePath, const char* indexPath,
                                              const char* exchangePath, std::int16_t maxLength);
// Writes the two user files from `exchangePath`, both replaced whole and
// only when everything succeeded. Pseudo codes take the numbers of the
// loaded table (getPseudoCode with `maxLength`), which gains the strings it
// lacks. Returns 1; -121 the exchange file cannot be read or a user file
// cannot be written; -123 the exchange file is malformed or made by another
// feature version; -600 a string gets no pseudo code (also when no common
// data is loaded); -110 out of memory; 0 a null path.
QUVEL_C_EXPORT std::int16_t importUserLearnDic(const char* templatePath, const char* indexPath,
                                              const char* exchangePath, std::int16_t maxLength);

// ---------------------------------------------------------------------------
// Candidates of character boxes

// Makes `code` the box's first candidate. A code already among the
// candidates moves to the front with its distance; a new code is put in front
// with the old first distance (0 on a box without candidates), and on a full
// box the last candidate falls off. Returns 0 done; 1 (kCodeRefused) when the
// current kind map refuses the code, the box unchanged; -3 bad arguments.
QUVEL_C_EXPORT std::int16_t setcode2cand(Recg* box, std::uint16_t code);
inline constexpr std::int16_t kCodeRefused = 1;
// 1 when `code` is one of the first `count` codes, else 0.
QUVEL_C_EXPORT std::int16_t samecode(const std::uint16_t* codes, std::int32_t count, std::uint16_t code);
// Makes the box read as a space: the single candidate 0x8140 at distance 0.
// Returns 1, 0 for a null box.
QUVEL_C_EXPORT std::int16_t setSpaceToRECG(Recg* box);
// The first code of the box before (after) `box` in the line's reading
// order, or 0 at either end of the list. A merge alternative of the box list
// has the neighbours of the boxes it covers. Works on the box list and on
// the chosen list of `line`.
QUVEL_C_EXPORT std::uint16_t rrpPrevcode(const TextLine* line, const Recg* box);
QUVEL_C_EXPORT std::uint16_t rrpNextcode(const TextLine* line, const Recg* box);
// Ends the chosen list's sharing of the box list's alternatives: a chosen box
// whose alternatives pointer is also held by a box of the box list (the ring
// of parts of a joined box) lets go of it, so that each ring has one owner
// when the lists are freed. Call it when the recogniser is done with the
// line. Returns 1, 0 for a null line.
QUVEL_C_EXPORT std::int16_t rrpDpclr(TextLine* line);

// ---------------------------------------------------------------------------
// Sizes

// The full-size width (height) that a box of `code` measuring `width`
// (`height`) pixels implies: width x 100 / the code's width rate. In vertical
// lines (rcg__.direction 1) codes whose glyph turns use their vertical form.
QUVEL_C_EXPORT std::int32_t getStdWidth(std::uint16_t code, std::int32_t width);
QUVEL_C_EXPORT std::int32_t getStdHeight(std::uint16_t code, std::int32_t height);
// 1 when a box of this code tells the line's character size, else 0.
QUVEL_C_EXPORT std::int16_t isStableSizeChar(std::uint16_t code);
// 1 when the code can be the left (76) or right (82) part of a character
// split side by side, else 0.
QUVEL_C_EXPORT std::int16_t isHorizontalRadical(std::uint16_t code, std::int16_t side);
// Whether a box is of plausible character size for its line: the full size
// its first code implies (getStdWidth / getStdHeight) lies within `percent`
// of the line's stdWidth (chkCharHSize, horizontal lines), of both stdWidth
// and stdHeight (chkCharSize, horizontal lines) or of stdHeight
// (chkCharVSize, vertical lines, upright forms). A line without standard
// sizes rejects nothing. 1 yes, 0 no or bad arguments.
QUVEL_C_EXPORT std::int16_t chkCharHSize(const Recg* box, const TextLine* line, std::int16_t percent);
QUVEL_C_EXPORT std::int16_t chkCharSize(const Recg* box, const TextLine* line, std::int16_t percent);
QUVEL_C_EXPORT std::int16_t chkCharVSize(const Recg* box, const TextLine* line, std::int16_t percent);

// ---------------------------------------------------------------------------
// Image measures on 1-bit pictures (bit 7 leftmost, set = black). Only the
// pixel pointer, bytes per row and height of a picture are read: its width is
// bytes per row x 8. Rectangles are inclusive and clipped to the picture.

// Ink percentage (0..100) of the w x h rectangle at (x, y); 0 when empty.
QUVEL_C_EXPORT double existanceCheck(const CPICT_INFO* image, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h);
// 1 when the ink inside the rectangle encloses white pixels, else 0.
QUVEL_C_EXPORT std::int16_t hasHole(const std::uint8_t* pixels, std::int32_t bytesPerRow, std::int32_t height,
                                    std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Ink of the upper and the lower half of the rectangle (the middle row of an
// odd height belongs to neither). Returns 1, 0 for bad arguments.
QUVEL_C_EXPORT std::int16_t verticalHalfWeight(const CPICT_INFO* image, const quvel::Rect* rect,
                                               std::int32_t weights[2]);
// Ink per column (vprj) or per row (hprj) of the rectangle into counts[x - x1]
// (counts[y - y1]); the caller's array has one cell per column (row). Returns
// 1, 0 for bad arguments.
QUVEL_C_EXPORT std::int16_t vprj(const quvel::Rect* rect, std::int32_t* counts, const CPICT_INFO* image);
QUVEL_C_EXPORT std::int16_t hprj(const quvel::Rect* rect, std::int32_t* counts, const CPICT_INFO* image);
// Shrinks the box's rectangle to the ink inside it (clipped to the picture).
// A box without ink keeps its rectangle. Returns 1, 0 for bad arguments.
QUVEL_C_EXPORT std::int16_t fitOutline(const CPICT_INFO* image, Recg* box);

// ---------------------------------------------------------------------------
// Features of character boxes
//
// The recognition dictionaries are trained on the output of these functions
// and carry no version of their own: any change to a byte they produce must
// come with a new quvel::brennick::kFeatureVersion (feature_version.h).
// Unlike the rest of the library they keep no state and may run on several
// threads at once; mdlV2, ver2Feat, peripheralFeat and shapeCalc allocate
// nothing (zoomRect makes a new picture by nature).

// quvel::brennick::kFeatureVersion of the library actually loaded.
QUVEL_C_EXPORT std::uint32_t getFeatureVersion();

// Sizes of the fine feature: the work plane of mdlV2 (u32 entries) and the
// bytes of ver2Feat and peripheralFeat.
inline constexpr std::int32_t kFeaturePlaneEntries = 4096;
inline constexpr std::int32_t kFineGradientBytes = 392;
inline constexpr std::int32_t kFinePeripheralBytes = 64;
inline constexpr std::int32_t kFineFeatureBytes = kFineGradientBytes + kFinePeripheralBytes;
// Largest box side the features accept.
inline constexpr std::int32_t kMaxFeatureBoxSide = 16384;

// Enlarges the inclusive rectangle (x1, y1)-(x2, y2) of a 1-bit picture
// into `zoomed`, a new 1-bit picture that the caller owns and releases with
// ClearCPictInfo. The box keeps its proportions: both sides are scaled by the
// smaller of scaleX and scaleY (the recogniser asks 48 / box width and
// 48 / box height, so the longer side becomes about 48 pixels and the fine
// feature still sees the box's aspect). The zoom level chooses the
// enlargement: 0 repeats pixels; 1 interpolates the ink bilinearly and 2
// bicubically, black where the interpolated grey level (0 black, 255 white)
// is below `threshold` (the recogniser passes 144, which keeps strokes a
// little bolder than half coverage would). Levels above 2 count as 2. Only
// the pixels, bytes per row and height of `source` are read (its width is
// bytes per row x 8); the rectangle is clipped to it. `zoomed` must be empty
// and stays empty on failure. Returns 1; -3 bad arguments, a rectangle
// outside the picture or a result too large; -110 out of memory.
QUVEL_C_EXPORT std::int16_t zoomRect(const CPICT_INFO* source, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, CPICT_INFO* zoomed, double scaleX, double scaleY,
                                     std::int16_t zoomLevel, std::int16_t threshold);
// The bounding rectangle of the black pixels of a 1-bit picture (within its
// width when set, else bytes per row x 8): top-left x, y and size. Returns 1;
// 0 when the picture holds no black pixel or an argument is null (the
// outputs are then 0).
QUVEL_C_EXPORT std::int16_t rectangle(const CPICT_INFO* image, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                      std::int32_t* height);

// Normalises a character box into the work plane of the fine feature
// (normalise.cpp tells the method). The box is `width` x `height` pixels of a
// 1-bit picture whose top-left pixel is bit `bitOffset` (0 = the byte's
// leftmost) of the byte at `topLeft`, rows `bytesPerRow` apart. `plane` has
// kFeaturePlaneEntries entries. The geometry arguments must be those of the
// recogniser: frame 60 x 60, margins 6 and 6, normalised size 48 x 48;
// `lineDensityShare` (the recogniser passes 21) is the percentage of
// nonlinear line-density normalisation blended into the linear one.
// Returns 1; 0 for bad arguments, the plane then all 0. A box without ink
// gives an all-0 plane.
QUVEL_C_EXPORT std::int16_t mdlV2(const std::uint8_t* topLeft, std::int32_t bytesPerRow, std::int32_t bitOffset,
                                  std::int32_t reserved, std::int32_t width, std::int32_t height,
                                  std::uint32_t* plane, std::int32_t frameWidth, std::int32_t frameHeight,
                                  std::int32_t marginX, std::int32_t marginY, std::int32_t normWidth,
                                  std::int32_t normHeight, std::int32_t lineDensityShare);
// The 392-byte gradient direction feature of a plane made by mdlV2
// (gradient_feature.cpp tells the method). `size` must be 48; `gain` (the
// recogniser passes 127) scales the bytes. Returns 1; 0 for bad arguments,
// the bytes then 0.
QUVEL_C_EXPORT std::int16_t ver2Feat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature,
                                     std::int32_t gain);
// The 64-byte peripheral feature of a plane made by mdlV2
// (peripheral_feature.cpp). `size` must be 48. Returns 1; 0 for bad
// arguments, the bytes then 0.
QUVEL_C_EXPORT std::int16_t peripheralFeat(const std::uint32_t* plane, std::int32_t size, std::uint8_t* feature);

// Shape classes of a box: bits of an 8-bit mask. shapeCalc gives the four
// low bits; templates and fine classes carry the union of the classes of
// their samples and may add the direction marks, which shapeCalc never sets.
enum : std::uint8_t {
  kShapeSquare = 0x01,          // full size, about as wide as tall
  kShapeWide = 0x02,            // full size, clearly wider than tall (ー 一 ～)
  kShapeTall = 0x04,            // full size, clearly taller than wide (｜ １ ！)
  kShapeSmall = 0x08,           // small against the line's standard size (、 。 ・ small kana)
  kShapeAll = 0x0F,
  kShapeVerticalOnly = 0x40,    // the template is a vertical-writing form
  kShapeHorizontalOnly = 0x80,  // the template is a horizontal-writing form
};
// The shape classes of a `width` x `height` box in `line`, measured against
// the line's standard character width and height. Near a class boundary
// both classes are set, so that a box is compared with the templates of
// either side. Without a line, or with a line that has no standard size,
// the box also counts as small. 0 for a box without width or height.
QUVEL_C_EXPORT std::uint8_t shapeCalc(const TextLine* line, std::int32_t width, std::int32_t height);
