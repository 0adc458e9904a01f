#pragma once
// libdorvane, the layout engine: its exports, bound by name.
//
// The engine holds one page at a time and every export works on it, on the
// caller's thread, one caller at a time. Callers follow this order:
//   1. once: SetFolderPath with types 2, 3 and 4, then initLayoutParam;
//   2. per page: the image set-up, layout, recognition and the field file,
//      with edits in any order;
//   3. once at the end: PostLayout.
// Results are the 16-bit codes of records/engine_results.h (callers use
// only the low 16 bits) unless an export says otherwise. Text is CP932;
// paths are UTF-8 with "/" separators.
//
// Ownership across the boundary: the caller owns what it passes in (windows,
// images, parameter blocks, area lists given to a layout); lists and memory
// blocks the engine hands back are the caller's to free, with the list
// operations below or the block's own free.
//
// Each export is declared here once its code exists.

#include <cstdint>

#include "records/engine_results.h"
#include "records/recg_param.h"
#include "records/records.h"
// Recognition switches: SetLowQualityRecog, GetLowQualityRecog,
// SetRejectoutRecog, GetRejectoutRecog; the caption-merge switch:
// SetCaptionMergeFlag, GetCaptionMergeFlag.
#include "engine/layout/measures/recognition_switches.h"
#include "platform/base/export.h"
#include "platform/base/global_memory.h"
#include "platform/base/rect.h"
#include "platform/imageio/cpict_info.h"

// Folder types of SetFolderPath.
enum EngineFolderType : int {
  kFolderAccepted = 1,   // accepted, no effect
  kFolderUserData = 2,   // the user's recognition data
  kFolderUserData3 = 3,  // the same folder (the later call wins)
  kFolderTemplate = 4,   // first folder of the template-folder chooser
};

// ---- Start-up and end --------------------------------------------------------

// initLayoutParam: starts the engine. Opens every recognition dictionary
// from the engine's data folder ($QUVEL_DATA_DIR, else share/quvel beside the
// binaries), keeps the user character-kind title file, starts the
// OmniPage engine when it is not yet started, and resets the page state
// (releasing any page it held). The multi-language engine is loaded and
// bound at its first use (a page's recognition, PreLayout, the template
// dialog), the Chinese readers at the first Chinese mode.
//   charKindTitleFile      path of the user character-kind title file (null: none)
//   systemAppNumbers/Count the system application numbers
//   englishLearnNumbers/Count the English system learning-dictionary numbers
//   omniPageFolderFlag     1: the OmniPage engine is looked for in the data folder
//   engineOption           passed to the recogniser
// Returns 1; 0 when the dictionaries cannot be opened, the data folder is not
// known or a path is too long (the page state is then not reset).
QUVEL_C_EXPORT short initLayoutParam(const char* charKindTitleFile, const int* systemAppNumbers, int systemAppCount,
                                     const int* englishLearnNumbers, int englishLearnCount, int omniPageFolderFlag,
                                     int engineOption);

// InitLayout: sets the user data folder (as SetFolderPath type 3); when
// openFlag (taken as 16 bits) is nonzero opens the recognition dictionaries
// from dictionaryFolder; then resets the page state. 1, or 0 when the
// folder is refused or the dictionaries cannot be opened.
QUVEL_C_EXPORT int InitLayout(const char* dictionaryFolder, const char* userFolder, int openFlag, int engineOption);

// SetFolderPath: type (taken as 16 bits) kFolder*; path at most 259
// bytes (271 for type 4), zero-terminated.
// 0 set; -1001 unknown type (nothing set); -150 missing or over-long path
// (nothing set). Type 1 is accepted without a path.
QUVEL_C_EXPORT int SetFolderPath(int type, const char* path);

// PreLayout: binds the multi-language engine when it is not yet bound and
// starts it for the caller's window
// with the mode "Layout" and the two arguments; its result, or 0 when the
// multi-language engine is not part of this build.
QUVEL_C_EXPORT int PreLayout(void* argument1, void* argument2);

// PostLayout: quits the OmniPage engine and closes the recognition
// dictionaries, freeing the current layout. The close result; 0 when no
// dictionary code is part of this build.
QUVEL_C_EXPORT int PostLayout();

// CloseAlloc: closes the recognition dictionaries (as PostLayout,
// without quitting the OmniPage engine). 1.
QUVEL_C_EXPORT int CloseAlloc();

// GetghDCImage: the drawing target of the running call, or null.
QUVEL_C_EXPORT void* GetghDCImage();
// SetghDCImage: sets that drawing target; returns it.
QUVEL_C_EXPORT void* SetghDCImage(void* drawTarget);

// ShowMessage: the switch of the engine's own message boxes; 0 hides
// them (they then answer 1), anything else shows them. Returns `on`.
QUVEL_C_EXPORT int ShowMessage(int on);

// ---- Page image set-up -------------------------------------------------------

