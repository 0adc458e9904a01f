// GetRecg: the parameter block in and out, the page's recognition and the
// font values of the cells; FirstSentence over the page held by the engine.

#include "engine/frame/recognition_entry.h"

#include <algorithm>

#include "engine/frame/dorvane.h"
#include "engine/frame/layout_area_lists.h"
#include "engine/frame/page_context.h"
#include "engine/frame/page_setup.h"
#include "engine/frame/page_state.h"
#include "engine/linerecog/layout_recognition.h"
#include "engine/linerecog/line_marks.h"
#include "engine/linerecog/recog_dispatch.h"
#include "engine/linerecog/result_stream.h"
#include "platform/base/byte_order.h"
#include "platform/imageio/imageio.h"
#include "platform/ostrel/ostrel.h"

namespace {

// Runs one recognition call on the page the engine holds. The caller's block is copied into the
// shared output state, the dispatcher reads the fields of the current layout into the caller's
// buffers through that state, and the counts go back into the block at the end. When asked for, a
// font pass in between matches each character cell to its recognised box by rectangle, so it needs
// both the finished cells and the result fields. The window and the colour picture are held by
// guards that release them on every return.
constexpr std::int16_t kEnglishEngineOut = 2;

// Set at the first classification and not cleared again, so the font dictionary is opened once per
// process.
bool fontDictionaryOpened = false;

// The caller's picture for the colours of the characters, released at the end.
struct CallerPicture {
  CPICT_INFO picture{};
  // True only after pictureFromDib succeeded; otherwise the destructor leaves the picture alone.
  bool held = false;
  ~CallerPicture() {
    if (held) ClearCPictInfo(&picture);
  }
};

// The running call's window and view, given back at the end.
struct CallerView {
  explicit CallerView(void* window) {
    pageState().callerWnd = window;
    beginRecgDrawing(static_cast<quvel::ui::WindowRef>(window), 1);
  }
  // Drawing is ended first, while the page state still names the window and its device context.
  ~CallerView() {
    endRecgDrawing();
    pageState().callerWnd = nullptr;
    pageState().callerDC = nullptr;
  }
  // A copy would end the drawing a second time.
  CallerView(const CallerView&) = delete;
  CallerView& operator=(const CallerView&) = delete;
};

// The lists are rings whose head carries no entry: each walk starts after the head and stops on
// coming back to it. The first box with all four coordinates equal wins; one that is off by a
// single pixel does not match.
const Recg* findBoxWithRect(const Fld& field, const CellRect& rect) {
  if (field.lines == nullptr) return nullptr;
  for (const TextLine* line = field.lines->next; line != field.lines; line = line->next) {
    if (line->chosen == nullptr) continue;
    for (const Recg* r = line->chosen->next; r != line->chosen; r = r->next) {
      if (r->x1 == rect.x1 && r->y1 == rect.y1 && r->x2 == rect.x2 && r->y2 == rect.y2) return r;
    }
  }
  return nullptr;
}

const Recg* findRecognisedBox(Fld* fields, const CellRect& rect) {
  if (fields == nullptr) return nullptr;
  for (const Fld* f = fields->next; f != fields; f = f->next) {
    if (f->attr.code == kAreaCodePicture || f->attr.kind == kFldKindPicture) continue;
    // Only an automatic area that turned out to be a table is searched through its cells. A table
    // with another area code goes to the branch below and is searched by its own lines.
    if (f->attr.code == kAreaCodeAuto && f->attr.kind == kFldKindTable) {
      if (f->cells == nullptr) continue;
      for (const Fld* cell = f->cells->next; cell != f->cells; cell = cell->next) {
        if (const Recg* r = findBoxWithRect(*cell, rect)) return r;
      }
    } else if (const Recg* r = findBoxWithRect(*f, rect)) {
      return r;
    }
  }
  return nullptr;
}

void putFontValue(TextCell& cell, std::int16_t value) {
  quvel::writeLe16(cell.bytes + kCellFontOffset, static_cast<std::uint16_t>(value));
}

void classifyFonts(Fld* fields) {
  if (!fontDictionaryOpened) {
    OpenKwFDic();
    fontDictionaryOpened = true;
  }
  // A copy of the record alone: the pixels are still the page's own.
  CPICT_INFO page = pageState().layoutImage[0];
  FontClassificationALL(&page, fields, 1);
  RecgOutputState& out = recgOutputState();
  const std::size_t cells = static_cast<std::size_t>(std::max(out.cellCount, 0));
  // Rectangles are numbered from 1 and entry 0 stands for none, so with rectCount 3 the valid
  // indexes are 1 to 3 and the span needs 4 entries.
  const std::size_t rects = out.rects != nullptr ? static_cast<std::size_t>(std::max(out.rectCount + 1, 0)) : 0;
  if (out.cells == nullptr) return;
  assignCellFonts({out.cells, cells}, {out.rects, rects}, fields);
}

}  // namespace

