// CRecognize: page work, ruby strings, the start of the engine.

#include "app/recognition/recognize.h"

#include <algorithm>
#include <cstring>

#include "app/core/frame_services.h"
#include "platform/base/global_memory.h"
#include "app/core/message_boxes.h"
#include "records/text_cells.h"

namespace quvel::app {
namespace {

// The engine's code for a page over the multi-language engine's size limit.
constexpr short kEnginePageTooLarge = -2001;
// A positive code, so it cannot be told from success by its sign; foldRecgResult turns it into the
// negative kRecognizeStopped.
constexpr short kEngineStopped = 99;

// Copies `text` into a zero-terminated buffer of N bytes, cut to fit.
template <std::size_t N>
void copyCut(char (&out)[N], std::string_view text) {
  // One byte is held back for the zero: 300 bytes into a 256-byte buffer keep 255, and an empty
  // text leaves an empty string.
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Both levels are checked because the request points at the caller's head pointer. A head without
// areas still counts as a list.
bool hasAreaList(const RecognitionRequest& request) {
  return request.areaList != nullptr && *request.areaList != nullptr;
}

// True when every area of the list is laid out already: also for a list
// without areas.
bool everyAreaLaidOut(const Fld* head) {
  // The head is no area itself, so the walk starts behind it. It ends at null or back at the head,
  // which covers open and circular lists alike.
  for (const Fld* f = head->next; f != nullptr && f != head; f = f->next) {
    if (f->laidOut == 0) return false;
  }
  return true;
}

// The system menu's close item cleared for the time of a call, so that the
// main window cannot be closed from its caption while the engine works;
// set again on every way out.
class SystemMenuOff {
 public:
  SystemMenuOff() {
    if (FrameServices* frame = frameServices()) frame->EnableSystemMenu(0);
  }
  ~SystemMenuOff() {
    if (FrameServices* frame = frameServices()) frame->EnableSystemMenu(1);
  }
  // A copy's destructor would enable the close item again while the engine is still working.
  SystemMenuOff(const SystemMenuOff&) = delete;
  SystemMenuOff& operator=(const SystemMenuOff&) = delete;
};

// The request's half-width list: double-byte symbols as they lie in
// memory, lead byte first, which is the engine's form of its list.
std::vector<std::uint16_t> halfWidthCodesOf(const RecognitionRequest& request) {
  std::vector<std::uint16_t> codes;
  // A negative count must stop here: cast to size_t it would ask resize for an enormous list.
  if (request.halfWidthList == nullptr || request.halfWidthCount <= 0) return codes;
  codes.resize(static_cast<std::size_t>(request.halfWidthCount));
  // The count is in symbols of two bytes each. Copying raw bytes keeps the lead byte first in
  // memory and needs no alignment of the source.
  std::memcpy(codes.data(), request.halfWidthList, codes.size() * 2);
  return codes;
}

}  // namespace

GetRecgParam fillRecgParam(const RecognitionRequest& request, const PageRecognitionOptions& options,
                           const RecgBuffers& buffers, const std::vector<std::uint16_t>& halfWidthCodes,
                           const char* rubyTarget, const char* rubyStart, const char* rubyEnd,
                           std::int16_t rubyKind) {
  // Zeroed first, so a field not assigned below reaches the engine as 0 or null. The block only
  // borrows its pointers: locked buffers, code list and ruby strings must outlive the engine call.
  GetRecgParam p{};
  p.multiLangOption = request.engineWord;
  p.cells = buffers.cells;
  p.cellCount = request.cellCount;
  p.cellCapacity = buffers.cellCapacity;
  p.rects = buffers.rects;
  p.rectCount = request.rectCount;
  p.rectCapacity = buffers.rectCapacity;
  p.confidences = buffers.third;
  p.confidenceCount = request.thirdCount;
  p.englishEngine = static_cast<std::int16_t>(options.engOcr);
  p.halfWidth = request.halfWidth;
  p.halfWidthCount = static_cast<std::int16_t>(halfWidthCodes.size());
  // The engine only reads the list.
  p.halfWidthCodes = halfWidthCodes.empty() ? nullptr : const_cast<std::uint16_t*>(halfWidthCodes.data());
  p.cellSeparator = request.cellSeparator;
  p.fieldSeparator = request.fieldSeparator;
  p.hyphenJoin = request.lineEndHyphen;
  p.noRepaint = static_cast<std::int16_t>(options.noRedraw);
  // The order is target, start, end, which differs from the order in which the class declares its
  // members.
  p.charKinds.entries[0] = rubyTarget;
  p.charKinds.entries[1] = rubyStart;
  p.charKinds.entries[2] = rubyEnd;
  // The ruby kind travels in this field, despite the field's name.
  p.qualityMode = rubyKind;
  p.pictureFilter = request.ignoreTextInImages;
  p.minCharSize = request.minCharSize;
  p.maxCharSize = request.maxCharSize;
  p.recogOption = options.westernMulti;
  p.lowQualityRecog = request.lowQuality;
  return p;
}

std::int16_t recgCapacityOf(GHandle buffer, std::size_t entryBytes) {
  // Division drops a partial entry: 100 bytes at 16 per entry give 6. The minimum is taken before
  // the cast, so the value always fits 16 bits.
  return static_cast<std::int16_t>(std::min<std::size_t>(kRecgBufferCapacity, ghSize(buffer) / entryBytes));
}

short foldRecgResult(short result, int cellsBefore, int cellsAfter) {
  switch (result) {
    case 0:
      // With 120 cells before and 150 after, the result is 30. A page that adds nothing gives 0,
      // which is still success.
      return static_cast<short>(cellsAfter - cellsBefore);
    case kEngineStopped:
      return kRecognizeStopped;
    case kRecognizeTooLarge:
    case kEnginePageTooLarge:
      return kRecognizeTooLarge;
    default:
      return kRecognizeFailed;
  }
}

CRecognize::CRecognize(EngineCalls calls, UserPatternStore* patterns) : calls_(calls), patterns_(patterns) {}

// The store is borrowed but used here, so it must outlive this object.
CRecognize::~CRecognize() {
  if (patterns_ != nullptr) patterns_->DeleteWorkFiles();
}

short CRecognize::RecognizePage(ui::WindowRef view, RecognitionRequest& request,
                                const PageRecognitionOptions& options) {
  // With reject output on, the recogniser keeps the engine mode it has.
  if (request.rejectOut > 0) {
    calls_.setRejectoutRecog(static_cast<unsigned>(request.rejectOut));
  } else {
    calls_.setRcgEngin(static_cast<std::uint32_t>(request.engineMode));
  }
  calls_.setObliqueRecog(request.obliqueText);
  calls_.setLowQualityRecog(request.lowQuality);
  // Runs for 0 as well, so that a page without reject output does not inherit the value of an
  // earlier page.
  calls_.setRejectoutRecog(static_cast<unsigned>(request.rejectOut));

  // Comes before the layout test because the template calls are handed the area list, and the test
  // must see the list as they leave it.
  const int number = layoutTemplateNumber(view, request, options);
  if (!hasAreaList(request) || !everyAreaLaidOut(*request.areaList)) {
    // Goes straight to the engine instead of through Layout, so a pending template stays pending.
    calls_.getLayout(view, request.attributes, request.areaList, options.templateFolder, number,
                     options.europeanMode);
  }
  // Taken now because CallGetRecg overwrites the request's count on success.
  const int before = request.cellCount;
  PageRecognitionOptions withNumber = options;
  withNumber.templateNumber = number;
  const short result = CallGetRecg(view, request, withNumber);
  return foldRecgResult(result, before, request.cellCount);
}

int CRecognize::layoutTemplateNumber(ui::WindowRef window, RecognitionRequest& request,
                                     const PageRecognitionOptions& options) {
  // An existing area list overrides the template mode: the number is that of a pending template,
  // or -1 for none.
  if (hasAreaList(request)) return templatePending_ == 1 ? templateNumber_ : -1;
  switch (options.templateMode) {
    case kTemplateAuto: {
      // Goes in as the configured number and comes back as whatever the matching leaves in it; the
      // call's own result is kept only in lastTemplateResult_.
      std::int16_t number = static_cast<std::int16_t>(options.templateNumber);
      lastTemplateResult_ = calls_.autoTemplateMatching(window, request.attributes, request.areaList, 8, nullptr,
                                                        nullptr, options.templateFolder, &number);
      return number;
    }
    case kTemplateRead: {
      std::int16_t numberOut = 0;
      ReadTemplateInto(window, request, options.templateFolder, options.templateNumber, &numberOut);
      // The configured number is returned whatever the reading gave; its outcome is in
      // lastTemplateResult_, and numberOut is dropped.
      return options.templateNumber;
    }
    default:
      lastTemplateResult_ = 0;
      return -1;
  }
}

short CRecognize::CallGetRecg(ui::WindowRef window, RecognitionRequest& request,
                              const PageRecognitionOptions& options) {
  // Declared first and so destroyed last: the buffers are unlocked before the close item returns.
  const SystemMenuOff menuOff;
  GLockGuard cells(request.cells);
  GLockGuard rects(request.rects);
  GLockGuard third(request.third);
  // The engine never writes past what the buffers hold, whatever their size.
  const RecgBuffers buffers{cells.as<TextCell>(), rects.as<CellRect>(), third.as<std::uint8_t>(),
                            recgCapacityOf(request.cells, kTextCellSize), recgCapacityOf(request.rects, sizeof(CellRect))};
  // Must stay a named local, since the parameter block points into it during the call.
  const std::vector<std::uint16_t> halfWidth = halfWidthCodesOf(request);
  GetRecgParam param =
      fillRecgParam(request, options, buffers, halfWidth, rubyTarget_, rubyStart_, rubyEnd_, rubyKind_);
  // The engine gets the address of this copy; a number it writes back is not passed on.
  int number = options.templateNumber;
  const short result = calls_.getRecg(window, request.attributes, request.dib, request.areaList, options.zoom,
                                      &param, options.templateFolder, &number, options.fontClassification);
  // On any other result the request keeps its old counts, so entries written before a stop or
  // failure are not counted.
  if (result == 0) {
    request.rectCount = param.rectCount;
    request.cellCount = param.cellCount;
    request.thirdCount = param.confidenceCount;
  }
  return result;
}

short CRecognize::Layout(ui::WindowRef view, RecognitionRequest& request, char* templateFolder, int number,
                         int europeanMode) {
  // If LoadTemplate returned 5, templateNumber_ is 4 and -1 becomes 4 here. An explicit number is
  // used as given.
  if (number == -1 && templatePending_ == 1) number = templateNumber_;
  const short result =
      calls_.getLayout(view, request.attributes, request.areaList, templateFolder, number, europeanMode);
  // Cleared whatever the result and even when an explicit number was passed, so a pending template
  // serves one Layout call at most.
  templatePending_ = 0;
  return result;
}

void CRecognize::SetEngineMode(int mode) { calls_.setRcgEngin(static_cast<std::uint32_t>(mode)); }

int CRecognize::InstantRecognize(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                                 GHandle cellBuffer, int* cellCount, GHandle rectBuffer, int* rectCount,
                                 void* ignored) {
  return calls_.instantRecognize(picture, attributes, noRedraw, cellBuffer, cellCount, rectBuffer, rectCount,
                                 ignored);
}

void CRecognize::SetRubyStrings(std::string_view target, std::string_view start, std::string_view end) {
  copyCut(rubyTarget_, target);
  copyCut(rubyStart_, start);
  copyCut(rubyEnd_, end);
}

void CRecognize::GetRubyStrings(std::string& target, std::string& start, std::string& end) const {
  target = rubyTarget_;
  start = rubyStart_;
  end = rubyEnd_;
}

void CRecognize::SetRubyKind(int kind) {
  // Clamped as an int before narrowing, so a large value cannot wrap: 5 becomes 9, 70000 becomes
  // 12.
  rubyKind_ = static_cast<std::int16_t>(std::clamp<int>(kind, kRubyKindFirst, kRubyKindLast));
}

std::string CRecognize::GetUserPatternFile() const { return userPatternFile_; }

void CRecognize::SetUserPatternFile(std::string_view path) { copyCut(userPatternFile_, path); }

// `trace` must hold a function, as calling an empty std::function throws.
short CRecognize::InitRecog(const InitRecogArguments& a, const std::function<void(std::string_view)>& trace) {
  if (patterns_ != nullptr) patterns_->DeleteWorkFiles();
  trace("--InitRecog SetCharspec start.");
  calls_.setCharspecFilename(a.charKindFile.c_str());
  trace("--InitRecog initLayoutParam start.");
  const short result = calls_.initLayoutParam(
      a.charKindTitleFile.empty() ? nullptr : a.charKindTitleFile.c_str(),
      a.japanesePatterns.empty() ? nullptr : a.japanesePatterns.data(), static_cast<int>(a.japanesePatterns.size()),
      a.europeanPatterns.empty() ? nullptr : a.europeanPatterns.data(), static_cast<int>(a.europeanPatterns.size()),
      a.omniPageFolderFlag, a.engineLevel);
  trace("--InitRecog SetUserPattern start.");
  // Stored even without a pattern store. The load below uses the stored copy, cut to 259 bytes,
  // and runs whatever initLayoutParam returned.
  SetUserPatternFile(a.userPatternFile);
  if (patterns_ != nullptr) patterns_->LoadUserPatterns(userPatternFile_, mainWindow(), true);
  return result;
}

}  // namespace quvel::app
