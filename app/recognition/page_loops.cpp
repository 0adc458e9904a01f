// The recognise and lay-out loops (page_loops.h).

#include "app/recognition/page_loops.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/core/folder_slots.h"
#include "app/core/frame_services.h"
#include "app/core/message_format.h"
#include "app/core/string_table.h"
#include "app/recognition/area_list.h"
#include "platform/base/cp932.h"
#include "platform/base/global_memory.h"

namespace quvel::app {
namespace {

// Runs recognition and layout analysis over a set of pages and passes the outcome to the text
// document and the windows. RecognizePages settles which pages to read, allocates two buffers that
// its pages share, and calls recognizeOnePage for each usable id; that builds a request, runs the
// driver and gives the cells to handOver. LayoutPages is the parallel path through layoutOnePage
// and layoutTemplate, without text output. Both take their collaborators from LoopContext and stop
// at the first page that does not succeed. The last functions are entry points that set the run's
// options.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8).value_or(std::string()); }

constexpr std::string_view kRecognitionFailed = "認識に失敗しました。";
constexpr std::string_view kOwnTextSizeOne =
    "欧米語認識できる画像のサイズはA3（297×420mm）の300dpiまでとなっています。\n"
    "この画像はサイズを超えている為認識する事ができませんでした。";
constexpr std::string_view kOwnTextSizeSeveral =
    "画像サイズが制限を越えた画像がありました。\nそれらの画像は認識する事ができませんでした。\n"
    "欧米語認識できる画像のサイズはA3（297×420mm）の300dpiまでとなっています。";
constexpr std::string_view kAlreadyLaidOut =
    "設定されている範囲はすでにレイアウト解析済みです。\n新しい範囲を設定してください。";
constexpr std::string_view kWork = "認識";
constexpr std::string_view kSizeLimitLogLine = "画像サイズが制限を越えたため認識することができませんでした。";

// Stores the low byte first whatever the host's byte order: 0x0102 is written as 02 01.
void putU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Both tests are needed: the code byte counts as a field end only when the cell's first byte is
// zero.
bool isFieldEnd(const TextCell& cell) { return cell.bytes[0] == 0 && cell.bytes[kCellCodeOffset] == kCellFieldEnd; }

// The bytes of the current attributes a page changes, put back after it.
struct AttributeBackup {
  // A null pointer is accepted and makes the guard do nothing. Otherwise the guard keeps the raw
  // pointer, so the attributes must outlive it.
  explicit AttributeBackup(AreaAttributes* attributes) : attributes_(attributes) {
    if (attributes_ != nullptr) saved_ = *attributes_;
  }
  // Only these seven members go back; a change to another member during the page stays. A member
  // that setPageLanguage newly alters must be added here, or its value leaks into the next page.
  ~AttributeBackup() {
    if (attributes_ == nullptr) return;
    attributes_->language = saved_.language;
    attributes_->languageByRecog = saved_.languageByRecog;
    attributes_->mixedEuropean = saved_.mixedEuropean;
    attributes_->mixedRatio = saved_.mixedRatio;
    attributes_->splitAtIndent = saved_.splitAtIndent;
    attributes_->splitAtRole = saved_.splitAtRole;
    attributes_->european = saved_.european;
  }
  AttributeBackup(const AttributeBackup&) = delete;
  AttributeBackup& operator=(const AttributeBackup&) = delete;

