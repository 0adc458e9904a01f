#pragma once
// libkestrun, the Japanese character recogniser: its by-name exports.
//
// All state is process-wide: one dictionary set, one set of recognition
// settings, one learning state. Every export runs on the caller's thread and
// callers serialise all calls. Statuses are signed 16-bit (RcgStatus).
//
// Paths are UTF-8 file system paths. They are copied; their length is not
// limited.
//
// `setRecogCharKind` is exported by this library through its dependency on
// the common recogniser library (libbrennick), whose function it is: binding
// it by name on this library finds that function.

#include <cstdint>

#include "platform/base/export.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::kestrun {
struct BoxWorkRecord;  // recog_jpn/feature_tables.h
}

// Statuses of the recogniser's exports.
enum RcgStatus : std::int16_t {
  kRcgOk = 1,
  kRcgNothing = 0,             // nothing done, or not found
  kRcgBadValue = -1,           // an invalid setting value
  kRcgNotFound = -2,           // no ink in the box, or no such learned template
  kRcgUnusable = -3,           // unusable field; engine mode without its grey image
  kRcgBlankBox = -10,          // the box is blank (it becomes a space)
  kRcgNoMemoryLoading = -110,  // memory exhausted while loading or preparing
  kRcgNoMemoryReading = -111,  // memory exhausted while reading the fine or context dictionary
  kRcgSystemAfterUser = -120,  // a system-application learning dictionary after the user one
  kRcgCannotOpen = -121,       // a file cannot be opened or read
  kRcgBadFile = -123,          // a file is short, or carries an invalid entry or count
  kRcgFineCorrupt = -128,      // the fine dictionary's dimensions are out of range
  kRcgNoPseudoCode = -600,     // no pseudo code for a multi-code learned pattern
};

// Engine modes (SetRcgEngin).
enum : std::uint32_t {
  kEngineCoarse = 1,              // coarse search only
  kEngineCoarseFine = 2,          // fine classification when the coarse result is ambiguous
  kEngineSecondOpinion = 3,       // as 2, with the classifier library as second opinion
  kEngineMultiValuedAll = 10,     // coarse and fine always, then the multi-valued classifier
  kEngineMultiValuedSecond = 11,  // as 2, with the multi-valued classifier as second opinion
};

// ---------------------------------------------------------------------------
// Settings

// Stores the engine mode. Returns 0.
QUVEL_C_EXPORT std::int16_t SetRcgEngin(std::uint32_t mode);
// The engine mode: 0 until set, then the last mode stored (by SetRcgEngin or
// by a successful openRecogDic).
QUVEL_C_EXPORT std::uint32_t GetRcgEngin(void);
// 1 when engine mode `mode` can run in this installation, else 0: modes 10
// and 11 need the multi-valued classifier, which is not available here.
QUVEL_C_EXPORT std::int16_t isRcgEnginAvailable(std::uint32_t mode);
// Stores the mixed Japanese and English grade (initially 2) and returns it.
QUVEL_C_EXPORT std::uint16_t setMixedGrade(std::uint16_t grade);
// Stores the zoom level of small boxes, the smaller of `level` and 2
// (initially 0). Returns 1.
QUVEL_C_EXPORT std::int16_t setRecogCharZoom(std::uint16_t level);
// Stores the half-width character mode 0..2 (initially 0) and returns 0; a
// larger value returns -1 and changes nothing.
QUVEL_C_EXPORT std::int16_t SetHalfCharMode(std::uint32_t mode);

// Tells the recogniser whether the pages that follow are light print, whose
// strokes a light threshold broke (nonzero) or not (0, initially): a full
// stop of such print may leave no ink at all, and the line-end rules then
// put one back where the line's words and its place in the field say one
// stood. The caller measures the page and sets this before reading it.
// Returns 1.
QUVEL_C_EXPORT std::int16_t setRecogLightPrint(std::uint16_t on);

// Tells the recogniser whether the page that follows came with its rows in
// identical pairs (received at half the vertical resolution, as a
// standard-mode fax, and stretched back: nonzero) or not (0, initially):
// the thin ring of a full stop may then keep no more than two specks side
// by side on its lowest rows, which the mark rules join into the stop. The
// page set-up sets this for each page it prepares. Returns 1.
QUVEL_C_EXPORT std::int16_t setRecogDoubledRows(std::uint16_t on);

