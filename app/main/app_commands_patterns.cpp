// The application object's pattern commands: a character of the page
// registered in the learning dictionary, the pattern manager, and the
// page's text recognised again for the image window's data source.

#include <algorithm>

#include "app/core/cell_text.h"
#include "app/core/frame_services.h"
#include "app/core/message_boxes.h"
#include "app/core/program_folders.h"
#include "app/main/app_commands.h"
#include "app/main/pat_rgst.h"
#include "app/main/sap_ocr_app.h"
#include "app/settings/settings_values.h"
#include "app/userpattern/upat_man.h"
#include "app/userpattern/user_patterns.h"
#include "engine/frame/dorvane.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr const char* kDictionaryFullQuestion =
    "登録可能件数をオーバーしています。\n新規辞書を作成して登録しますか？";
constexpr const char* kSystemPatternList = "AppData/SysPat.lst";
constexpr const char* kRecognitionSection = "認識条件";

// The registration dialog's file choice and pane refresh, through the
// application object.
class AppPatRgstHost final : public PatRgstHost {
 public:
  // Holds references only, so the driver, the patterns and the windows must outlive the host.
  AppPatRgstHost(CRecognize& driver, UserPatterns& patterns, CommandWindows& windows)
      : driver_(driver), patterns_(patterns), windows_(windows) {}
  std::optional<std::string> chooseDictionary(const std::string& current) override {
    return windows_.ChooseDictionary(current);
  }
  void updateStatusDictionary() override {
    // The driver gets the current file before the status is refreshed, so recognition and
    // registration use the same dictionary.
    driver_.SetUserPatternFile(patterns_.GetUserPatternFile());
    windows_.Services().UpdateStatusDictionary();
  }

 private:
  CRecognize& driver_;
  UserPatterns& patterns_;
  CommandWindows& windows_;
};

int patternCount(UserPatterns& patterns) {
  // Stays -1 if the call stores no count. That is below the limit, so RegisterCharPattern then
  // goes on without asking for a new dictionary.
  int count = -1;
  (void)patterns.GetUserPatternCount(patterns.GetUserPatternFile(), count);
  return count;
}

// The mixing degree as the attribute byte takes it.
std::uint8_t mixingByte(int degree) {
  // Degrees 0, 1 and 3 pass unchanged and everything else becomes 2, so a stray setting such as 7
  // or -1 still gives a value from 0 to 3.
  if (degree == 1 || degree == 3) return static_cast<std::uint8_t>(degree);
  return degree == 0 ? 0 : 2;
}

}  // namespace

// Registers one character of the page: 1 when registered, 0 when cancelled or not possible. An
// automatic call with an empty rectangle also answers 1, with nothing registered.
int CSapOcrApp::RegisterCharPattern(std::string& text, Rect rect, int mode) {
  // Equal edges are widened by one before the test for emptiness: x1 = x2 = 40 becomes 40 to 41.
  if (rect.x1 == rect.x2) ++rect.x2;
  if (rect.y1 == rect.y2) ++rect.y2;
  if (mode == CPatRgst::kModeAutomatic && rectIsEmpty(rect)) return 1;
  UserPatterns* patterns = userPatterns_.Patterns();
  if (patterns == nullptr || commandWindows_ == nullptr) return 0;
  CommandWindows& windows = *commandWindows_;
  // Checked again after each new dictionary, because the file now in use may be full as well. Only
  // a count below the limit leads on to the registration.
  while (patternCount(*patterns) >= kUserPatternLimit) {
    const std::string question = utf8ToCp932(kDictionaryFullQuestion).value_or(std::string());
    if (showMessageBox(mainWindow(), question, kMbOkCancel | kMbIconQuestion) != kIdOk) return 0;
    std::vector<SystemPattern> none;
    const bool created = windows.RunPatternManager(*patterns, none, 1);
    // Done before the test for cancelling, since the manager may have changed the file in either
    // case.
    recognizer_.SetUserPatternFile(patterns->GetUserPatternFile());
    if (!created) return 0;
  }
  GHandle* page = nullptr;
  int width = 0;
  int height = 0;
  if (!GetCurrentImage(page, width, height) || page == nullptr) return 0;
  AppPatRgstHost host(recognizer_, *patterns, windows);
  CPatRgst dialog(patterns, host, mainWindow());
  dialog.SetRegisterInfo(*page, width, height, rect, &text);
  dialog.SetMode(mode);
  // Init can settle the registration by itself. The dialog window is run only when the model is
  // left open.
  switch (dialog.Init()) {
    case CPatRgst::State::Registered:
      return 1;
    case CPatRgst::State::Cancelled:
      return 0;
    case CPatRgst::State::Open:
      break;
  }
  return windows.RunPatternRegistration(dialog) ? 1 : 0;
}

int CSapOcrApp::RegisterPatternFromSelection() {
  if (commandWindows_ == nullptr) return 0;
  const std::optional<Rect> selection = commandWindows_->EditSelection();
  if (!selection) return 0;
  std::vector<std::string> codes;
  std::string text;
  // The first candidate becomes the starting text. A failed or empty reading leaves it empty, and
  // the registration goes ahead all the same.
  if (RecognizeCharInRect(*selection, nullptr, codes) == 0 && !codes.empty()) text = codes.front();
  return RegisterCharPattern(text, *selection, CPatRgst::kModeInteractive);
}