 private:
  AreaAttributes* attributes_;
  AreaAttributes saved_{};
};

// The language bytes of a page; `clearWestern` for the layout loop.
void setPageLanguage(LoopContext& context, AreaAttributes* attributes, bool clearWestern) {
  const LoopSettings& s = context.settings;
  if (s.multiLanguageMode == 2) {
    // Languages 1 to 3 become modes 100, 200 and 300; a value outside that range gives mode 0.
    const int mode = s.asianLanguage >= 1 && s.asianLanguage <= 3 ? s.asianLanguage * 100 : 0;
    context.driver->SetGBKLang(mode);
    if (attributes != nullptr) {
      attributes->language = 0;
      attributes->languageByRecog = 0;
      if (clearWestern) attributes->european = 0;
    }
  } else {
    // Resets the driver's mode, which would otherwise stay as an earlier run in an Asian language
    // left it. The attributes keep their own language settings unless automatic language is on.
    context.driver->SetGBKLang(0);
    if (attributes != nullptr && s.layoutLangAuto) {
      attributes->languageByRecog = 1;
      switch (s.layoutRcgJMode) {
        case 0: attributes->mixedEuropean = 0; attributes->mixedRatio = 0; break;
        case 1: attributes->mixedEuropean = 1; attributes->mixedRatio = 1; break;
        case 3: attributes->mixedEuropean = 1; attributes->mixedRatio = 3; break;
        // Mode 2 and unlisted values land here, so mixed reading with ratio 2 is the fallback;
        // only mode 0 turns mixing off.
        default: attributes->mixedEuropean = 1; attributes->mixedRatio = 2; break;
      }
    }
  }
  if (attributes != nullptr) {
    const std::uint8_t split = s.indentSplit ? 1 : 0;
    attributes->splitAtIndent = split;
    attributes->splitAtRole = split;
  }
}

// The page's language for the text document.
int pageLanguage(const LoopSettings& s, const RecognitionRequest& request) {
  if (s.multiLanguageMode == 2) return s.asianLanguage == 1 ? 2001 : s.asianLanguage == 2 ? 2002 : 2003;
  if (request.areaList != nullptr && *request.areaList != nullptr) {
    int language = 0;
    // The first area with a nonzero language decides, since returning false ends the walk. Areas
    // with languages 0, 0, 5, 7 give 5; if all are 0 the result is 0.
    forEachArea(*request.areaList, [&](Fld* area, int) {
      language = area->attr.language;
      return language == 0;
    });
    return language;
  }
  return request.attributes != nullptr ? request.attributes->language : 0;
}

int engineModeOf(const LoopSettings& s, const LoopPages& pages, int id) {
  // On a colour page the level is replaced, not adjusted: level 3 gives 10 and the others give 11.
  // Elsewhere the level passes through unchanged.
  if (s.colourBaseRecog && pages.IsColourPage(id)) return s.jEngineLevel == 3 ? 10 : 11;
  return s.jEngineLevel;
}

// The re-recognition question of a run over chosen pages: kChoiceNone when
// none was needed, -1 for cancel.
int askAboutResults(LoopContext& context, const std::vector<int>& ids) {
  if (!context.prompts->MessagesOn()) return kChoiceNone;
  const bool anyResult = std::any_of(ids.begin(), ids.end(), [&](int id) { return context.pages->PageMark(id) > 0; });
  if (!anyResult) return kChoiceNone;
  const bool several = ids.size() > 1;
  const std::string text = several ? loadString(kIdsSomePagesRecognised).value_or(std::string()) : std::string();
  if (context.seams != nullptr) context.seams->RestoreTextWindow();
  const int choice = context.prompts->AskRerecognize(text, several);
  // The prompt reports a cancel as kChoiceNone, the same value this function returns when no
  // question was needed. Mapping it to -1 keeps the two apart for choosePages, which tests for a
  // negative choice.
  return choice == kChoiceNone ? -1 : choice;
}

// The pages of a run and the choice; false when the run ends before any
// page (`result` holds its result).
bool choosePages(LoopContext& context, const RecognizeRun& run, std::vector<int>& ids, int& choice, short& result) {
  if (run.allPages) {
    ids = context.pages->UnprocessedPages();
    // Set before the emptiness test so that a run over unprocessed pages needs no question. If
    // none are left, the user's answer replaces it and the run covers all pages.
    choice = kChoiceOverwrite;
    if (ids.empty()) {
      const std::string work = cp932(kWork);
      const std::string text = formatMessage(loadString(kIdsAllPagesDone).value_or(std::string()), {work, work});
      choice = context.prompts->AskRerecognize(text, false);
      if (choice == kChoiceNone) {
        result = kRunCancelled;
        return false;
      }
      ids = context.pages->AllPages();
    }
    return true;
  }
  if (run.useGivenList) {
    // A given list is taken as it is, even when empty, and no question is asked, so the choice
    // stays kChoiceNone.
    ids = run.givenIds;
    return true;
  }
  if (run.selectedAreaOnly) {
    // Without a frame the id is 0, which RecognizePages passes over as done.
    ids = {context.frame != nullptr ? context.frame->GetCurPageId() : 0};
  } else {
    ids = context.pages->SelectedPages();
    if (ids.empty()) {
      if (context.prompts->MessagesOn()) context.prompts->ShowMessage(loadString(kIdsNoUsablePageSelected).value_or(""));
      // An empty selection ends the run as done, not as failed, so callers that test for kRunDone
      // treat it as success.
      result = kRunDone;
      return false;
    }
  }
  choice = askAboutResults(context, ids);
  if (choice < 0) {
    result = kRunCancelled;
    return false;
  }
  return true;
}

// Call this after GetRecogInput, because it overwrites the counts and options in the request. The
// zeroed counts are the starting point for what the driver adds.
void fillRequestCommon(RecognitionRequest& request, const LoopSettings& s) {
  request.cellCount = 0;
  request.rectCount = 0;
  request.third = nullptr;
  request.thirdCount = 0;
  request.engineWord = 0;
  request.cellSeparator = 0;
  request.fieldSeparator = 0;
  request.lineEndHyphen = s.lineEndHyphen;
  request.ignoreTextInImages = s.ignoreTextInImage;
  request.minCharSize = s.minCharSize;
  request.maxCharSize = s.maxCharSize;
  request.lowQuality = s.lowQualityRecog;
  request.obliqueText = s.slantRecog;
  request.rejectOut = s.rejectOut;
}

// Lives for a whole run. The two buffers are reused from page to page, so nothing may keep a
// pointer into them after handOver returns.
struct RunState {
  UniqueGHandle cells;
  UniqueGHandle rects;
  std::vector<int> ids;
  int choice = kChoiceNone;
  int sizeLimitPages = 0;
  int rememberedArea = 0;
};

// Hands a read page to the text document; the run result.
short handOver(LoopContext& context, RecognitionRequest& request, int id, int mode, int rectsBefore, short added) {
  const LoopSettings& s = context.settings;
  // Both locks must last until AppendRecognizedText has returned, because the spans passed to it
  // point straight into these buffers.
  GLockGuard cellLock(request.cells);
  GLockGuard rectLock(request.rects);
  auto* cells = static_cast<TextCell*>(cellLock.data());
  auto* rects = static_cast<CellRect*>(rectLock.data());
  // A page on which nothing was read still gets one field end and one page-sized rectangle, so the
  // text document receives an entry for it.
  if (added == 0) {
    MakeEmptyPageResult(cells, rects, request.width, request.height);
    request.cellCount = 1;
    request.rectCount = 1;
    added = 1;
  }
  const std::vector<PictureAreaRecord> pictures = context.view->SpecialAreas(kMaxPictureAreas);
  const int language = pageLanguage(s, request);
  std::span<const TextCell> pageCells(cells, static_cast<std::size_t>(request.cellCount));
  // Declared outside the branch because pageCells may point into it until the append below. The
  // rectangles are not filtered, so the rectangle numbers in the remaining cells stay valid.
  std::vector<TextCell> filtered;
  if (s.lineCRControl) {
    filtered = FilterFieldsForLineControl(pageCells);
    pageCells = filtered;
  }
  // Entry 0 of the rectangles is the placeholder the engine never writes.
  const int rectCount = request.rectCount - rectsBefore + 1;
  // The cast relies on CellRect and Rect having the same layout; change neither alone. A negative
  // count is raised to 0 before the conversion to an unsigned size.
  std::span<const Rect> pageRects(reinterpret_cast<const Rect*>(rects), static_cast<std::size_t>(std::max(rectCount, 0)));
  const int written = context.text->AppendRecognizedText(pageCells, pageRects, id, pictures, language, request, mode);
  return written > 0 ? kRunDone : kRunFailed;
}

// Steps after a page: areas reloaded or cleared.
void afterPage(LoopContext& context, const RecognizeRun& run, int rememberedArea) {
  if (context.settings.remainLayout) {
    context.view->DeselectAreas();
    context.view->ReloadPageAreas();
    // Reloading comes after the selection was dropped, so the area is selected again by the index
    // that RecognizePages noted before the first page.
    if (run.selectedAreaOnly && rememberedArea > 0) context.view->SelectArea(rememberedArea);
    context.view->Repaint();
  } else {
    context.view->ClearAllAreas();
  }
}

// The windows after a read page: the text window arranged with the image
// or shown (not in an unattended run), then what the options ask of the
// text.
void showResult(LoopContext& context, bool unattended) {
  const LoopSettings& s = context.settings;
  LoopSeams* seams = context.seams;
  if (!unattended && s.arrangeWindows) {
    context.text->ShowTextWindow(s.arrangeStacked ? kArrangeStacked : kArrangeSideBySide);
    if (seams != nullptr) seams->RefreshCandidateToolBar();
  } else if (!unattended) {
    context.text->ShowTextWindow(kArrangeNone);
  }
  if (seams == nullptr) return;
  // Reanalysis runs before the replace list, so replacements apply to the reanalysed text. The
  // find dialog and text view are refreshed last to pick up both changes.
  if (s.reanalyzeAfter && s.multiLanguageMode == 0) seams->ReanalyzeText();
  if (s.replaceListAfter && seams->ReplaceListCount() >= 1) seams->ApplyReplaceList();
  seams->RefreshFindDialog();
  seams->RefreshTextView();
}

// One page of the recognise loop; the run result.
short recognizeOnePage(LoopContext& context, const RecognizeRun& run, RunState& state, int id) {
  const LoopSettings& s = context.settings;
  const int mark = context.pages->PageMark(id);
  // A skipped page reports kRunDone so that the loop moves on to the next one. No request is built
  // and its stored result is left alone.
  if (mark > 0 && state.choice == kChoiceSkip) return kRunDone;
  const int mode = mark > 0 ? state.choice : 0;
  {
    GLockGuard lock(state.cells.get());
    // The buffer still holds the previous page's cells; clearing its full size keeps them from
    // being taken for this page's.
    std::memset(lock.data(), 0, ghSize(state.cells.get()));
  }
  context.pages->BackUpWorkState();
  if (context.seams != nullptr) context.seams->EndLinkedDisplays();
  context.view->BringToTop();

  RecognitionRequest request;
  context.view->GetRecogInput(request, run.selectedAreaOnly);
  request.cells = state.cells.get();
  request.rects = state.rects.get();
  fillRequestCommon(request, s);
  const HalfWidthChoice half = ChooseHalfWidth(s, context.frame);
  request.halfWidth = half.halfWidth;
  // The list holds two bytes per character, so 10 bytes count as 5. The request points into
  // half.list, which must therefore stay alive and unchanged until the driver is finished.
  request.halfWidthCount = static_cast<std::int16_t>(half.list.size() / 2);
  request.halfWidthList = half.list.empty() ? nullptr : half.list.data();

  // Must come before setPageLanguage so that the original values are saved. They return only when
  // this function exits, after the hand-over and the window updates.
  AttributeBackup backup(request.attributes);
  setPageLanguage(context, request.attributes, false);
  request.engineMode = engineModeOf(s, *context.pages, id);

  PageRecognitionOptions options;
  std::array<char, 272> folder{};
  // Copies at most 271 bytes into the zeroed array, which keeps a terminating zero; a longer
  // folder name is cut.
  std::memcpy(folder.data(), s.templateFolder.data(), std::min(s.templateFolder.size(), folder.size() - 1));
  options.templateFolder = folder.data();
  options.templateNumber = s.templateNumber;
  options.templateMode = s.templateMode;
  options.noRedraw = run.noRedraw ? 1 : 0;
  options.engOcr = s.engOcr;
  options.zoom = context.view->FitToWindow();
  options.westernMulti = s.westernMulti;
  options.europeanMode = s.layoutRcgEMode;
  options.fontClassification = s.doRcgFont;

  const int rectsBefore = request.rectCount;
  const short read = context.driver->RecognizePage(request, options);
  short result = kRunFailed;
  // Zero or more means the page was read, and 0 goes to handOver as an empty page. Negative values
  // are split below into stopped, too large and other failures.
  if (read >= 0) {
    result = handOver(context, request, id, mode, rectsBefore, read);
  } else if (read == kRecognizeStopped) {
    result = kRunCancelled;
  } else if (read == kRecognizeTooLarge) {
    // An oversized page counts as done so that the remaining pages are still read. The counter
    // lets RecognizePages turn the whole run into a failure and show one message at the end.
    result = kRunDone;
    ++state.sizeLimitPages;
    if (s.folderWatching && context.seams != nullptr) context.seams->FolderWatchLog(cp932(kSizeLimitLogLine));
  } else if (context.prompts->MessagesOn()) {
    context.prompts->ShowMessage(cp932(kRecognitionFailed));
  }
  // Runs for failed and stopped pages too, since it stands before the result test.
  afterPage(context, run, state.rememberedArea);
  if (result != kRunDone) return result;
  if (run.markRunPages && read != kRecognizeTooLarge) context.pages->SetRunMark(id);
  if (read >= 0) {
    // An oversized page also gets this far with kRunDone, so the test on read keeps it from being
    // marked as processed.
    context.pages->SetProcessed(id);
    showResult(context, run.unattended);
  }
  return result;
}

}  // namespace

// Needs room for one cell and two rectangles, since the cell refers to rectangle 1. The
// rectangle's right and bottom are inclusive: a page of 100 by 50 gives 0, 0, 99, 49.
void MakeEmptyPageResult(TextCell* cells, CellRect* rects, int width, int height) {
  std::memset(&cells[0], 0, sizeof(TextCell));
  cells[0].bytes[kCellCodeOffset] = kCellFieldEnd;
  putU16(cells[0].bytes + kCellRectOffset, 1);
  putU16(cells[0].bytes + kCellFieldOffset, 1);
  rects[1] = CellRect{0, 0, width - 1, height - 1};
}

std::vector<TextCell> FilterFieldsForLineControl(std::span<const TextCell> cells) {
  std::vector<TextCell> out;
  std::size_t fieldStart = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!isFieldEnd(cells[i])) continue;
    // A field is kept, end cell included, only if byte 3 of its end cell is 0. With fields A (0),
    // B (1) and C (0) the output is A and C; cells after the last field end are dropped.
    if (cells[i].bytes[3] == 0) out.insert(out.end(), cells.begin() + fieldStart, cells.begin() + i + 1);
    fieldStart = i + 1;
  }
  return out;
}