// SetLayoutImageEx: makes the page images from the caller's packed
// bitmap of 1, 4, 8 or 24 bits in *dib, which the caller keeps owning:
// the binary page, the grey page (pictures that are not 1-bit), the colour
// page (4-bit, 8-bit palette and 24-bit pictures), the closed page
// (makeClosed 1) and an empty recognition work page; decides the working
// resolution (the virtual resolution of the print, else the stated one kept
// within 200..600) and drops the current layout.
//   dpiOut, widthOut, heightOut  optional: the picture's resolution and size
//   type               1 full set-up; 2 without camera correction and
//                      enlargement; 3 keeps a work page that has pixels and
//                      hands no picture back at the end; other values do
//                      nothing (result 0)
//   binarizeMode       0 Otsu, 1 tile thresholds, 2 automatic (24-bit
//                      pictures); 3 logical-level local binarisation; 4
//                      deskew and binarise by text lines; other values act
//                      as 2
//   colorLineBinarize  nonzero: mode 4 binarises colour text lines from the
//                      colour page
//   enlarge            1: a page of small print is enlarged (type 1)
//   cameraImage        1 camera picture (straightened, deblurred, handed
//                      back at once); 2 camera picture already corrected;
//                      nonzero: logical-level binarisation
//   reverseVideo       1: white-on-black blocks are turned black-on-white
//   deblurLevel        > 0: camera-shake correction of 24-bit camera
//                      pictures
// When the set-up changes the picture (camera correction, enlargement,
// deskew) the caller's bitmap is freed and *dib receives the new one, which
// the caller then owns; the outputs describe it.
// Results: 0 done; -2001 no bitmap; -1 a bitmap that does not validate or
// has another depth, or mode 4 while the line-driven binarisation is not
// part of this build; -111 out of memory (after the engine's memory
// message); -132 the camera correction refused the picture.
QUVEL_C_EXPORT int SetLayoutImageEx(quvel::GHandle* dib, int* dpiOut, int* widthOut, int* heightOut, int type,
                                    int binarizeMode, int colorLineBinarize, int enlarge, int cameraImage,
                                    int reverseVideo, int makeClosed, int deblurLevel);

// SetLayoutImage: SetLayoutImageEx without outputs and enlargement.
// The caller's bitmap is never replaced: the page images carry any
// correction, the caller's picture stays as it was.
QUVEL_C_EXPORT int SetLayoutImage(quvel::GHandle dib, int type, int binarizeMode, int colorLineBinarize,
                                  int cameraImage, int reverseVideo, int makeClosed, int deblurLevel);

// GetLayoutImage, GetGimg0: the engine's own binary and grey page
// records (not to be freed; they may be empty).
QUVEL_C_EXPORT CPICT_INFO* GetLayoutImage();
QUVEL_C_EXPORT CPICT_INFO* GetGimg0();

// BinThd (data): the threshold (0..255 grey) of the small-print
// enlargement of binary pages; 144.
extern "C" QUVEL_EXPORT int BinThd;

// devideFixedGrayImage2: binarises an 8-bit grey picture into a 1-bit
// one by tile thresholds. 1, -132 not grey, -111 out of memory.
QUVEL_C_EXPORT int devideFixedGrayImage2(CPICT_INFO* gray, CPICT_INFO* out);

// ---- Record lists --------------------------------------------------------------
// Lists are circular and doubly linked through a sentinel; a null list
// pointer means no list. Frees that take a list address set it to null.

QUVEL_C_EXPORT Recg* allocRecg();                          // a zeroed box, or null
QUVEL_C_EXPORT void freeRecg(Recg* box);                   // one box, not unlinked
QUVEL_C_EXPORT Recg* createRecg(Recg** list);              // appends a zeroed box
QUVEL_C_EXPORT void freeRecgList(Recg** list);             // every box and the sentinel
QUVEL_C_EXPORT int numberOfRecgs(const Recg* list);
QUVEL_C_EXPORT void freeRecgDp(Recg* stop, Recg* first);   // an alternatives chain
QUVEL_C_EXPORT int freeFldList(Fld** list);                // 0 for a null list, else 1
QUVEL_C_EXPORT Recg* freeRecgBp(Recg* box);                // unlinks; returns the predecessor
QUVEL_C_EXPORT void freeRecgF(Recg* first, Recg* owner);   // an alternatives ring
QUVEL_C_EXPORT int numberOfFlds(const Fld* list);
// Appends a field for an area with the attributes; 1, -111, -150.
QUVEL_C_EXPORT int setOneField(Fld** list, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               const AreaAttributes* attr, CPICT_INFO* image);
QUVEL_C_EXPORT Recg* sortRecgByX(Recg* list);              // stable, by x1

// ---- Layout ------------------------------------------------------------------
// The layout calls lay out areas of the page into the current layout and
// hand the caller a new area list that describes the result: one area per
// result field, laid out (offset 78 = 1), without boxes or lines. The
// engine frees the caller's old list (its line lists stay the caller's) and
// stores the new one in *areaList; the caller frees it with its list
// operations. Each call leaves the page images as it found them.

// GetLayout: lays out the whole page (*areaList null) or every area of
// *areaList that is not laid out yet, in list order, each area's results at
// its place among the result fields. A picture area (code 254) becomes a
// picture field as it is.
//   window          owner of the engine's message boxes during the call, or null
//   defaults        the page's area record for a whole-page layout; the
//                   engine sets its European switch (byte 31) for English
//                   and European text unless the language is decided by
//                   recognition, and its character-kind pointer
//   templateFolder, templateNumber  a form template (number, taken as 16
//                   bits, >= 0) whose stored table-cell character kinds are
//                   given to the new tables; a negative number: none
//   languageNumber  English fields found on a page whose language is
//                   decided by recognition get language 1001 + this number
//                   (0: they keep 1)
// A page where the layout finds nothing becomes one picture field.
// Takes an undo snapshot when something was laid out.
// 1 done (also when every area was laid out already); 0 failure (no
// layout, out of memory after the memory message); -111 when the
// whole-page area itself cannot be made.
QUVEL_C_EXPORT short GetLayout(void* window, AreaAttributes* defaults, Fld** areaList, const char* templateFolder,
                               int templateNumber, int languageNumber);

// ImmediateLayout: lays out one area the user has just drawn, with the
// progress dialog on `window`.
//   attr        the area's record (prepared for the layout in place)
//   rect        four int32 x1, y1, x2, y2 of which the low 16 bits count
//   option      reading order of the results: 0 chosen, 1 horizontal, 2
//               vertical, other values order of addition
//   historyFlag nonzero: the history is cut at the state shown first and a
//               snapshot taken after
//   rebinarize  1: the rectangle of the binary page is binarised again from
//               the grey or colour page and its ruled lines detected again
//   reclose     1: the closed page is closed again in the rectangle
// An excluded area (code 253) cuts every result field it overlaps.
// 0 done; -1 failure (no layout); -111 out of memory; with historyFlag the
// snapshot's result (0 or -111).
QUVEL_C_EXPORT short ImmediateLayout(void* window, AreaAttributes* attr, Fld** areaList, const std::int32_t* rect,
                                     int option, int historyFlag, int rebinarize, int reclose);