void copyRecgParamIn(const GetRecgParam& param) {
  RecgOutputState& out = recgOutputState();
  // Read before the state is replaced: a cellSeparator other than 0 or 1 keeps the one from the
  // call before.
  const std::int16_t keptSeparator = out.cellSeparator;
  RecgOutputState s;
  s.cells = param.cells;
  // Negative counts and capacities are taken as 0, here and below.
  s.cellCount = std::max<std::int16_t>(param.cellCount, 0);
  s.cellCapacity = std::max<std::int16_t>(param.cellCapacity, 0);
  s.rects = param.rects;
  s.rectCount = std::max<std::int16_t>(param.rectCount, 0);
  s.rectCapacity = std::max<std::int16_t>(param.rectCapacity, 0);
  s.confidences = param.confidences;
  s.confidenceCount = param.confidenceCount;
  s.halfWidth = param.halfWidth;
  s.halfWidthCodes = param.halfWidthCodes;
  s.halfWidthCount = param.halfWidthCount;
  s.cellSeparator = keptSeparator;
  if (param.cellSeparator == 1) s.cellSeparator = kCellComma;
  if (param.cellSeparator == 0) s.cellSeparator = kCellTab;
  // The numbering differs from cellSeparator: there 1 is the comma and 0 the tab, here 1 is the
  // tab, 2 the comma and anything else a line feed.
  s.fieldSeparator = param.fieldSeparator == 1 ? kCellTab : param.fieldSeparator == 2 ? kCellComma : kCellLineFeed;
  s.hyphenJoin = param.hyphenJoin;
  s.showStopWindow = param.noRepaint;
  // The fields read their ruby markup from the page's record.
  setCharKindTexts(param.charKinds);
  s.charKindData = param.charKinds.entries[0];
  s.rubyStartMark = static_cast<const char*>(param.charKinds.entries[1]);
  s.rubyEndMark = static_cast<const char*>(param.charKinds.entries[2]);
  s.altCharKind = param.qualityMode;
  s.pictureFilter = param.pictureFilter;
  s.recogOption = param.recogOption;
  s.englishEngine = param.englishEngine;
  s.multiLangOption = param.multiLangOption;
  s.userDataFolder = pageState().userDataFolder;
  // The whole state is replaced, so output fields not set above fall back to their defaults and
  // nothing else carries over from an earlier call.
  out = s;
}

void copyRecgParamOut(GetRecgParam& param) {
  const RecgOutputState& out = recgOutputState();
  param.cellCount = static_cast<std::int16_t>(out.cellCount);
  param.rectCount = static_cast<std::int16_t>(out.rectCount);
  param.confidenceCount = out.confidenceCount;
  // This overwrites the caller's choice, so a block used again passes 2 in unless the caller sets
  // the word anew.
  param.englishEngine = kEnglishEngineOut;
}