const std::string& AutomationHalfWidthList() {
  // Converted once, on the first call; the returned reference stays valid for later callers.
  static const std::string list = cp932("！“”＃＄％＆’（）＊＋，－．／：；＜＝＞？＠［］￥＾＿‘｛｜｝。「」、・　");
  return list;
}

HalfWidthChoice ChooseHalfWidth(const LoopSettings& settings, FrameServices* frame) {
  HalfWidthChoice choice;
  // In an automated run a nonzero setting decides without asking the frame: 2 turns on the fixed
  // list, and other nonzero values turn half width off. A setting of 0 falls through to the
  // frame's list.
  if (settings.automated && settings.conv2SingleByteChar != 0) {
    if (settings.conv2SingleByteChar == 2) {
      choice.halfWidth = 1;
      choice.list = AutomationHalfWidthList();
    }
    return choice;
  }
  if (frame != nullptr && frame->GetHankakuChars(choice.list) > 0) {
    choice.halfWidth = 1;
  } else {
    // Clears anything the frame wrote, so an unused choice has an empty list and the request gets
    // a null pointer.
    choice.list.clear();
  }
  return choice;
}

short RecognizePages(LoopContext& context, const RecognizeRun& run) {
  if (context.view == nullptr) return kRunFailed;
  context.pages->StoreCurrentLayout();
  RunState state;
  // Must be read before the first page, because afterPage deselects the areas.
  if (run.selectedAreaOnly && context.settings.remainLayout) state.rememberedArea = context.view->SelectedAreaIndex();
  short result = kRunDone;
  if (!choosePages(context, run, state.ids, state.choice, result)) return result;

  state.cells.reset(ghAlloc(kRunCellBytes));
  state.rects.reset(ghAlloc(kRunRectBytes));
  if (!state.cells || !state.rects) return kRunFailed;

  for (const int id : state.ids) {
    // Assumed failed until the page is finished, so a break for lack of disk space reports a
    // failure even after earlier pages succeeded.
    result = kRunFailed;
    if (!context.pages->CheckDiskSpace(10)) break;
    if (id <= 0) {
      result = kRunDone;
      continue;
    }
    if (!run.selectedAreaOnly && context.frame != nullptr) context.frame->ChangePage(id, true);
    result = recognizeOnePage(context, run, state, id);
    if (result != kRunDone) break;
  }

  if (state.sizeLimitPages > 0) {
    // Replaces whatever the loop ended with, including a cancel. Under folder watching no message
    // appears, as each such page was logged when it occurred.
    result = kRunFailed;
    if (!context.settings.folderWatching && context.prompts->MessagesOn()) {
      context.prompts->ShowMessage(cp932(state.ids.size() > 1 ? kOwnTextSizeSeveral : kOwnTextSizeOne));
    }
  }
  context.pages->SelectPages(state.ids);
  context.pages->BackUpWorkState();
  return result;
}

