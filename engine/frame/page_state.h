#pragma once
// The engine's page state: the one page that libdorvane holds at a time,
// process-wide, and that every export works on. Everything runs on the
// caller's thread, one call at a time.
//
// The engine owns every image and list held here: images are released with
// clearPageImage, fields with the field-list operations, ruled lines with
// freeKeisenList. Whatever replaces one of them releases the old one first.

#include <cstdint>

#include "records/records.h"
#include "records/keisen.h"
#include "engine/templates/template_context.h"
#include "platform/imageio/cpict_info.h"

class LayoutMainPort;
class RecognitionPort;

// Path buffers: kPathBufferSize bytes with the final zero, as stored.
inline constexpr int kPathBufferSize = 260;
inline constexpr int kTemplateFolderSize = 272;

// A page image slot: a group of five picture records released together
// (clearPageImage). The first record is the image the slot is named for; the
// binary image's slot keeps the reduced image in its fourth record.
inline constexpr int kPageImageRecords = 5;
using PageImageSlot = CPICT_INFO[kPageImageRecords];
inline constexpr int kShrinkImageRecord = 3;

// The template mode value after a reset.
inline constexpr int kDefaultTemplateMode = 8;
// The colour (0xBBGGRR) of the brush that recognition draws with after a reset.
inline constexpr std::uint32_t kDefaultRecgBrushColor = 0x7F7FFF;

// The undo history keeps this many layouts (engine/frame/layout_history.h).
inline constexpr int kHistorySlots = 10;

struct SelectedRect {
  std::int16_t x1, y1, x2, y2;
};

struct PageState {
  // Page images (the picture records of the image layer).
  PageImageSlot layoutImage;  // [0] binary page, 1 bit; [kShrinkImageRecord] reduced to 1/8 during GetLayout
  PageImageSlot gimg0;        // grey page, 8 bits
  PageImageSlot colorImage;   // colour page
  PageImageSlot rcgImage;     // 1-bit recognition work image with layoutImage's geometry
  PageImageSlot closedImage;  // closed copy of the binary page, when the set-up makes one

  LayoutFlds curLayout;       // the current layout; [0] holds the areas only while a layout runs
  KeisenLists keisenLists;    // the page's ruled lines (horizontal and vertical)
  Fld* unconnectedFlds;       // copy of the result fields made for the caller

  // The undo history: slot 0 the newest snapshot (lists [1]-[4] only), a
  // slot at or past historyCount empty; historyNo the slot curLayout shows.
  // The reset keeps it; the release at unload frees it.
  LayoutFlds layoutHistory[kHistorySlots];
  int historyCount;           // 0..kHistorySlots
  int historyNo;              // 0..kHistorySlots - 1

  char userDataFolder[kPathBufferSize];     // the user's recognition data
  char templateFolder[kTemplateFolderSize]; // first folder of the template-folder chooser
  char charKindTitleFile[kPathBufferSize];  // the user character-kind title file

  void* callerWnd;            // window of the running call; owns the engine's message boxes
  void* callerDC;             // its drawing target

  int messagesOn;             // 0: the engine shows no message box
  std::int16_t progressOn;    // 1 while a timed call runs its progress dialog

  const CharKindData* charKindData;  // what laid-out fields point to
  // The recognisers the frame hands down with the page; null: the
  // library's own (loadedRecognition). Tests of the exports put a double here.
  const RecognitionPort* recognisers;
  // The layout main the frame runs and hands down with the page; null: the
  // library's own. Tests of the exports put a double here.
  const LayoutMainPort* layoutMain;
  AreaAttributes defaultAttributes;  // where no caller attributes exist
  SelectedRect selectedRect;         // found by GetSelectedRect
  TemplateContext templ;             // the form-template code's state
  std::uint32_t recgBrushColor;      // 0xBBGGRR
  int borderNoiseRemove;             // 1: GetLayout whitens the page outside its text block
};

// The process-wide page state.
PageState& pageState();

// The engine's character-kind record, where a reset points charKindData:
// three empty texts after a reset.
const CharKindData* builtinCharKindData();

// Replaces the three texts of that record (what the fields laid out on it
// read) with copies of the caller's (a null entry as an empty text), as a
// recognition call hands them in.
void setCharKindTexts(const CharKindData& kinds);

// Sets the page state as the library's load does: everything empty, no
// folders, messages on.
void loadPageState();

// The page-state reset of start-up, in this order: the parameter defaults of
// the ruled-line, template, slope, layout and line-recognition steps;
// charKindData to the built-in tables; the default attributes (direction
// undecided, zoom word 2, paragraph splits at indents and at line roles on);
// no selected rectangle; every page image, the page's and the template's
// ruled lines and the five lists of the current layout released and emptied;
// template mode 8 with empty template texts; the default brush colour. The
// undo history, the folders and the message switch are kept. Returns 1.
int resetPageState();

// Releases everything the page state holds (at unload): the reset's images
// and lists, the unconnected fields and the undo history.
void releasePageState();