// ReorderLayout: puts the result fields in reading order: mode 0 the
// engine's choice, 1 horizontal writing, 2 vertical writing.
// 0 done; -1 failure or another mode; -111 out of memory (the current
// layout is then dropped).
QUVEL_C_EXPORT short ReorderLayout(int mode, Fld** areaList);

// getLayoutOneLineFldFromUserfld: lays every area of flds->list[0] (consumed)
// out as one horizontal text line, appending one text field per area with
// components to flds->list[1] (numbered). Excluded areas are skipped. 1,
// or -111 (all five lists freed).
QUVEL_C_EXPORT int getLayoutOneLineFldFromUserfld(LayoutFlds* flds, CPICT_INFO* image, CPICT_INFO* rcgImage,
                                                  std::int16_t keep);

// ReLayout: does nothing. 1.
QUVEL_C_EXPORT short ReLayout(void* argument1, void* argument2, void* argument3, void* argument4, void* argument5,
                              void* argument6, void* argument7);

// ---- Field edits and queries ----------------------------------------------------
// Field numbers count the result fields of the current layout from 1 in
// list order. Memory blocks handed out are zero-filled and the caller's to
// free (quvel::ghFree); their records are little-endian.

// DeleteFld: removes the result field with the number (taken as 16 bits); a
// number without a field removes nothing. When it is the only field the
// whole layout goes (separators too) and the caller's window of the running
// call is repainted. 1, or 0 without a result list. The second argument is
// not read.
QUVEL_C_EXPORT int DeleteFld(int number, int unused);
// ExchangeFld: moves the field `source` so that it takes the number
// `target`. 1, or 0 (nothing moved) when either is missing or both are the same.
QUVEL_C_EXPORT int ExchangeFld(int target, int source);
// ChangeFldForm: copies one attribute from `attr` into the field: type 1
// the language, 2 the space switch (byte 31), 4 the recognition level (byte
// 48), 5 the character-kind mask, 6 byte 4, 7 byte 5; other types change
// nothing. A table field is never changed: 1 when it has a cell list, else
// 0. 0 for a missing field; otherwise 1.
QUVEL_C_EXPORT int ChangeFldForm(const AreaAttributes* attr, int number, int type);
// The caller's area records: create_userfld appends a zeroed area (not laid
// out) to *list; free_userfld frees one unlinked area (its lines are the
// caller's) and returns null; free_userfld_all frees a list of areas.
QUVEL_C_EXPORT Fld* create_userfld(Fld** list);
QUVEL_C_EXPORT Fld* free_userfld(Fld* area);
QUVEL_C_EXPORT void free_userfld_all(Fld** list);
// free_Sfld_all: drops the current layout and frees the caller's area
// list. With historyFlag the history is first cut at the state shown and a
// snapshot of the empty layout taken after: its result (0 or -111);
// otherwise 0.
QUVEL_C_EXPORT short free_Sfld_all(Fld** list, int historyFlag);
// RegstFixedCharsArea: makes a copy of the caller's 1-bit image (rows of
// (width + 15) / 16 x 2 bytes) the binary page, then, for a fixed-character
// area (byte 37 = 1), builds the area's character boxes on it. 0, -111, or
// -150 for a missing block or one smaller than width and height say.
QUVEL_C_EXPORT short RegstFixedCharsArea(Fld* area, quvel::GHandle image, int width, int height, int resolution);
// The result list and the separator lists themselves (not copies). 1.
QUVEL_C_EXPORT int getRcgS_fld(Fld** out);
QUVEL_C_EXPORT int getLayoutedSeparetor(Fld** horizontal, Fld** vertical);
// DisplaySeparator: draws every horizontal, then every vertical separator
// on the caller's draw target (quvel::ui::DrawTarget) in `color`
// (0x00BBGGRR), each end at (x / divisor - xOffset, y / divisor - yOffset)
// cut to 16 bits. 1; 0 (nothing drawn) for a divisor of 0.
QUVEL_C_EXPORT int DisplaySeparator(void* target, int xOffset, int yOffset, int divisor, std::uint32_t color);
// GetLayoutedSeparetorInfo: a block of 24-byte records x1, y1, x2, y2,
// colour, type (int32) for the separators, horizontal ones first, leaving
// out those of the caller's separator areas; type 1, + 1 dotted, + 100 made
// from the separator arrays. With a colour page picture (a packed bitmap)
// the colour is the line's colour on it. The number of records, or 0 with
// *out null.
QUVEL_C_EXPORT short GetLayoutedSeparetorInfo(quvel::GHandle* out, quvel::GHandle picture);
// GetSelectedRect: the ruled-line cell around the point (two int32, low 16
// bits used) into rect (left, top, right, bottom as int32). 1, or 0 when no
// horizontal line lies below the point.
QUVEL_C_EXPORT short GetSelectedRect(const std::int32_t* point, std::int32_t* rect);
// GetCellRowColInfo: lays the page out as one table area and describes the
// grid of its tables: *edges holds the column edges (count K + 2) then the
// row edges (count R + 2) as int32; *borders four int16 border codes (left,
// top, right, bottom) per grid slot, slot column + (K + 1) x row. 0; -111;
// the layout's failing result; -150 for a missing address.
QUVEL_C_EXPORT short GetCellRowColInfo(quvel::GHandle* edges, int* columnEdgeCount, int* rowEdgeCount,
                                       quvel::GHandle* borders, int threshold, int direction);
// ConvertUnConnectedFld: a copy of the result fields whose merged table
// cells are split into plain cells, kept by the engine and stored in *out. 1.
QUVEL_C_EXPORT int ConvertUnConnectedFld(Fld** out);

