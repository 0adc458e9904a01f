#pragma once
// CRecognize, the program's one gateway to the layout engine and the
// Japanese recogniser for page work: the engine options of a page, form
// templates matched or read, the layout when the page still needs it and
// GetRecg into the program's buffers; the template dialogs of the engine;
// one character read on the layout image; the engine's start with its
// folders and the user's learning dictionary. The application object owns
// one for the life of the program. Main thread only: no two engine calls
// overlap.
//
// Windows are the engine UI port's window references (the image view's
// widget); a null window means no view.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/recognition/engine_calls.h"
#include "app/recognition/recognition_request.h"
#include "platform/ui/engine_ui.h"
#include "records/recg_param.h"

namespace quvel::app {

// The capacity the engine is told of the cell and rectangle buffers (the
// loops allocate a few cells more).
inline constexpr std::int16_t kRecgBufferCapacity = 20000;
inline constexpr std::size_t kUserPatternPathBytes = 260;
inline constexpr std::size_t kRubyStringBytes = 256;
// The ruby character kinds the settings allow.
inline constexpr std::int16_t kRubyKindFirst = 9;
inline constexpr std::int16_t kRubyKindLast = 12;

// RecognizePage's failures (a result >= 0 is the number of cells added).
enum : short {
  kRecognizeStopped = -99,   // the user stopped the engine
  kRecognizeTooLarge = -2,   // the page is over the engine's size limit
  kRecognizeFailed = -1,
};

// The template modes of a page: none, automatic matching, a named template.
enum : int { kTemplateNone = 0, kTemplateAuto = 1, kTemplateRead = 2 };

// What a page's recognition passes on besides the request.
struct PageRecognitionOptions {
  char* templateFolder = nullptr;  // a buffer of at least 272 bytes the engine may overwrite
  int templateNumber = 0;          // the configured template (0-based)
  int templateMode = kTemplateNone;
  int noRedraw = 0;                // nonzero: the engine shows its stop window
  int engOcr = 0;                  // the setting EngOCR
  int zoom = 0;
  int westernMulti = 0;            // the setting 欧文マルチ言語
  int europeanMode = 0;            // GetLayout's language number
  int fontClassification = 0;
};

// The image view's position (ImageViewPos): zoom divisor and scroll.
struct ViewPosition {
  std::int16_t zoom = 1;
  std::int16_t scrollX = 0;
  std::int16_t scrollY = 0;
};

// One 8-byte candidate entry of a one-character reading: a code string
// with its terminating zero.
using CandidateEntry = std::array<char, 8>;
inline constexpr int kOneCharCandidates = 10;

// One character box of the engine's layout image, for the split and
// correction tools.
struct OneCharRequest {
  std::int32_t box[4] = {};        // x1, y1, x2, y2 of the layout image, inclusive
  bool tightenToInk = false;       // shrink the box to the ink it holds first
  std::uint8_t* confidences = nullptr;  // null: no confidences wanted (10 bytes)
  // Up to ten candidates, each with its single-byte form when it has one.
  std::array<CandidateEntry, 2 * kOneCharCandidates> entries{};
};

// The arguments of the engine's start.
struct InitRecogArguments {
  std::string userPatternFile;         // UTF-8 path of the learning dictionary
  std::string charKindFile;            // the common library's character-kind base name (CP932)
  std::string charKindTitleFile;       // CharspecFile (CP932)
  std::vector<int> japanesePatterns;   // the system application numbers
  std::vector<int> europeanPatterns;   // the English system learning numbers
  int omniPageFolderFlag = 0;
  int engineLevel = 2;                 // JEngineLevel
};

// The user's learning dictionary as the driver uses it: its work files
// deleted at start and end, its patterns loaded into the recogniser. Until
// the user-pattern files are here, the default loads none.
class UserPatternStore {
 public:
  virtual ~UserPatternStore() = default;
  virtual void DeleteWorkFiles() {}
  // Loads the patterns of `path` (UTF-8) with `owner` as the window of its
  // messages, converting old dictionaries when `convert` is set.
  virtual void LoadUserPatterns(const std::string& /*path*/, ui::WindowRef /*owner*/, bool /*convert*/) {}
};

class CRecognize {
 public:
  // `calls`: the engine's entry points; `patterns` (borrowed, may be null:
  // none loaded) the learning dictionary.
  explicit CRecognize(EngineCalls calls = realEngineCalls(), UserPatternStore* patterns = nullptr);
  ~CRecognize();
  CRecognize(const CRecognize&) = delete;
  CRecognize& operator=(const CRecognize&) = delete;

  // The engine's entry points this driver calls.
  const EngineCalls& Calls() const { return calls_; }

