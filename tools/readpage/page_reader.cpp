#include "tools/readpage/page_reader.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <system_error>
#include <vector>

#include "engine/frame/dorvane.h"
#include "records/engine_mode_file.h"
#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"
#include "platform/base/language_code_page.h"
#include "platform/base/regular_file.h"
#include "platform/ui/headless_ui.h"
#include "tools/readpage/cell_text.h"
#include "tools/readpage/odd_characters.h"
#include "tools/readpage/page_cleanup.h"
#include "tools/readpage/page_language.h"

namespace quvel::readpage {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The page set-up of an image file in the main program: full set-up, the
// settings' binarisation and small-print enlargement, colour lines
// binarised from the colour page, no camera correction, reverse video and
// the closed page (the photograph extraction) on, no deblurring.
constexpr int kSetupType = 1;
constexpr int kColorLineBinarize = 1;
constexpr int kReverseVideo = 1;
constexpr int kMakeClosed = 1;

// The attributes of a whole-page layout: text in the page's language
// (Japanese with European words by default), direction and
// columns found by the layout, the default zoom level and the paragraph
// splits on. The area kind is the program's default "automatic" kind, code
// 0: the page is found as text, picture and table regions. Code 255 is the
// table area kind, which lays the page out as one table whose rows cut
// across the columns.
AreaAttributes pageAttributes(std::int16_t language) {
  AreaAttributes a{};
  a.language = language;
  a.european = isEuropeanLanguage(language) ? 1 : 0;
  // Japanese prose carries Latin words (commands, names): they are re-read
  // by the English recogniser.
  a.mixedEuropean = language == 0 ? 1 : 0;
  a.code = kAreaCodeText;
  a.direction = kDirectionUndecided;
  a.zoomLevel = 2;
  a.splitAtIndent = 1;
  a.splitAtRole = 1;
  a.preferLearned = 1;
  return a;
}

// Owns the area list the layout hands back.
struct AreaList {
  Fld* list = nullptr;
  ~AreaList() { freeFldList(&list); }
};

}  // namespace

std::string checkDataFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(folder, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    return "the data folder " + folder.string() + " does not exist";
  }
  if (ec) return "the data folder " + folder.string() + " cannot be read: " + ec.message();
  if (status.type() != std::filesystem::file_type::directory) {
    return "the data folder " + folder.string() + " is not a folder";
  }
  if (!std::filesystem::exists(folder / "SysCharSpec.csp", ec)) {
    return "the data folder " + folder.string() + " holds no recognition data (no SysCharSpec.csp)";
  }
  return {};
}

int engineModeOf(const std::filesystem::path& dataFolder) {
  // An empty folder is the engine's own one.
  const std::filesystem::path folder =
      dataFolder.empty() ? quvel::dataFolder(reinterpret_cast<const void*>(&initLayoutParam)) : dataFolder;
  const std::filesystem::path file = folder / kEngineModeFileName;
  // The builder's file is a few lines; the start of a longer one is read.
  std::vector<std::uint8_t> bytes;
  const bool read = quvel::readRegularFile(file.string(), 256, bytes) == quvel::RegularFileError::kNone;
  const std::string text = read ? std::string(bytes.begin(), bytes.end()) : std::string();
  if (const int mode = parseEngineModeFile(text); mode != 0) return mode;
  std::fprintf(stderr, "readpage: %s names no engine mode; reading in mode %d\n", file.string().c_str(),
               kDefaultEngineMode);
  return kDefaultEngineMode;
}

EngineSession::EngineSession(const std::filesystem::path& dataFolder, int chineseMode,
                             std::optional<CorrectorPaths> corrector, profile::PageSettings settings)
    : chineseMode_(chineseMode),
      corrector_(std::move(corrector)),
      cleanup_(settings.cleanup),
      halfWidth_{settings.halfWidth, std::move(settings.halfWidthSymbols)} {
  if (!dataFolder.empty()) {
    // The engine finds its data through this variable before its own
    // default folder.
    setenv("QUVEL_DATA_DIR", dataFolder.c_str(), 1);
  }
  ShowMessage(0);
  if (initLayoutParam(nullptr, nullptr, 0, nullptr, 0, 0, engineModeOf(dataFolder)) != 1) {
    error_ = std::string(kEngineNotStarted) + " in " +
             (dataFolder.empty() ? std::string("its default data folder") : dataFolder.string());
    return;
  }
  started_ = true;
  SetBorderNoiseRemove(cleanup_.borderNoise ? 1 : 0);
  if (chineseMode_ == 0) return;
  // A refused mode is explained in the engine's message box: shown here on
  // a port without a screen, its text becomes the session's error.
  quvel::ui::HeadlessEngineUi ui;
  const quvel::ui::ScopedEngineUi scoped(ui);
  ShowMessage(1);
  const int taken = SetGBKLang(chineseMode_);
  ShowMessage(0);
  if (taken == 1) return;
  error_ = std::string(kLanguageRefused) + ": " +
           (ui.messages().empty() ? "mode " + std::to_string(chineseMode_) + " refused"
                                  : cp932ToUtf8(ui.messages().back().text, Unconvertible::Replace).value_or(""));
}