// Whether the page being read came with its rows in pairs
// (setRecogDoubledRows): 1 or 0. The text corrector asks it of the page it
// corrects.
QUVEL_C_EXPORT std::uint16_t getRecogDoubledRows(void);

// Whether the page being read is light print (setRecogLightPrint): 1 or 0.
// The text corrector asks it of the page it corrects.
QUVEL_C_EXPORT std::uint16_t getRecogLightPrint(void);

// ---------------------------------------------------------------------------
// The dictionary set

// Opens the whole dictionary set. The folder of `redPath` is the dictionary
// folder; beside the recogniser's files it holds "KwCharTbl.dat", the
// classifier library's dictionaries, the "MV_DIC/" folder and the version
// file "dict.version", which must name the feature version of this build.
// An open set is closed first.
//   redPath ... greenLinkPath  the nine cluster-tree, template, fine and
//                              context dictionary files
//   sysTemplatePaths, sysIndexPaths, sysCount
//                              system-application learning dictionaries
//                              (template and index file of each; count may be 0)
//   userTemplatePath, userIndexPath
//                              the user learning dictionary (may not exist yet)
//   transTblPath               the pseudo-code table of the common library
//   unused                     accepted and ignored
//   engineMode                 stored with SetRcgEngin when everything is loaded
// Returns 1; -110 or -111 out of memory; -121 a file cannot be opened (also
// a missing version file); -123 a file is short, malformed, lies about a
// count or an index, or was built for another feature version; -128 the fine
// dictionary's dimensions are out of range; or the failure of the common
// library, the classifier library or the learning attach. On failure
// nothing stays open and getRecogDicMessage() says why.
QUVEL_C_EXPORT std::int16_t openRecogDic(const char* redPath, const char* yellowPath, const char* greenPath,
                                         const char* templatePath, const char* finePath, const char* contextPath,
                                         const char* redLinkPath, const char* yellowLinkPath, const char* greenLinkPath,
                                         const char* const* sysTemplatePaths, const char* const* sysIndexPaths,
                                         std::int16_t sysCount, const char* userTemplatePath, const char* userIndexPath,
                                         const char* transTblPath, std::uint32_t unused, std::int16_t engineMode);

// Prepares the feature work tables and candidate lists and loads the system
// templates and the fine dictionary (a step of openRecogDic). Tables of an
// earlier call are replaced. Returns 1, -110, -111, -121, -123 or -128; on
// failure the tables of this call are released.
QUVEL_C_EXPORT std::int16_t RecogDataInitialize(const char* templatePath, const char* finePath);

// (Re)builds the green link table from the green link file of the open set,
// attaches the system-application learning dictionaries in order and then
// the user one, sorts the combined links by parent and indexes them.
// Learning dictionaries attached before are detached first. Returns 1 or
// the failure of a file or of the learning attach; on failure no learning
// dictionary and no green link stays attached.
QUVEL_C_EXPORT std::int16_t attachRecogDic(const char* const* sysTemplatePaths, const char* const* sysIndexPaths,
                                           std::int16_t sysCount, const char* userTemplatePath,
                                           const char* userIndexPath);

// Frees every table of the set and of the learning dictionaries, closes the
// classifier library's and the multi-valued classifier's dictionaries and
// returns 1. Safe on a closed or partly open set.
QUVEL_C_EXPORT std::int16_t closeRecogDic(void);

// Appends one learning dictionary to the green links: kind 'S' (a
// system-application dictionary) or 'U' (the user dictionary) in the low
// byte. A template file that does not exist is skipped (result 1). Returns 1;
// -1 another kind; -120 an 'S' dictionary after the user one; -121 the index
// file cannot be opened; -123 a file is short or names a centroid or
// template it does not have, or a link lacks the learned mark; -110 out of
// memory. A failure leaves the attached dictionaries as they
// were. The links are not sorted here (attachRecogDic does that).
QUVEL_C_EXPORT std::int16_t attachRecogLearnDic(const char* indexPath, const char* templatePath, std::int32_t kind);
// Frees every learning table and the combined green link table; returns 1.
QUVEL_C_EXPORT std::int16_t detachRecogLearnDic(void);