  // ---- Page work
  // Options, template, layout when needed, GetRecg. The number of cells
  // added to the request's buffer; kRecognizeStopped, kRecognizeTooLarge or
  // kRecognizeFailed.
  short RecognizePage(ui::WindowRef view, RecognitionRequest& request, const PageRecognitionOptions& options);
  // GetRecg with a parameter block filled from the request; the counts are
  // copied back on 0. The engine's result.
  short CallGetRecg(ui::WindowRef window, RecognitionRequest& request, const PageRecognitionOptions& options);
  // GetLayout's result (nonzero success); number -1 takes a pending
  // template's number. The pending flag is cleared.
  short Layout(ui::WindowRef view, RecognitionRequest& request, char* templateFolder, int number, int europeanMode);
  void SetEngineMode(int mode);
  int InstantRecognize(CPICT_INFO* picture, const AreaAttributes* attributes, std::int16_t noRedraw,
                       GHandle cellBuffer, int* cellCount, GHandle rectBuffer, int* rectCount, void* ignored);
  // The number of entries written; -1 when the box to tighten holds no ink.
  int RecognizeOneChar(OneCharRequest& request, int angle);

  // ---- Ruby strings (CP932, cut to 255 bytes) and kind
  void SetRubyStrings(std::string_view target, std::string_view start, std::string_view end);
  void GetRubyStrings(std::string& target, std::string& start, std::string& end) const;
  // Kept within 9..12.
  void SetRubyKind(int kind);
  std::int16_t RubyKind() const { return rubyKind_; }

  // ---- Form templates: the engine's result, below 0 cancelled or failed,
  // otherwise the template number plus one (see each wrapper).
  short MatchTemplateAuto(ui::WindowRef view, RecognitionRequest& request, char* folder, std::int16_t* numberOut);
  short ReadTemplateInto(ui::WindowRef view, RecognitionRequest& request, char* folder, int number,
                         std::int16_t* numberOut);
  short ConfirmTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, std::int16_t* numberOut);
  short RegisterTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int ignored,
                         const ViewPosition& position);
  short LoadTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int ignored,
                     const ViewPosition& position);
  short MatchTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int ignored,
                      const ViewPosition& position);
  short DeleteTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int ignored,
                       const ViewPosition& position);
  short ModifyTemplate(ui::WindowRef view, RecognitionRequest& request, char* folder, int ignored,
                       const ViewPosition& position);
  short ExportTemplate(char* folder, ui::WindowRef view);
  short ReadInTemplate(short value, Fld** areaList, char* folder);

  std::int16_t TemplateNumber() const { return templateNumber_; }
  bool TemplatePending() const { return templatePending_ != 0; }
  std::int16_t LastTemplateResult() const { return lastTemplateResult_; }
  void ClearLastTemplateResult() { lastTemplateResult_ = 0; }

  // ---- Start
  // The work files deleted, the character-kind file handed over, the engine
  // started, the user patterns loaded. `trace` takes the start-up trace
  // lines. initLayoutParam's result.
  short InitRecog(const InitRecogArguments& arguments, const std::function<void(std::string_view)>& trace);
  // The learning dictionary's path (UTF-8).
  std::string GetUserPatternFile() const;
  void SetUserPatternFile(std::string_view path);

  // The program's multi-language mode (0 off, 1 Western, 2 Asian), asked
  // when one character is read; 0 until set.
  void SetMultiLanguageMode(std::function<int()> mode) { multiLanguageMode_ = std::move(mode); }

 private:
  // A template number stored from a wrapper's result above 0.
  void keepTemplate(short result, bool pending);
  int layoutTemplateNumber(ui::WindowRef window, RecognitionRequest& request, const PageRecognitionOptions& options);

  EngineCalls calls_;
  UserPatternStore* patterns_;
  std::function<int()> multiLanguageMode_;

  // Members in the order of the class's record.
  char userPatternFile_[kUserPatternPathBytes] = {};
  std::int16_t templateNumber_ = 0;
  std::int32_t templatePending_ = 0;
  char rubyTarget_[kRubyStringBytes] = {};
  char rubyEnd_[kRubyStringBytes] = ")";
  char rubyStart_[kRubyStringBytes] = "(";
  std::int16_t rubyKind_ = kRubyKindFirst;
  std::int16_t lastTemplateResult_ = 0;
};

// The parameter block of one GetRecg call, filled from the request, the
// options and the driver's ruby members; `halfWidthCodes` holds the
// request's half-width list for the call. Pointers refer to the locked
// buffers given.
struct RecgBuffers {
  TextCell* cells = nullptr;
  CellRect* rects = nullptr;
  std::uint8_t* third = nullptr;
  // What the engine is told the buffers hold: 20000, or fewer when a
  // buffer is smaller.
  std::int16_t cellCapacity = kRecgBufferCapacity;
  std::int16_t rectCapacity = kRecgBufferCapacity;
};
// The capacity in entries of `entryBytes` each of a buffer: at most 20000.
std::int16_t recgCapacityOf(GHandle buffer, std::size_t entryBytes);
GetRecgParam fillRecgParam(const RecognitionRequest& request, const PageRecognitionOptions& options,
                           const RecgBuffers& buffers, const std::vector<std::uint16_t>& halfWidthCodes,
                           const char* rubyTarget, const char* rubyStart, const char* rubyEnd, std::int16_t rubyKind);

// RecognizePage's result for GetRecg's `result`: the cells added on 0,
// else kRecognizeStopped, kRecognizeTooLarge or kRecognizeFailed.
short foldRecgResult(short result, int cellsBefore, int cellsAfter);

}  // namespace quvel::app