namespace {

void storeTemplateFolder(LoopContext& context, const char* folder) {
  if (context.frame != nullptr) context.frame->SetLastFolder(kSlotTemplateFolder, folder);
}

// The template number of a page to lay out; -1 for none.
int layoutTemplate(LoopContext& context, RecognitionRequest& request, char* folder) {
  const LoopSettings& s = context.settings;
  if (request.areaList != nullptr && *request.areaList != nullptr) {
    // A page that already has areas is laid out without a template, and the result of an earlier
    // match is cleared so that it does not carry over.
    context.driver->ClearLastTemplateResult();
    return -1;
  }
  std::int16_t number = static_cast<std::int16_t>(s.templateNumber);
  if (s.templateMode == kTemplateAuto) {
    // The driver gets the caller's folder buffer and the number to fill in. Only a return of 0
    // stores the folder, but the number is returned either way.
    if (context.driver->MatchTemplateAuto(request, folder, &number) == 0) storeTemplateFolder(context, folder);
    return number;
  }
  if (s.templateMode == kTemplateRead) {
    if (context.driver->ReadTemplateInto(request, folder, number, &number) == 0) {
      context.view->StoreImageToPageList();
      storeTemplateFolder(context, folder);
    }
    return number;
  }
  return -1;
}

int layoutOnePage(LoopContext& context, int id) {
  if (context.frame != nullptr) context.frame->ChangePage(id, true);
  context.pages->BackUpWorkState();
  RecognitionRequest request;
  context.view->GetRecogInput(request, false);
  fillRequestCommon(request, context.settings);
  AttributeBackup backup(request.attributes);
  setPageLanguage(context, request.attributes, true);
  std::array<char, 272> folder{};
  const std::string& configured = context.settings.templateFolder;
  // A local copy is needed because the template calls take a writable buffer; the same buffer, as
  // they leave it, then goes to Layout.
  std::memcpy(folder.data(), configured.data(), std::min(configured.size(), folder.size() - 1));
  const int number = layoutTemplate(context, request, folder.data());
  int pageResult = 0;
  if (context.driver->Layout(request, folder.data(), number, context.settings.layoutRcgEMode) != 0) {
    pageResult = 1;
    context.pages->StoreCurrentLayout();
  }
  context.view->DeselectAreas();
  context.view->Repaint();
  return pageResult;
}

}  // namespace