// Learns the character in the rectangle rect = {x1, y1, x2, y2} (inclusive)
// of the 1-bit `picture` (only its pixels, bytes per row and height are
// read) as `codes`: codeCount codes (at most 10 are used; a negative count
// counts as 0), one code or a string that gets a pseudo code. The template
// joins the user learning dictionary, in a deleted template's slot when
// there is one, and is hung under its nearest green clusters, so the next
// recognition meets it; its code becomes allowed in the current kind map.
// `learnedIndex` receives its index in the user dictionary. The user files
// are replaced whole, never left half written; a failure changes nothing
// (the set stays open). Returns 1; -2 no ink in the box; -3 no open set or
// a null argument; -110 out of memory or the feature failed; -121 a user
// file cannot be read or written, or is read-only; -123 a user file does
// not hold the records the set remembers (or a new user dictionary would
// write over a template file that holds patterns); -600 no pseudo code.
QUVEL_C_EXPORT std::int16_t registCharToRecogLearnDic(const CPICT_INFO* picture, const std::uint16_t* codes,
                                                      std::int16_t codeCount, const std::int32_t* rect,
                                                      std::int32_t* learnedIndex);
// Changes user template `index` (0-based in the user dictionary): op 0
// enables, 1 disables, 2 deletes it (a free slot), 3 gives it `code`. The
// change is made in memory, then written over the template's record in the
// user template file and over its link records in the user index file.
// Another op does nothing and returns 1. Returns 1; -2 no user dictionary,
// no such template, a deleted one, or one without links (the change then
// stays in memory); -121 a user file cannot be read or written or is
// read-only, -123 it does not hold the record (the change stays in memory,
// and in the template file when only the index file failed).
QUVEL_C_EXPORT std::int16_t registCharToRecogLearnDicModify(std::uint16_t code, std::int32_t index, std::int16_t op);
// Stores the only-learned switch and rebuilds the learned-code map: with
// value 1, the codes of the system-application templates and of the user
// templates that are neither disabled (their first link) nor deleted.
// Returns 0.
QUVEL_C_EXPORT std::int16_t SetOnlyLearnDic(std::uint32_t value);
// 1 while the switch is 0; otherwise 1 for a code of the map, else 0.
QUVEL_C_EXPORT std::int16_t GetLearnAttr(std::uint16_t code);

// ---------------------------------------------------------------------------
// User character patterns and one-box readings for the program
//
// Bitmaps are 1-bit, rows top down and padded to 32 bits: bytes per row =
// (width + 31) / 32 x 4. Rectangles are four values x1, y1, x2, y2
// (inclusive) of which the low 16 bits count, signed; a rectangle that is
// not a box inside the bitmap, a missing bitmap or a width or height below
// 1 gives 0. The exchange file's folder holds the user learning files
// "brevik10lrn.lin" and "brevik10lrnspl.lin".

// Learns the box as the CP932 string `codeString` (single-byte characters
// become their full-width forms; a character without one, such as a
// control character, gives 0). 1 learned (learnedIndex set), 0 not.
QUVEL_C_EXPORT std::int16_t Rcg_RgstUPT(std::int32_t* learnedIndex, const char* codeString,
                                        const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                                        const std::int32_t* rect);
// Deletes user pattern `index`. 1 done, 0 not.
QUVEL_C_EXPORT std::int16_t Rcg_RemoveUPT(std::int32_t index);
// Enables (enable non-zero) or disables user pattern `index`. 1 done, 0 not.
QUVEL_C_EXPORT std::int16_t Rcg_ModifyUPT(std::int32_t index, std::uint16_t enable);
// Replaces the user learning dictionary by the exchange file's patterns
// and attaches the learning dictionaries again: the system-application
// ones numbered `numbers` ("AppData/sysApp%03d.dat" and ".inx" in the data
// folder) and the new user one. An empty exchange file is an empty user
// dictionary (both user files emptied). Returns 1 attached; 0 not: an
// exchange file that cannot be read, is damaged, or does not fit the open
// set (or no set is open) changes neither the user files nor the set; an
// attach that fails for another reason closes the set (as attachRecogDic)
// and puts the old user files back. -111 out of memory, nothing changed: a failure too,
// never to be read as success.
QUVEL_C_EXPORT std::int16_t Rcg_ChangeUPT(std::int32_t count, const std::int32_t* numbers, const char* exchangePath);
// Packs the user learning files beside `exchangePath` into it. 0 done, -1
// failed.
QUVEL_C_EXPORT std::int16_t Rcg_ExportUPT(const char* exchangePath);
// Reads one box with every code allowed (recognizeChar, either writing
// direction) and writes up to `capacity` of its candidates: codes, and
// distances or confidence bytes. Returns how many were written. The kind
// map current before the call is current again after it; Rcg_Onechar also
// sets the common library's character kind to every kind, which stays.
// Every one clears the kind restriction flag of rcg__.
QUVEL_C_EXPORT std::int16_t Rcg_Onechar(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                                        const std::int32_t* rect, std::uint16_t* codes, std::int16_t capacity);
QUVEL_C_EXPORT std::int16_t Rcg_Char_Dist(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                                          const std::int32_t* rect, std::uint16_t* codes, std::uint16_t* distances,
                                          std::int16_t capacity);