// ---- Ruled lines -------------------------------------------------------------------
// GetLines: detects the page's ruled lines anew (on the closed page when
// there is one) and stores their numbers. 1.
QUVEL_C_EXPORT int GetLines(void* window, std::int16_t* horizontalCount, std::int16_t* verticalCount);
// A block of 14-byte NativeKeisenData (or 16-byte KeisenData) records,
// horizontal lines first; *count their number. Null (count 0) without
// lines or memory.
QUVEL_C_EXPORT quvel::GHandle GetNativeKeisenData(std::int16_t* count);
QUVEL_C_EXPORT quvel::GHandle GetKeisenData(std::int16_t* count);
// SaveNativeKeisenData: the page's lines become those of the block's
// records (no more than the block holds); records with x1 < 0 or another
// orientation are skipped. Count 0 clears the lines. 0; -1 for a null
// block; -111.
QUVEL_C_EXPORT int SaveNativeKeisenData(quvel::GHandle block, int count);
// DeleteHVKeisenInRegion: drops every line that touches the region (right
// and bottom edges exclusive; a line covers its own pixels) and every line
// that is not a valid detected one; null drops all. 1, or -111 (the lines
// stay as they were).
QUVEL_C_EXPORT int DeleteHVKeisenInRegion(const quvel::Rect* region);
// AddVoidruledLines: appends to the caller's block, after its *count
// records, the void ruled lines of the table area rect (four int32, low 16
// bits used): kind 2 columns only, 3 both, else rows only. The number
// added; -1 none or the block could not grow; -111.
QUVEL_C_EXPORT short AddVoidruledLines(quvel::GHandle* block, std::int16_t* count, const AreaAttributes* attr,
                                       const std::int32_t* rect, int kind);

// ---- Noise -----------------------------------------------------------------------
// RemoveNoise: cleans the binary page of specks. The caller's 1-bit bitmap
// `dib` replaces the binary page; level < 0 removes dot clusters, otherwise
// every component whose width + height is at most (level + extra) x 0.01 mm
// goes (the sum taken as 16 bits). `rect` is null (the whole page) or four
// int32 x1, y1, x2, y2 of which the low 16 bits count. The cleaned page is
// written back into the bitmap and the closed page, when there is one, is
// made again from it.
// 1 done; -1 no binary page (nothing done); -132 the bitmap is not a valid
// 1-bit bitmap (nothing changed); -111 out of memory (after the memory
// message; the partly cleaned page is still written back).
QUVEL_C_EXPORT short RemoveNoise(quvel::GHandle dib, int level, int extra, const std::int32_t* rect);

// SetBorderNoiseRemove: the switch of GetLayout's border noise removal: 1
// for any nonzero argument, else 0; returns the stored value. It is 1 when
// the library loads. GetBorderNoiseRemove returns it.
QUVEL_C_EXPORT int SetBorderNoiseRemove(int on);
QUVEL_C_EXPORT int GetBorderNoiseRemove();

// ---- Undo history -------------------------------------------------------------
// The last ten layouts of the page; it survives the page-state reset and is
// cleared by a rotation of the page and by a field file that cannot be read.

// SaveHistory: takes a snapshot of the current layout. The number of
// snapshots held (1..10), or -111 (the history unchanged).
QUVEL_C_EXPORT short SaveHistory();

// UndoLayout, RedoLayout: shows the layout one step older or
// newer and hands the caller its area list as GetLayout does. 1; 0 when
// the area list cannot be built; -111 out of memory. On failure the
// current layout, the history position and *areaList stay as they were.
QUVEL_C_EXPORT short UndoLayout(Fld** areaList);
QUVEL_C_EXPORT short RedoLayout(Fld** areaList);

// IsEnableHistory: which (taken as 16 bits) 0: 1 when an undo is
// possible; 1: 1 when a redo is possible; any other value 0.
QUVEL_C_EXPORT int IsEnableHistory(int which);

// GetHistoryNo: how many steps the layout shown lies back (0 newest).
QUVEL_C_EXPORT short GetHistoryNo();

// ClearAllHistory: empties the history. 0.
QUVEL_C_EXPORT int ClearAllHistory();

// ---- Field file -----------------------------------------------------------------
// A page's layout state for later work: the caller's areas with a name and
// a number, the current layout and the undo history in the field file at
// `path` (UTF-8, "/" separators), and the page images beside it: for
// "W/page1.fld" the recognition work image "W/page1.fld.rcg" (carrying the
// working resolution) and "W/Image/page1.bpc", ".gpc", ".cpc", ".mpc" for
// the binary, grey, colour and closed pages. Only images with pixels are
// written; the files of the others are removed.

// SaveFldToFile: writes the images, then replaces the field file
// atomically. name: CP932, at most 255 bytes (null: empty); number is kept
// as 16 bits. 1 written; 0 when an image or the field file cannot be
// written or the name is too long.
QUVEL_C_EXPORT int SaveFldToFile(const char* path, Fld* areaList, const char* name, int number);

// LoadFldFromFile: reads a field file and the page images beside it.
//   areaList     layoutFlag 0: the stored areas are appended to *areaList
//                and the current layout and history are left alone;
//                layoutFlag nonzero: *areaList and the current layout are
//                freed first and the stored layout and history replace them
//   nameBuffer   receives the name and a zero: 256 bytes; or null
//   number       receives the stored number (-1 on failure); or null
//   missingImages receives the images that could not be read: 1 the work
//                image, 2 binary, 4 grey, 8 colour or closed; or null
// The images are read whether or not the field file could be.
// 1 read; 0 when the field file cannot be opened or is truncated or
// corrupt: nothing of it is used and the undo history is cleared.
QUVEL_C_EXPORT int LoadFldFromFile(const char* path, Fld** areaList, int layoutFlag, char* nameBuffer,
                                   std::int16_t* number, std::int16_t* missingImages);

// ---- Recognition ---------------------------------------------------------------

