#pragma once
// One page read through the engine's exports as the main program reads it:
// image set-up, layout of the whole page, recognition, text.

#include <filesystem>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/profile/page_processing.h"
#include "tools/readpage/page_correction.h"
#include "tools/readpage/page_recognition.h"
#include "tools/readpage/picture_regions.h"

namespace quvel::readpage {

// Seconds spent in each step of one page.
struct PageTimes {
  double setup = 0;
  double layout = 0;
  double recognition = 0;
  double correction = 0;
};

struct PageResult {
  bool ok = false;
  std::string text;            // UTF-8, in the engine's reading order
  std::string error;           // why the page failed
  std::vector<std::string> notes;  // what the recognisers told the user (UTF-8)
  int fields = 0;              // fields the layout found
  int corrected = -1;          // cells the text corrector changed; -1 not run
  RecognitionStatus recognition = RecognitionStatus::Failed;
  bool truncated = false;
  // Share of the recognised rectangles read unsurely (unsureRectShare,
  // page_recognition.h).
  double unsureShare = 0;
  // Share of the engine's characters that body text rarely holds
  // (oddCharacterShare), counted before the text corrector ran: the
  // corrector cleans out some of them, more in one reading of a page than
  // in another.
  double oddShare = 0;
  PageTimes times;
};

// The start of EngineSession::error() when initLayoutParam refused the
// data folder, and when the engine refused the reading language.
inline constexpr const char* kEngineNotStarted = "the engine cannot open the recognition data";
inline constexpr const char* kLanguageRefused = "the reading language is not available";

// The engine mode a set is read in when its folder names none (the mode
// the validation faces chose for the generated data).
inline constexpr int kDefaultEngineMode = 2;

// The engine mode of the set in `dataFolder`: its "engine.mode", or
// kDefaultEngineMode with a word on standard error.
int engineModeOf(const std::filesystem::path& dataFolder);

// The engine started for this process: the data folder's dictionaries open
// from construction to destruction. One per process (the engine keeps
// process-wide page state).
class EngineSession {
 public:
  // `dataFolder` empty: the engine's own default folder. chineseMode
  // (pageChineseMode, page_language.h) puts the engine in that Chinese mode
  // for every page; 0 leaves it off. With `corrector`, the text
  // corrector runs over the cells of every Japanese page after recognition,
  // as in the main program. `settings` are the clean-up and the half-width
  // output of every page (the program's defaults unless a settings file
  // names others).
  explicit EngineSession(const std::filesystem::path& dataFolder, int chineseMode = 0,
                         std::optional<CorrectorPaths> corrector = std::nullopt,
                         profile::PageSettings settings = profile::defaultPageSettings());
  ~EngineSession();
  EngineSession(const EngineSession&) = delete;
  EngineSession& operator=(const EngineSession&) = delete;

  // Empty when started, else why not.
  const std::string& error() const { return error_; }

  // Reads the page in the packed bitmap `dib` (which stays the caller's;
  // the engine may replace it, the caller then frees the new block) as one
  // area in `language` (page_language.h). Text of a European language
  // comes from its code page, text of the Chinese mode from the mode's.
  PageResult readPage(GHandle& dib, std::int16_t language = 0);

  // Tells the engine whether the pages read next are light print (their
  // strokes broke under a light threshold, light_print.h), on which the
  // recogniser puts back stops that left no ink. Off until set.
  void setLightPrint(bool lightPrint);

  // The pictures found on the pages read next (picture_regions.h), in the
  // pixels of bitmaps of `width` by `height` handed to readPage (scaled to
  // the page the set-up makes of them): text fields that the layout
  // finds wholly inside one are dropped before recognition. A dithered
  // photograph falls apart into dots that the layout takes for text and the
  // recogniser reads as rows of signs and rare kanji. None until set.
  void setPagePictures(std::span<const PixelRect> pictures, int width, int height);

 private:
  void readPageSteps(GHandle& dib, std::int16_t language, PageResult& result);
  // Drops the text fields of the current layout inside pictures_, for a
  // page set up as `width` by `height` pixels.
  void dropTextInPictures(int width, int height);

  std::string error_;
  bool started_ = false;
  int chineseMode_ = 0;
  std::optional<CorrectorPaths> corrector_;
  profile::FileCleanup cleanup_;
  HalfWidthOutput halfWidth_;
  std::vector<PixelRect> pictures_;
  int picturesWidth_ = 0;
  int picturesHeight_ = 0;
};

// Checks a data folder before the engine is started: empty when it holds a
// data set, else the reason.
std::string checkDataFolder(const std::filesystem::path& folder);

}  // namespace quvel::readpage