QUVEL_C_EXPORT std::int16_t Rcg_Onechar_Conf(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                                             const std::int32_t* rect, std::uint16_t* codes,
                                             std::uint8_t* confidence, std::int16_t capacity);
// Reads one box against `count` given codes: writes for each the distance,
// on Rcg_Char_Dist's scale, of the box to the code's nearest fine class
// (32767 for a code the dictionary set does not hold). With `exact` above
// 0, only the first `exact` codes are read in full: a later code within
// `reach` of the nearest of them is read in full too, one more than
// `reach` + 1 beyond it reads 32767 (its reading stops early). Returns `count`, or 0 without an open set, for a box off
// the bitmap or without ink, or `exact` outside 0..count.
QUVEL_C_EXPORT std::int16_t Rcg_Code_Dist(const std::uint8_t* pixels, std::int16_t width, std::int16_t height,
                                          const std::int32_t* rect, const std::uint16_t* codes,
                                          std::uint16_t* distances, std::int16_t count, std::int16_t exact,
                                          std::uint16_t reach);

// Why the last openRecogDic failed, CP932 text for the user; "" after a
// success. Valid until the next open.
QUVEL_C_EXPORT const char* getRecogDicMessage(void);

// ---------------------------------------------------------------------------
// Character features
//
// The box is the rectangle x, y, width, height of `box` on `image`, a 1-bit
// picture of which only the pixels, the bytes per row and the height are
// read (it counts as bytes per row x 8 pixels wide). A box reaching past the
// picture is cut to it. The features go into the buffers of `box`
// (recog_jpn/feature_tables.h); the caller owns both records. A null
// record or buffer gives -3.

// Normalises the box (enlarging small boxes, repairing degraded print while
// the engine's low-quality switch is on) and writes the 196-byte directional
// feature. Returns 1; -10 for a box without width, height or black pixel;
// or the failure of the common library's zoom.
QUVEL_C_EXPORT std::int16_t pcmkwk(const CPICT_INFO* image, quvel::kestrun::BoxWorkRecord* box);
// Writes the 456-byte raw fine feature (the common library's gradient and
// peripheral features). Returns 1, or -10 for a box without width or
// height (the raw buffer is then unchanged).
QUVEL_C_EXPORT std::int16_t pcmkwk2(const CPICT_INFO* image, quvel::kestrun::BoxWorkRecord* box);
// Projects the raw fine feature onto the open fine dictionary's axes into
// the projection buffer (as many values as the dictionary has dimensions;
// nothing without an open dictionary). Returns 1.
QUVEL_C_EXPORT std::int16_t featCompress(quvel::kestrun::BoxWorkRecord* box);

// ---------------------------------------------------------------------------
// One-character recognition

struct Recg;
struct TextLine;