// GetRecg: reads the text of the current result fields (the layout left by
// GetLayout) into the caller's buffers, group by group (consecutive fields
// of one area code, direction and language; each table on its own), with
// the Japanese recogniser (European groups: the multi-language engine when
// present, else the English recogniser).
//   window      owner of the stop window and the page view on which every
//               finished line is marked, or null
//   unused2, unused4, unused7, unused8  not read
//   picture     the page's packed colour bitmap (the characters' colours),
//               or null; the caller keeps it
//   templateMode  kept as the template mode value (16 bits)
//   param       the parameter block (records/recg_param.h), read at
//               the start and updated at the end
//   fontSwitch  > 0 (16 bits): the font values of the cells are set after a
//               successful reading
// What the caller sets in *param (stored offset, field):
//    6 cells, 12 cellCapacity    the TextCell array (18-byte cells,
//                                records/text_cells.h) and its size;
//   10 cellCount                 in: cells already there (usually 0);
//                                out: cells after the reading
//   14 rects, 20 rectCapacity    the rectangle array (CellRect); entry 0 is
//                                never written: a cell's rectangle index
//                                1, 2, ... (negative for European text)
//                                selects an entry
//   18 rectCount                 in/out as cellCount (usually 0)
//   22 confidences, 26 confidenceCount  one confidence byte (1..8) per
//                                rectangle index, or null; the count is
//                                passed through
//   30 englishEngine             in: 1 = European text to the English
//                                recogniser even with the multi-language
//                                engine; out: always 2 (a caller reusing
//                                its block sets it again before each call)
//   40 halfWidth, 42 halfWidthCount, 44 halfWidthCodes  full-width letters
//                                and digits written half-width, and the
//                                listed codes too
//   48 cellSeparator             between table cells: 0 tab, 1 comma, other
//                                values keep the previous call's
//   50 fieldSeparator            after a field's last line: 0 line feed,
//                                1 tab, 2 comma, other values line feed
//   52 hyphenJoin                1: a hyphen ending an English line is dropped
//   54 noRepaint                 nonzero: the stop window is shown
//   56-64 charKinds              entries 1 and 2: ruby start and end mark
//                                texts (CP932), or null
//   68 qualityMode               the alternate character kind of ruby
//                                lines: 10 kind 1, 11 kind 2, 12 kind 35,
//                                other values kind 3
//   86 pictureFilter             1: no characters inside picture fields
//   98 recogOption               handed to the recogniser's line driver
// The other fields are not read. A page reader sets cells, cellCapacity,
// rects, rectCapacity, both counts 0 and fieldSeparator 0, then reads the
// cells 0 .. cellCount - 1 (records/text_cells.h readTextCells):
// characters, line feeds after fields, and line-end and field-end markers.
// Returns 0 done (also without result fields: nothing happens then); 99
// stopped by the user (the current layout is then freed); -2001 a page too
// large for the multi-language engine; -1 a null block; otherwise the
// failing result of a group (its message shown while messages are on):
// -3 no grey page for the engine mode, -110/-111 memory, -121 no
// dictionaries (the recogniser's message is shown), the recogniser's own
// codes. A group that could not be read (also a European group while no
// English recogniser is present) shows "認識を失敗しました" and leaves only
// its fields' markers; the page goes on. A full buffer is no error:
// GetRecgOutputTruncated tells of it.
QUVEL_C_EXPORT short GetRecg(void* window, void* unused2, quvel::GHandle picture, void* unused4, int templateMode,
                             GetRecgParam* param, void* unused7, void* unused8, int fontSwitch);

// SetGBKLang: the Chinese reading mode, 0 (the Japanese recogniser), 100,
// 200 or 300 (simplified Chinese, traditional Chinese, Hangul, read on
// Tesseract). 1 when taken; 0 otherwise, also when the mode's language data
// is missing (a message names the packages). GetGBKLang: the mode.
QUVEL_C_EXPORT int SetGBKLang(int mode);
QUVEL_C_EXPORT int GetGBKLang();
// SetObliqueRecog: the oblique-text pass on (nonzero) or off; the stored
// value, 1 or 0. GetObliqueRecog: the stored value.
QUVEL_C_EXPORT int SetObliqueRecog(int value);
QUVEL_C_EXPORT int GetObliqueRecog();
// SetLightPrint: whether the pages read next are light print, whose strokes
// a light threshold broke (nonzero) or not (0, initially); the Japanese
// recogniser then puts back full stops that left no ink where the line's
// words and its place in the field say one stood. The caller measures each
// page and sets this before reading it. The stored value, 1 or 0.
QUVEL_C_EXPORT int SetLightPrint(int on);
// isFldAlreadyRecognized: 1 when every line of the field has its chosen
// characters (or it has no lines); otherwise the partial results are freed
// and 0.
QUVEL_C_EXPORT int isFldAlreadyRecognized(Fld* field);

// FirstSentence: lays out the page held by the engine as one area with
// `attributes` (null: a default block for mixed Japanese text), reads its
// lines in reading order and hands back the first line of at least
// `minCount` characters that was read reliably, as a document name to
// propose. *text receives two bytes per character (high byte first) and a
// final 0 in a block of the engine's allocator; *length its size in bytes:
// the caller releases it with FREE(*text, *length). *text is null and
// *length 0 whenever no text is handed back. The page's own layout is not
// touched.
// 1 a text was handed back; 0 no line qualified, the layout failed or no
// page is set up; -111 out of memory; a failing result of recognition.
QUVEL_C_EXPORT int FirstSentence(char** text, int* length, int minCount, const AreaAttributes* attributes);

// ---- Recognition helpers --------------------------------------------------------

// Copies the result part of `src` (candidates, count, kind, attribute and
// learned word) into `dst`, which keeps its rectangle and links. Null
// arguments do nothing.
QUVEL_C_EXPORT void copyRecgRezult(const Recg* src, Recg* dst);
// Clears a work box: rectangle, candidates, count, kind, attribute and
// learned word 0; links stay. 1; 0 for a null box.
QUVEL_C_EXPORT int initRecg(Recg* box);
// The first box of `list` with box's rectangle, or null.
QUVEL_C_EXPORT Recg* chkSDone(const Recg* box, Recg* list);