void assignCellFonts(std::span<TextCell> cells, std::span<const CellRect> rects, Fld* fields) {
  // Both values outlive a line or field and change only when a box is found. After a box with
  // fontClass 4, fontValueA 1 and fontValueB 0, its cell gets 5, a following line end 2 and a
  // field end 1.
  std::int16_t valueA = 0;
  std::int16_t valueB = 0;
  for (TextCell& cell : cells) {
    if (cell.bytes[kCellLeadOffset] == 0 && cell.bytes[kCellCodeOffset] == kCellLineEnd) {
      putFontValue(cell, valueA);
      continue;
    }
    if (cell.bytes[kCellLeadOffset] == 0 && cell.bytes[kCellCodeOffset] == kCellFieldEnd) {
      putFontValue(cell, valueB);
      continue;
    }
    const auto index = static_cast<std::int16_t>(quvel::readLe16(cell.bytes + kCellRectOffset));
    // Index 0 or below means no rectangle, and one past the span is skipped as well, before it is
    // used to read `rects`.
    if (index <= 0 || static_cast<std::size_t>(index) >= rects.size()) continue;
    const Recg* box = findRecognisedBox(fields, rects[static_cast<std::size_t>(index)]);
    if (box == nullptr) {
      // 0 tells "no box" apart from font class 0, which is written as 1.
      putFontValue(cell, 0);
      continue;
    }
    putFontValue(cell, static_cast<std::int16_t>(box->fontClass + 1));
    valueA = static_cast<std::int16_t>(box->fontValueA + 1);
    valueB = static_cast<std::int16_t>(box->fontValueB + 1);
  }
}

short GetRecg(void* window, void*, quvel::GHandle picture, void*, int templateMode, GetRecgParam* param, void*, void*,
              int fontSwitch) {
  return getRecgOnPage(framePageContext(), window, picture, templateMode, param, fontSwitch);
}

short getRecgOnPage(const PageContext& context, void* window, quvel::GHandle picture, int templateMode,
                    GetRecgParam* param, int fontSwitch) {
  PageState& state = pageState();
  Fld* fields = state.curLayout.list[kLayoutFields];
  // Checked before the block, so a page without fields gives 0 even when `param` is null.
  if (fields == nullptr) return 0;
  if (param == nullptr) return kEngineNotRun;
  state.templ.mode = static_cast<std::int16_t>(templateMode);
  // Declared before the picture, so on return the picture is released first and the drawing is
  // ended last.
  CallerView view(window);
  CallerPicture colour;
  // A picture that cannot be converted is no error: recognition runs on without colours.
  if (picture != nullptr) colour.held = pictureFromDib(picture, &colour.picture) == 1;

  copyRecgParamIn(*param);
  CPICT_INFO& page = state.layoutImage[0];
  // The width handed down is the full row in bits, padding included: 100 bytes per row give 800
  // even for a page 790 pixels wide.
  const short result = dispatchRecgByLang(context, fields, page.bytesPerRow * 8, page.height, &state.curLayout,
                                          colour.held ? &colour.picture : nullptr, &page, &state.closedImage[0],
                                          static_cast<quvel::ui::WindowRef>(window));
  // The switch is cut to 16 bits before the test, so 65536 counts as off. The field list is read
  // afresh because the dispatcher was given the layout to work on.
  if (static_cast<std::int16_t>(fontSwitch) > 0 && result == 0) classifyFonts(state.curLayout.list[kLayoutFields]);
  // The counts go back even when recognition failed; only the two early returns leave the block
  // untouched.
  copyRecgParamOut(*param);
  return result;
}

int FirstSentence(char** text, int* length, int minCount, const AreaAttributes* attributes) {
  PageState& state = pageState();
  // The page area is prepared as GetLayout prepares the caller's areas.
  AreaAttributes area = attributes != nullptr ? *attributes : firstSentenceDefaultAttributes();
  // Works on the local copy, so the caller's attributes stay as they were.
  prepareAreaAttributes(area, state.charKindData);
  return firstSentenceLayout(framePageContext(), text, length, minCount, &area, state.layoutImage,
                             state.rcgImage, &state.keisenLists, state.closedImage);
}