// With `mode`, the manager runs in that mode without system patterns, and `*mode` is overwritten
// with 1 for OK or 0. Without it, the manager runs in mode 0 with the system pattern list, and OK
// stores the new selection.
int CSapOcrApp::ShowUserPatternManager(int* mode) {
  UserPatterns* patterns = userPatterns_.Patterns();
  if (patterns == nullptr || commandWindows_ == nullptr) return 0;
  CommandWindows& windows = *commandWindows_;
  FrameServices& frame = windows.Services();
  std::vector<SystemPattern> list;
  bool ok = false;
  if (mode != nullptr) {
    ok = windows.RunPatternManager(*patterns, list, *mode);
    *mode = ok ? 1 : 0;
  } else {
    std::string folder;
    if (GetProgramFolder(folder)) (void)ReadSystemPatternList(folder + kSystemPatternList, list);
    // A copy of the whole selection is edited and only its `japanese` list is rebuilt, so its
    // other members go back as they were.
    SystemPatterns chosen = frame.GetSystemPatterns();
    for (SystemPattern& entry : list)
      entry.selected = std::ranges::find(chosen.japanese, entry.id) != chosen.japanese.end() ? 1 : 0;
    ok = windows.RunPatternManager(*patterns, list, 0);
    if (ok) {
      // Rebuilt from the listed entries alone: an id that was chosen before but is not in the list
      // drops out on OK.
      chosen.japanese.clear();
      for (const SystemPattern& entry : list)
        if (entry.selected != 0) chosen.japanese.push_back(entry.id);
      frame.SetSystemPatterns(chosen);
    }
  }
  // The manager may have switched files: the driver's is the one in use.
  recognizer_.SetUserPatternFile(patterns->GetUserPatternFile());
  frame.UpdateStatusDictionary();
  return ok ? 1 : 0;
}

// Gives 1 with the text in `out`, 0 when there is no text to give and -1 on failure. `out` is
// emptied first, so it holds a block only when the result is 1.
int CSapOcrApp::RecognizeForDataSource(UniqueGHandle& out, bool rich) {
  out.reset();
  if (commandWindows_ == nullptr || commandWindows_->ImageViewWindow() == nullptr || frame_ == nullptr) return -1;
  UniqueGHandle cells(ghAlloc(static_cast<std::size_t>(kDataSourceCells) * kTextCellSize));
  UniqueGHandle rects(ghAlloc(static_cast<std::size_t>(kDataSourceCells) * sizeof(CellRect)));
  if (!cells || !rects) return -1;
  RecognitionRequest request;
  commandWindows_->GetRecogInput(request);
  // The recognition writes into these buffers, which belong to this call and are freed on return.
  // The counts start at 0 so that cells from an earlier reading are not taken for new ones.
  request.cells = cells.get();
  request.rects = rects.get();
  request.cellCount = request.rectCount = request.thirdCount = 0;
  AreaAttributes kept{};
  if (request.attributes != nullptr) {
    // The request only points to the attributes, so the changes below reach their owner. The copy
    // is put back right after the recognition, ahead of the later returns.
    kept = *request.attributes;
    AreaAttributes& a = *request.attributes;
    if (engineKind_ == kEngineKindChinese) {
      ::SetGBKLang(GbkModeOfAreaLanguage(a.language));
      // The area's language has just been given to SetGBKLang (2002 as 200), and the attribute
      // itself is cleared for this reading.
      a.language = 0;
      a.languageByRecog = 0;
    } else {
      ::SetGBKLang(0);
      Settings& settings = FrameSettings();
      if (settings.intOf(kRecognitionSection, "混在辞書") != 0) {
        const std::uint8_t degree = mixingByte(settings.intOf(kRecognitionSection, "MixedRate"));
        a.languageByRecog = 1;
        // Degree 0 turns the European mixing off, although the language is still left to
        // recognition.
        a.mixedEuropean = degree != 0 ? 1 : 0;
        a.mixedRatio = degree;
      }
    }
  }
  (void)commandWindows_->RecognizeViewAgain(request);
  if (request.attributes != nullptr) *request.attributes = kept;
  if (request.cellCount < 1) return 0;
  // Rich text waits for the RTF writer: no block.
  if (rich) return 0;
  // The buffer holds kDataSourceCells cells, so a larger reported count must not widen the view
  // over it.
  const int count = std::min<int>(request.cellCount, kDataSourceCells);
  GLockGuard lock(cells.get());
  std::span<const TextCell> view(static_cast<const TextCell*>(lock.data()), static_cast<std::size_t>(count));
  // A line end takes two bytes: twice the cells' bytes always suffice.
  std::vector<char> text(static_cast<std::size_t>(count) * 4 + 1);
  int bytes = CellsToTextCrLf(view, text);
  // The page's end cell is no part of its text.
  while (bytes > 0 && text[static_cast<std::size_t>(bytes) - 1] == static_cast<char>(kCellEndOfText)) --bytes;
  // One byte more than the text for the closing zero, so an empty text still gets a valid block of
  // one byte.
  UniqueGHandle block(ghAlloc(static_cast<std::size_t>(bytes) + 1));
  if (!block) return -1;
  {
    // The inner scope ends the lock before the block is handed to the caller.
    GLockGuard target(block.get());
    auto* dest = static_cast<char*>(target.data());
    std::copy_n(text.data(), bytes, dest);
    dest[bytes] = '\0';
  }
  out = std::move(block);
  return 1;
}

}  // namespace quvel::app