// replaceRecgByCandidate2: puts the boxes of *pieces in place of `box` in
// the list `head`; the neighbours lose their alternatives and become plain
// (unjoined marks, kind 5, keep their kind); box is freed with what hangs
// from it, the pieces' sentinel too, and *pieces is cleared. Pieces out of
// x order with the neighbours get one pass of adjacent swaps each way.
// Returns the box after which a walk goes on (the last piece, or after
// swaps the box before the old next neighbour); box when there are no pieces.
QUVEL_C_EXPORT Recg* replaceRecgByCandidate2(Recg* box, Recg** pieces, Recg* head);
// replaceRecgByCandidate4: the same splice without re-ordering; the
// neighbours' alternatives pointers are cleared and nothing but box and the
// pieces' sentinel is freed. Returns the last piece, or box when there are none.
QUVEL_C_EXPORT Recg* replaceRecgByCandidate4(Recg* box, Recg** pieces, Recg* head);
// remakeBaseList: joins base boxes of the window after `anchor` (up to
// `end`) by `pattern`, bit j joining box j with box j + 1 for j below
// `junctions`: the box absorbs its successor, which is freed. 1.
QUVEL_C_EXPORT int remakeBaseList(Recg* anchor, Recg* end, std::uint32_t pattern, int junctions);
// deleteSameDpList: frees, in the alternative chain of every base box after
// `anchor` up to `end` (exclusive), each alternative whose rectangle repeats
// an earlier one of the same chain. 1.
QUVEL_C_EXPORT int deleteSameDpList(Recg* anchor, Recg* end);

// insertBlancCode: the spaces of a recognised field (engine/linerecog/
// line_spaces.h): frees every line's work list and links space boxes (code
// 0x8140, distance 0) into the lines' chosen lists. `image` is the page
// image, `flds` the page's field lists; either may be null. 1, -111 when a
// space cannot be allocated (what was inserted stays), or the failure of a
// step.
QUVEL_C_EXPORT int insertBlancCode(Fld* field, CPICT_INFO* image, LayoutFlds* flds);
// SetJpEnglishSpace: the Japanese-English spacing of full-width Latin runs
// on (nonzero) or off; the stored value, 1 or 0 (initially 1).
// GetJpEnglishSpace: the stored value.
QUVEL_C_EXPORT int SetJpEnglishSpace(int on);
QUVEL_C_EXPORT int GetJpEnglishSpace();
// insertLineFeed: frees every line's work list and sets the line-feed flag
// of each line with chosen characters (a sentence end, or room for more
// than one character before the field's edge; never a ruby line); the
// field's last line always gets one. 1.
QUVEL_C_EXPORT int insertLineFeed(Fld* field);

// CheckStopPress: while the stop window is shown, handles the waiting
// events (user input reaches only the stop window) and notes a press of its
// stop button or cancel key. The stop flag: 1 after a stop, else 0.
QUVEL_C_EXPORT short CheckStopPress();
// FillRectReverse: inverts a page rectangle (inclusive, page pixels) on the
// caller's page view held by the running recognition; marking twice
// restores the view. 1 drawn; 0 without a view.
QUVEL_C_EXPORT int FillRectReverse(int x1, int y1, int x2, int y2);
// GetRecgOutputTruncated: 1 when the last recognition stopped writing its
// text because the cell or rectangle buffer was full, else 0.
QUVEL_C_EXPORT int GetRecgOutputTruncated();

// ---- Form templates -------------------------------------------------------------
// A template folder holds the stored areas and ruled lines of known forms
// (engine/templates). Folder arguments are buffers of at least 260 bytes
// that a call may overwrite with the folder chosen in a dialog; results
// are 16-bit values. While a call runs, the caller's areas are copied into
// the engine's template areas, which are freed again before it returns.
//
// Auto_template_matching: matches the page (its image and ruled lines)
// against every template of the folder. On a match the caller's list is
// replaced by the template's areas and *templateNumber receives its
// number; 0. Without a page image -1; a failed copy of the areas -111;
// -160 no template matches, -123, -121, -111: the engine's message shows
// and the caller's list and number stay as they were.
QUVEL_C_EXPORT short Auto_template_matching(void* window, void* unused2, Fld** areaList, int templateMode,
                                            void* unused5, void* unused6, char* templateFolder,
                                            std::int16_t* templateNumber);
// ReadTemplate: reads template templateNumber; on success (0) the caller's
// list is replaced by its areas, the folder argument receives the template
// folder and *numberOut the number; otherwise the read's failure and
// nothing changes for the caller.
QUVEL_C_EXPORT short ReadTemplate(void* window, void* unused2, Fld** areaList, int templateMode, void* unused5,
                                  void* unused6, char* templateFolder, int templateNumber, std::int16_t* numberOut);
// The template dialog in its modes. The offsets place the template over the
// page view. After OK:
//   RegTemplate, MatTemplate  0; with a template accepted, the caller's list
//                             is replaced by its areas, the result fields are
//                             freed and the result is its number + 1
//   DelTemplate 1; ModTemplate 0; ConfTemplate the current template number
// Without OK -1. RegTemplate first copies the caller's areas: a failed copy
// is returned (-111). RedTemplate shows the modeless read dialog: 0 shown,
// -1 not; its outcome arrives through GetReadinTemplate, which answers as
// MatTemplate for an outcome of 1 and -1 otherwise.
QUVEL_C_EXPORT short RedTemplate(void* window, void* unused2, void* unused3, int templateMode, int xOffset,
                                 int yOffset, char* templateFolder);
