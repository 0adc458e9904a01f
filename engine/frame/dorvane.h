#pragma once
// libdorvane, the layout engine: its exports, bound by name.
//
// The engine holds one page at a time and every export works on it, on the
// caller's thread, one caller at a time. Callers follow this order:
//   1. once: SetFolderPath with types 2, 3 and 4, then initLayoutParam;
//   2. per page: the image set-up, layout, recognition and the field file,
//      with edits in any order;
//   3. once at the end: PostLayout.
// Results are the 16-bit codes of engine/records/engine_results.h (callers use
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

#include "engine/records/engine_results.h"
#include "engine/records/records.h"
// Recognition switches: SetLowQualityRecog, GetLowQualityRecog,
// SetRejectoutRecog, GetRejectoutRecog.
#include "engine/layout/recognition_switches.h"
#include "platform/base/export.h"
#include "platform/base/global_memory.h"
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
// binaries), keeps the user character-kind title file, binds the
// multi-language engine, starts the OmniPage engine when it is not yet
// started, and resets the page state (releasing any page it held).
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

// PreLayout: starts the multi-language engine for the caller's window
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