EngineSession::~EngineSession() {
  if (started_) PostLayout();
}

PageResult EngineSession::readPage(GHandle& dib, std::int16_t language) {
  PageResult result;
  // Messages of the recognisers go to a headless port of this page: they
  // become the page's notes. The engine's own messages are wanted only
  // where they say what a European reading lacks.
  ui::HeadlessEngineUi messages;
  {
    const ui::ScopedEngineUi scoped(messages);
    ShowMessage(isEuropeanLanguage(language) ? 1 : 0);
    readPageSteps(dib, language, result);
    ShowMessage(0);
  }
  for (const ui::HeadlessEngineUi::Message& m : messages.messages())
    result.notes.push_back(cp932ToUtf8(m.text, Unconvertible::Replace).value_or(""));
  return result;
}

void EngineSession::setLightPrint(bool lightPrint) { (void)SetLightPrint(lightPrint ? 1 : 0); }

void EngineSession::setPagePictures(std::span<const PixelRect> pictures, int width, int height) {
  pictures_.assign(pictures.begin(), pictures.end());
  picturesWidth_ = width;
  picturesHeight_ = height;
}

void EngineSession::dropTextInPictures(int width, int height) {
  if (pictures_.empty() || width <= 0 || height <= 0) return;
  Fld* results = nullptr;
  if (getRcgS_fld(&results) != 1 || results == nullptr) return;
  const std::vector<int> numbers = textFieldsInside(results, pictures_, double(picturesWidth_) / width,
                                                    double(picturesHeight_) / height);
  // From the last, so that the numbers before stay those of their fields.
  for (auto n = numbers.rbegin(); n != numbers.rend(); ++n) (void)DeleteFld(*n, 0);
}

void EngineSession::readPageSteps(GHandle& dib, std::int16_t language, PageResult& result) {
  const Clock::time_point setupStart = Clock::now();
  int dpi = 0, width = 0, height = 0;
  const int setup =
      SetLayoutImageEx(&dib, &dpi, &width, &height, kSetupType, cleanup_.binarizeMode, kColorLineBinarize,
                       cleanup_.enlargeSmallPrint ? 1 : 0, 0, kReverseVideo, kMakeClosed, 0);
  if (setup != 0) {
    result.times.setup = secondsSince(setupStart);
    result.error = "the engine refused the page picture (set-up result " + std::to_string(setup) + ")";
    return;
  }
  AreaAttributes defaults = pageAttributes(language);
  cleanUpPage(dib, cleanup_, defaults);
  result.times.setup = secondsSince(setupStart);

  const Clock::time_point layoutStart = Clock::now();
  // The program detects the page's ruled lines after the set-up; the
  // layout finds tables and separators among them.
  std::int16_t horizontalLines = 0, verticalLines = 0;
  GetLines(nullptr, &horizontalLines, &verticalLines);
  AreaList areas;
  const short laidOut = GetLayout(nullptr, &defaults, &areas.list, "", -1, 0);
  result.times.layout = secondsSince(layoutStart);
  if (laidOut != 1) {
    result.error = "the layout failed (result " + std::to_string(laidOut) + ")";
    return;
  }
  dropTextInPictures(width, height);
  result.fields = numberOfFlds(areas.list);

  const Clock::time_point recogStart = Clock::now();
  RecognizedText text;
  int engineResult = 0;
  result.recognition = recognizeLaidOutPage(dib, halfWidth_, text, engineResult);
  result.times.recognition = secondsSince(recogStart);
  result.unsureShare = unsureRectShare(text);
  if (result.recognition == RecognitionStatus::Failed) {
    result.error = "recognition failed (result " + std::to_string(engineResult) + ")";
    return;
  }
  // The main program corrects the text of its Japanese engine only.
  const bool correct = corrector_ && language == 0 && chineseMode_ == 0;
  if (correct) {
    result.oddShare = oddCharacterShare(cellsToUtf8(text.cells, text.count, nullptr, chineseMode_));
    const Clock::time_point correctionStart = Clock::now();
    result.corrected = correctPageText(text, *corrector_, dpi, halfWidth_);
    result.times.correction = secondsSince(correctionStart);
  }
  const std::optional<SingleByteCodePage> codePage =
      isEuropeanLanguage(language) ? languageCodePage(language) : std::nullopt;
  result.text = cellsToUtf8(text.cells, text.count, codePage ? &*codePage : nullptr, chineseMode_);
  if (!correct) result.oddShare = oddCharacterShare(result.text);
  result.truncated = text.truncated;
  result.ok = true;
}

}  // namespace quvel::readpage