QUVEL_C_EXPORT short GetReadinTemplate(short outcome, Fld** areaList, char* templateFolder);
QUVEL_C_EXPORT short RegTemplate(void* window, void* unused2, Fld** areaList, int templateMode, int xOffset,
                                 int yOffset, char* templateFolder);
QUVEL_C_EXPORT short DelTemplate(void* window, void* unused2, void* unused3, int templateMode, int xOffset,
                                 int yOffset, char* templateFolder);
QUVEL_C_EXPORT short ModTemplate(void* window, void* unused2, void* unused3, int templateMode, int xOffset,
                                 int yOffset, char* templateFolder);
QUVEL_C_EXPORT short MatTemplate(void* window, void* unused2, Fld** areaList, int templateMode, int xOffset,
                                 int yOffset, char* templateFolder);
QUVEL_C_EXPORT short ConfTemplate(void* window, void* unused2, void* unused3, int templateMode, void* unused5,
                                  void* unused6, char* templateFolder, void* unused8);
// GetTemplateRefnameAll: the display names of the folder's templates as a
// block of 88-byte records (i32 slot, i16 use-rules flag, u8 no-adjust
// flag, u8 0, 80-byte CP932 name) in *list, which the caller frees; the
// number of records. -1 for a null list; -150 for a missing folder; -121,
// -123, -122, -111 as the engine's file codes.
QUVEL_C_EXPORT int GetTemplateRefnameAll(quvel::GHandle* list, const char* templateFolder);
// ExportTemplate: the template export dialog; its result.
QUVEL_C_EXPORT short ExportTemplate(void* window, void* parameter);
// DispTemplate: draws the template read or matched (the areas and ruled
// lines of the running template call, once accepted) over the caller's page
// view by exclusive or, so that drawing it again removes it: `target` is
// what the program paints with (platform/ui: DrawTarget), page pixels
// divided by `scale` less the offsets. 1 when drawn, 0 when there is
// nothing to draw.
QUVEL_C_EXPORT int DispTemplate(void* target, int scale, int xOffset, int yOffset);
// ProcTemplateLButton: drags the template over the page. A left-button
// press (0x201) remembers (x, y) and answers x; a move (0x200) with the
// button down (bit 0 of keyState) moves the template's areas and lines by
// scale x the distance since, remembers (x, y), asks the caller's window to
// be painted again and answers 1; a move without the button or without a
// template 0; any other message its value less 0x201.
QUVEL_C_EXPORT int ProcTemplateLButton(void* unused, int message, int keyState, int x, int y, int scale,
                                       int xOffset, int yOffset);

// ---- Character-kind tables ------------------------------------------------------
// A character-kind table flags, for every double-byte code 0x8140..0xEAA5,
// whether the recognisers may answer with it. User tables are listed in the
// user title file and stored beside it as "Charkind" and the index in five
// digits; system tables beside the system title file as "Charkind@" and
// the index. Title files: i16 count, i16 last index, then 257-byte records
// (i16 index, 255 bytes of CP932 title with its zero). Results of the file
// operations: 0 done, -1000 no memory, -1001 a file cannot be opened,
// -1002 a read failed, -1003 a write failed, -1101 no such record.

// CharspecSysEntry: registers the system title file. 0, or -1 when the
// path is longer than 260 bytes (no system file is registered then).
QUVEL_C_EXPORT int CharspecSysEntry(const char* path);

// MakeSpecdataFilename: into `out` (260 bytes), the title file's path cut
// after its last "/" (a path written on Windows: its last "\"), then
// "Charkind" for a negative number, else "Charkind" and the number in five
// digits. 1; 0 when the path has no separator after its first byte (out
// holds the path) or the name would not fit (out empty).
QUVEL_C_EXPORT int MakeSpecdataFilename(const char* titlePath, std::int16_t number, char* out);

// GetTitleList: every system title (index negated) then every user title
// of `userPath`, as 257-byte records in a new block in *list, which the
// caller frees with quvel::ghFree. The number of records; no block when it
// is 0; -1000 no memory; -1 the system file's header cannot be read; the
// system count without a block when the user file's header cannot be read.
QUVEL_C_EXPORT int GetTitleList(const char* userPath, quvel::GHandle* list);

// GetCharSpecIndex: the index of `title` (exact bytes) in the user title
// file (selector > 0) or the system title file (selector <= 0; negated when
// selector < 0). -1 not there; -1001 the file cannot be opened.
QUVEL_C_EXPORT int GetCharSpecIndex(const char* userPath, const char* title, std::int16_t selector);

// GetFirstIndex: the first record of the user title file last given to
// CharSpecset, else of the system title file (index negated); its title
// into `title` (256 bytes). A file without records gives 0 and an empty
// title. -1001 no file opens; -1 a header cannot be read. `path` is not
// read.
QUVEL_C_EXPORT int GetFirstIndex(const char* path, char* title);

// CharSpecset: the table editor on the user title file, shown through the
// engine UI port. mode 1 registers a new table (title: the new title), 2
// modifies, 3 deletes and 5 picks a table (title in and out, 260 bytes).
// 1 after OK, -1 after Cancel or when there is nothing to show.
QUVEL_C_EXPORT short CharSpecset(void* parent, const char* userPath, char* title, int mode);

// ---- Background and cell colours ------------------------------------------------
// Rectangle lists: blocks of `count` rectangles of four int32 (left, top,
// right, bottom: columns left .. right - 1, rows top .. bottom); a count past
// the block is cut to it. Colour blocks: count x 4 + 2 bytes, one uint32 per
// rectangle: for 24-bit pictures the stored bytes p2, p1, p0 in bits
// 16-23, 8-15, 0-7, for 8-bit pictures the byte value; 0xFFFFFF white. The
// letter mask is the binary page unless a switch says the picture's own.

// SetBackgroundColor: measures each rectangle of `picture` (1, 8 or 24
// bits; changed in place) and, with `fill`, paints its letters over with the
// background. With `colors` a new colour block is stored there (the
// caller frees it). 1.
QUVEL_C_EXPORT int SetBackgroundColor(CPICT_INFO* picture, quvel::GHandle rects, int count, int fill, int ownMask,
                                      quvel::GHandle* colors);