int LayoutPages(LoopContext& context, bool allPages) {
  if (context.view == nullptr) return 0;
  FrameServices* frame = context.frame;
  const int savedMode = frame != nullptr ? frame->GetRunMode() : kRunModeIdle;
  if (frame != nullptr) frame->SetRunMode(kRunModeBusy);
  // Each return after the mode switch must call this, or the frame stays in the busy mode.
  auto restore = [&] {
    if (frame != nullptr) frame->SetRunMode(savedMode);
  };
  context.pages->StoreCurrentLayout();
  std::vector<int> ids;
  if (allPages) {
    ids = context.pages->UnprocessedPages();
    if (ids.empty()) {
      if (!context.prompts->AskOkCancel(loadString(kIdsLayoutPendingPages).value_or(""))) {
        restore();
        return 0;
      }
      ids = context.pages->AllPages();
    }
  } else {
    ids = context.pages->SelectedPages();
    if (ids.empty()) {
      if (context.prompts->MessagesOn()) context.prompts->ShowMessage(loadString(kIdsNoUsablePageSelected).value_or(""));
      restore();
      return 0;
    }
  }
  // Applies only to a single selected page in a run that is not automated. It returns 1, the same
  // as a successful layout.
  if (ids.size() == 1 && !context.settings.automated && !allPages && context.view->AllAreasLaidOut()) {
    context.prompts->ShowMessage(cp932(kAlreadyLaidOut));
    restore();
    return 1;
  }
  // Holds the result of the last page tried, and 0 if there was none. A break for disk space
  // leaves the previous page's result in place.
  int result = 0;
  for (const int id : ids) {
    if (!context.pages->CheckDiskSpace(10)) break;
    if (id <= 0) continue;
    result = layoutOnePage(context, id);
    if (result == 0) break;
  }
  context.pages->SelectPages(ids);
  restore();
  return result;
}