// Recognises the box x1..x2, y1..y2 (inclusive) of `box` on the 1-bit page
// `pageImage` (only its pixels, bytes per row and height are read; the
// record is not changed) into up to seven candidates with distances, best
// first, plus the look-alikes of the best one (up to ten in all), and, while
// the engine asks for reject output in engine modes 1 to 3, a confidence
// level 0..9 in the first confidence byte. `line` is the box's text line
// (its standard size decides which shapes fit) or null; `directionMask` is 1
// for horizontal, 2 for vertical text, 3 for either. A box without ink
// becomes a space. The caller owns both records.
// Returns 1; -3 (count 0) in engine modes 10 and 11 without a grey page
// image, and for a null record or no open dictionary set; -110 when a
// feature step failed (the box is then unchanged).
QUVEL_C_EXPORT std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                          std::int32_t directionMask);
// The same without the second readings of a box read poorly (its strokes
// thinned or smoothed): for a caller that wants the box's own reading only,
// as the paper direction vote does. A reading kept for the same pixels in
// the same context is given as it is; this reading is not kept for them.
// Results as recognizeChar.
QUVEL_C_EXPORT std::int16_t recognizeCharOnce(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                                              std::int32_t directionMask);
// The same for `box` and its chain of segmentation alternatives (through
// the alternatives pointers, ending at null or at `stop`), the last link
// first; a box whose first code is already set is left as it is. Reads the
// caller's page record directly: while degraded print is repaired it may
// mark the record as a full-width 1-bit picture. Results as recognizeChar;
// the first failure ends the walk.
QUVEL_C_EXPORT std::int16_t recognizeAlternatives(CPICT_INFO* pageImage, Recg* stop, Recg* box, const TextLine* line,
                                                  std::int32_t directionMask);

// ---------------------------------------------------------------------------
// Line recognition

struct Fld;

// Recognises one text field whose lines the layout engine has cut into
// boxes (each line's box list, with segmentation alternatives) and
// pre-read: reads every box with its alternatives, measures each line,
// chooses each line's segmentation into a new chosen list (a list left in
// a line from an earlier reading is freed first), runs the English,
// re-reading and context passes and, while the engine asks for reject
// output, marks doubtful characters (0xC0 in the first confidence byte).
//   image              the 1-bit page (only its pixels, bytes per row and
//                      height are read)
//   fld                the field; its direction byte must be 0 or 1
//   recognitionOption  handed to the second English engine's filter
//   direction          1 horizontal, 2 vertical (the box recogniser's mask)
// Returns 1; -3 for a missing image or an image or field that cannot be
// read (nothing is changed); -110 when memory runs out in a path choice
// (that line is left without a chosen list); otherwise the first failing
// status of a pass (character kinds, box recognition, a correction).
// Whatever the result, no chosen box shares a ring of split parts with the
// box list afterwards: the engine frees both lists of a line on their own.
QUVEL_C_EXPORT std::int16_t selectRecogPass(const CPICT_INFO* image, Fld* fld, std::uint32_t recognitionOption,
                                            std::int32_t direction);

// ---------------------------------------------------------------------------
// Substitution check

// Sets the substitution-check mode and, when the mode has both 0x8000
// (checking on) and 0x2000 (caller's pairs) set, replaces the caller's code
// pairs by copies of from[0..count) and to[0..count) (a from code of 0
// matches any reading). Other bits: 1 case pairs, 2 small/large kana, 4 any
// punctuation target. The mode is stored in every case.
// Returns 0; -1 when the pair arrays cannot be allocated, or when count is
// negative or above 0 with a null array; after -1 no pairs are held. A
// count of 0 leaves no pairs and succeeds.
QUVEL_C_EXPORT std::int32_t SetPostProcMode(std::uint32_t mode, std::int32_t count, const std::uint16_t* fromCodes,
                                            const std::uint16_t* toCodes);
// 1 when replacing the first code of `box` by `code` is allowed under the
// mode, 0 when not (also for a null box while checking is on).
QUVEL_C_EXPORT std::int32_t CheckValidCode(const Recg* box, std::uint16_t code);

// ---------------------------------------------------------------------------
// Address keywords

// The id 0..9 of the address keyword (都 道 府 県 市 郡 区 町 村 丁目) that
// `box` and the boxes after it read as, trying the box's candidates in
// order, one character per box; -1 when none. `end` is the head of the
// box's list; `reserved` is not read.
QUVEL_C_EXPORT std::int32_t getAddressKeywordID(const Recg* box, const void* reserved, const Recg* end);
// Writes the two rank bytes of keyword `id` (its level in the address
// hierarchy; 0 before the recognition data is initialised) to out[0] and
// out[1]. Nothing is written for an id outside 0..9 or a null `out`.
QUVEL_C_EXPORT void getKeywordRank(std::int32_t id, std::uint8_t* out);