// GetBackGroundColor: the background colours of a 24-bit packed bitmap's
// rectangles, as a new colour block; with `fill` *dib is replaced by the
// painted bitmap (the old block freed) when that can be made. Null for a
// bitmap with a colour table.
QUVEL_C_EXPORT quvel::GHandle GetBackGroundColor(quvel::GHandle* dib, quvel::GHandle rects, int count, int fill);

// GetFirstCellBkColor: keeps a picture of the page's bitmap `dib` and
// returns the colour of the cell `rect` (four int32); white without a
// bitmap. GetNextCellBkColor: the next cell against the kept picture
// (white when none is kept). CloseCellBkColor: releases the picture.
QUVEL_C_EXPORT std::uint32_t GetFirstCellBkColor(const std::int32_t* rect, quvel::GHandle dib);
QUVEL_C_EXPORT std::uint32_t GetNextCellBkColor(const std::int32_t* rect);
QUVEL_C_EXPORT void CloseCellBkColor();

// setFieldNum: numbers the fields of a list 1, 2, 3 ... in list order
// (column -1) and returns the list; null for a null list.
QUVEL_C_EXPORT Fld* setFieldNum(Fld* list);

// ---- Skew measurement ---------------------------------------------------------

// SlopeThresholdInit: sets the skew measurement's default thresholds (done
// by every page-state reset). normalizeSlopeThreshold: scales them for a
// reduction and a working resolution in dpi.
QUVEL_C_EXPORT void SlopeThresholdInit();
QUVEL_C_EXPORT void normalizeSlopeThreshold(std::int16_t reduction, std::int16_t dpi);

// imageDirection: the writing direction of the rectangle (four int32) of a
// 1-bit picture, *direction 0 horizontal or 1 vertical; the picture is not
// changed. 1, -111, -150 for a null argument.
QUVEL_C_EXPORT int imageDirection(CPICT_INFO* image, const quvel::Rect* rect, std::int16_t* direction);

// getVirtualDpi: the resolution at which the characters of a 1-bit page
// have their usual size (the page set-up's estimate; see
// engine/layout/regions/virtual_resolution.h). *virtualDpi -1 first; 1 with it set,
// 0 when no character size could be measured, -111, -150 for a null
// virtualDpi.
QUVEL_C_EXPORT int getVirtualDpi(std::int16_t* virtualDpi, CPICT_INFO* image);

// getSlopeLetterRect: the letter-sized components of a rectangle that the
// skew measurement samples, appended to *list (free with freeOutlineList).
// 1 letters found, 0 none or the rectangle is a picture, -111.
QUVEL_C_EXPORT int getSlopeLetterRect(Outline** list, CPICT_INFO* image, const quvel::Rect* rect,
                                      std::int16_t step);

// ---- Binary image scaling ------------------------------------------------------

// zoomByRound: a 1-bit picture scaled by sx and sy into *dst (a new record,
// its old pixels not released), every target pixel the nearest source
// pixel; the width field becomes bytes per row x 8. 1, -111.
QUVEL_C_EXPORT int zoomByRound(CPICT_INFO* dst, const CPICT_INFO* src, double sx, double sy);
// zoomBySpline: columns 0..lastColumn of a 1-bit picture scaled by sx and
// sy with smooth outlines (closed splines through the scaled borders of its
// black regions), cropped to the black content; no border gives an empty
// picture. 1, -111.
QUVEL_C_EXPORT int zoomBySpline(CPICT_INFO* dst, const CPICT_INFO* src, std::int32_t lastColumn, double sx,
                                double sy);

// ---- Paper direction ------------------------------------------------------------

// AutoRotatePaper: the counter-clockwise angle (0, 90, 180 or 270) that puts
// the binary page upright, found by reading sample letters in the four
// quarter turns with the recogniser in its coarse mode; the engine mode is
// put back before the call returns, the page images are not changed. The
// recogniser keeps mixed grade 1, zoom 2 and character kinds (0, 0): set a
// field's kinds again before reading it. -1 when there is no binary page,
// the direction stays undecided or memory runs out.
QUVEL_C_EXPORT int AutoRotatePaper();

// ---- Instant recognition ----------------------------------------------------------

// InstantRecognizeEx: reads one picture (1, 4, 8 or 24 bits) to text in a
// single call, without the page state's images or layout: the picture is
// converted, turned upright, deskewed (thoroughness: nonzero scans the whole
// page), cleaned of dot noise and laid out as one area with `attributes`
// (null: the default attributes; a picture area gives no text), and its
// text is written into the caller's blocks: `cellBuffer` of 18-byte text
// cells and `rectBuffer` of 16-byte rectangles. *cellCount and *rectCount
// hold the capacities on entry (never more than the blocks hold; the blocks
// are not grown) and the numbers written on return. A 1-bit picture is
// taken over: the record comes back empty and its pixels are released.
// The Chinese mode is left off. 0 done (also when nothing was read or the
// picture has no pixels); -1 another depth (nothing written); -111 out of
// memory; a failing result of the recognition unchanged (99 stopped).
QUVEL_C_EXPORT int InstantRecognizeEx(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                                      quvel::GHandle cellBuffer, int* cellCount, quvel::GHandle rectBuffer,
                                      int* rectCount, void* ignored, int thoroughness);
// InstantRecognize: InstantRecognizeEx with thoroughness 0.
QUVEL_C_EXPORT int InstantRecognize(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                                    quvel::GHandle cellBuffer, int* cellCount, quvel::GHandle rectBuffer,
                                    int* rectCount, void* ignored);

// ---- Rotation and deskew -----------------------------------------------------------
// RotateImageEx, RotateImage, AutoRotateEx, AutoRotateEx2, AutoRotate,
// ManualRotate.
#include "engine/frame/rotation_entry.h"