int RecognizePendingPages(LoopContext& context, std::span<const int> selected) {
  RecognizeRun run;
  run.useGivenList = true;
  // Keeps the order of the unprocessed list, not that of the selection. Selected pages that are
  // already processed drop out, and if nothing remains the run does no page work.
  for (const int id : context.pages->UnprocessedPages()) {
    if (std::find(selected.begin(), selected.end(), id) != selected.end()) run.givenIds.push_back(id);
  }
  RecognizePages(context, run);
  return 1;
}

int RecognizeSelectedPendingPages(LoopContext& context) {
  const std::vector<int> selected = context.pages->SelectedPages();
  return RecognizePendingPages(context, selected);
}

int RecognizeForAutoProcess(LoopContext& context, bool markRunPages, bool allPages) {
  RecognizeRun run;
  run.markRunPages = markRunPages;
  run.allPages = allPages;
  // A cancel and a failure both become 0, and neither shows the text over the image.
  if (RecognizePages(context, run) != kRunDone) return 0;
  if (context.settings.textOnImageAfter && context.seams != nullptr) context.seams->ShowTextOnImage();
  return 1;
}

short RunRecognizeCommand(LoopContext& context, int kind) {
  FrameServices* frame = context.frame;
  const bool continuous = frame != nullptr && frame->GetRunMode() == kRunModeContinuous;
  // A continuous run keeps its own mode. Otherwise the mode is busy during the run and idle
  // afterwards, whatever it was before, unlike LayoutPages, which restores the saved mode.
  if (frame != nullptr && !continuous) frame->SetRunMode(kRunModeBusy);
  RecognizeRun run;
  run.allPages = kind == kRecognizeAllImages;
  run.selectedAreaOnly = kind == kRecognizeSelectedArea;
  const short result = RecognizePages(context, run);
  // The selected images show the text over the image only after success.
  const bool overlay = kind != kRecognizeSelectedImages || result == kRunDone;
  if (context.settings.textOnImageAfter && overlay && context.seams != nullptr) context.seams->ShowTextOnImage();
  if (frame != nullptr && !continuous) frame->SetRunMode(kRunModeIdle);
  if (result == kRunDone) context.prompts->PlaySoundEvent(1);
  return result;
}

int OnLayoutSelected(LoopContext& context) {
  const int result = LayoutPages(context, false);
  // The view is raised whatever the result; with a null view LayoutPages has already returned 0.
  if (context.view != nullptr) context.view->BringToTop();
  return result;
}

}  // namespace quvel::app
