// readpage: reads page images through the layout engine and writes their
// text. `readpage --help` lists the options.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/data_folder.h"
#include "platform/base/pending_file.h"
#include "platform/profile/page_processing.h"
#include "tools/readpage/broken_hairlines.h"
#include "tools/readpage/fax_data.h"
#include "tools/readpage/light_print.h"
#include "tools/readpage/page_image.h"
#include "tools/readpage/page_jobs.h"
#include "tools/readpage/page_language.h"
#include "tools/readpage/page_look.h"
#include "tools/readpage/page_reader.h"
#include "tools/readpage/picture_regions.h"
#include "tools/readpage/process_heap.h"
#include "tools/readpage/small_blots.h"
#include "tools/readpage/speckled_paper.h"
#include "tools/readpage/swollen_print.h"

namespace {

using namespace quvel::readpage;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: readpage [options] IMAGE...\n"
    "Reads each page of the images (PNG, TIFF including multi-page, JPEG, BMP)\n"
    "and writes its text as UTF-8: one line per line, a blank line between\n"
    "fields, in reading order.\n"
    "  --data DIR   the recognition data (default: share/quvel beside the\n"
    "               programs, or $QUVEL_DATA_DIR)\n"
    "  --out DIR    one NAME.txt per page (NAME-pN.txt for pages of a\n"
    "               multi-page file) instead of standard output. An image\n"
    "               whose NAME an earlier image of the run has (a/page.png,\n"
    "               b/page.png) gets a suffix: NAME-2.txt, NAME-3.txt, ...\n"
    "               Files of an earlier run are replaced.\n"
    "  --jobs N     read pages in N processes (default 1)\n"
    "  --dpi N      resolution of pages whose file states none (default 300)\n"
    "  --language L the language of the pages' text: japanese (default),\n"
    "               english, german, french, spanish, italian, dutch,\n"
    "               swedish, norwegian, finnish, danish, portuguese (or\n"
    "               their codes eng, deu, fra, ...), or a language number\n"
    "               1002..1056 of the program's list. European text is read\n"
    "               by the multi-language engine (libdunmarl.so beside the\n"
    "               engine, Tesseract's language data); without it, by the\n"
    "               English recogniser. A missing engine or language package\n"
    "               is named on standard error.\n"
    "               Chinese and Korean: chi_sim (simplified), chi_tra\n"
    "               (traditional) or kor (Hangul), read in the engine's\n"
    "               Chinese modes on Tesseract's tesseract-ocr-chi-sim,\n"
    "               -chi-tra, -kor and -vert packs; a missing pack or\n"
    "               library is named and nothing is read.\n"
    "  --no-correction  leave the recogniser's text as it is: without it the\n"
    "               text corrector (the data folder's THREAD.DIC and\n"
    "               Kanji_ngram) chooses among the recogniser's candidates\n"
    "               on Japanese pages, as the program does\n"
    "  --settings FILE  clean up pages and write half-width characters as the\n"
    "               settings file FILE (saved by the program) says, instead\n"
    "               of the program's defaults (skew corrected, paper turned\n"
    "               upright, no noise removal, border noise removed; Latin\n"
    "               letters, digits and the ASCII signs half-width)\n"
    "  --fax-data DIR  a second recognition data folder, whose templates\n"
    "               were drawn as faxes of body text: pages stretched from\n"
    "               half their rows whose thin horizontal strokes are gone\n"
    "               are read with it, every other page with --data. Without\n"
    "               it, the data folder's subfolder \"fax\" when it holds a\n"
    "               finished set (a broken or unfinished one is named and\n"
    "               every page is read with --data)\n"
    "  --no-fax-data  read fax pages with --data\n"
    "  --no-blur-data  read blurred pages with --data: without it, pages of\n"
    "               240 dpi or less whose narrow gaps between strokes blur\n"
    "               closed are read with the data folder's subfolder \"blur\"\n"
    "               when it holds a finished set (templates drawn as such\n"
    "               print)\n"
    "  --no-heavy-fax-data  read faxes of heavy print with --data: without\n"
    "               it, pages stretched from half their rows whose horizontal\n"
    "               strokes stay but whose heavy print the fax closed up are\n"
    "               read with the data folder's subfolder \"faxheavy\" when\n"
    "               it holds a finished set\n"
    "  --no-light-data  read light print with --data: without it, pages whose\n"
    "               strokes a low threshold broke are read with the data\n"
    "               folder's subfolder \"light\" when it holds a finished set\n"
    "               (templates drawn as such print, grown as the page is)\n"
    "  --no-heavy-data  read swollen print with --data: without it, pages\n"
    "               whose strokes a dark threshold swelled are read with the\n"
    "               data folder's subfolder \"heavy\" when it holds a\n"
    "               finished set (templates drawn as such print)\n"
    "  --help       this text\n"
    "Exit status: 0 every page read, 1 a page or file could not be read,\n"
    "2 bad options.\n";

struct Options {
  fs::path data;
  fs::path out;
  int jobs = 1;
  int dpi = kDefaultPageDpi;
  std::int16_t language = 0;
  int chineseMode = 0;
  bool correction = true;
  fs::path settings;
  fs::path faxData;
  bool noFaxData = false;
  bool noBlurData = false;
  bool noHeavyFaxData = false;
  bool noLightData = false;
  bool noHeavyData = false;
  std::vector<std::string> images;
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "readpage: %s\n%s", message.c_str(), kUsage);
  return 2;
}

std::optional<int> intValue(const std::string& text, int low, int high) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return std::nullopt;
  return int(v);
}

// 0 parsed, 1 help shown, 2 error shown.
int parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 1;
    }
    if (a == "--") {
      for (++i; i < argc; ++i) o.images.push_back(argv[i]);
      break;
    }
    if (a == "--no-correction") {
      o.correction = false;
      continue;
    }
    if (a == "--no-fax-data") {
      o.noFaxData = true;
      continue;
    }
    if (a == "--no-blur-data") {
      o.noBlurData = true;
      continue;
    }
    if (a == "--no-heavy-fax-data") {
      o.noHeavyFaxData = true;
      continue;
    }
    if (a == "--no-light-data") {
      o.noLightData = true;
      continue;
    }
    if (a == "--no-heavy-data") {
      o.noHeavyData = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) {
      o.images.push_back(a);
      continue;
    }
    if (i + 1 >= argc) return usageError(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--data") {
      o.data = v;
    } else if (a == "--out") {
      o.out = v;
    } else if (a == "--settings") {
      o.settings = v;
    } else if (a == "--fax-data") {
      o.faxData = v;
    } else if (a == "--jobs") {
      const auto n = intValue(v, 1, 256);
      if (!n) return usageError("--jobs takes a number from 1 to 256, not \"" + v + "\"");
      o.jobs = *n;
    } else if (a == "--language") {
      o.chineseMode = pageChineseMode(v);
      const auto code = o.chineseMode != 0 ? std::optional<std::int16_t>(0) : pageLanguageCode(v);
      if (!code) return usageError("--language does not know \"" + v + "\"");
      o.language = *code;
    } else if (a == "--dpi") {
      const auto n = intValue(v, 50, 1200);
      if (!n) return usageError("--dpi takes a number from 50 to 1200, not \"" + v + "\"");
      o.dpi = *n;
    } else {
      return usageError("unknown option " + a);
    }
  }
  if (o.images.empty()) return usageError("no image given");
  return 0;
}

void anchor() {}

fs::path dataFolderOf(const Options& o) {
  return o.data.empty() ? quvel::dataFolder(reinterpret_cast<const void*>(&anchor)) : o.data;
}

// The fax-look set of the run: the one named, none, or the data folder's
// own when it is whole (a broken one is said here, once).
fs::path faxDataOf(const Options& o, const fs::path& data) {
  if (o.noFaxData) return {};
  if (!o.faxData.empty()) return o.faxData;
  const FaxDataChoice choice = defaultFaxData(data);
  if (!choice.warning.empty()) std::fprintf(stderr, "readpage: %s\n", choice.warning.c_str());
  return choice.folder;
}

// A look set kept in the data folder: its own when it is whole, none when
// `skip` (a broken one is said here, once).
fs::path lookDataOf(bool skip, const fs::path& data, const char* subfolder) {
  if (skip) return {};
  const FaxDataChoice choice = defaultFaxData(data, subfolder);
  if (!choice.warning.empty()) std::fprintf(stderr, "readpage: %s\n", choice.warning.c_str());
  return choice.folder;
}

// The template sets kept apart for pages of a look (empty: none).
struct LookSets {
  fs::path fax, blur, heavyFax, light, heavy;
};

enum class SetLook { Plain, Fax, Blur, HeavyFax, Light, Heavy };

// The engine of one worker, started on the data folder its first page
// needs. The engine holds one set per process, and a process that read
// with one set and starts another keeps the high-water mark of both
// (freed heap stays with the process): a page that needs another folder
// is handed back, to a new worker.
class WorkerEngine {
 public:
  WorkerEngine(fs::path data, LookSets looks, int chineseMode, std::optional<CorrectorPaths> corrector,
               quvel::profile::PageSettings settings)
      : data_(std::move(data)), looks_(std::move(looks)), chineseMode_(chineseMode),
        corrector_(std::move(corrector)), settings_(std::move(settings)) {}

  bool hasFaxData() const { return !looks_.fax.empty(); }
  bool hasBlurData() const { return !looks_.blur.empty(); }
  bool hasHeavyFaxData() const { return !looks_.heavyFax.empty(); }
  bool hasLightData() const { return !looks_.light.empty(); }
  bool hasHeavyData() const { return !looks_.heavy.empty(); }
  // Pages are read as Japanese text, not in a Chinese mode.
  bool readsJapanese(std::int16_t language) const { return chineseMode_ == 0 && language == kJapaneseLanguage; }

  // The look whose folder a page of `look` is read with (Plain when the
  // look has no set of its own).
  SetLook setOf(SetLook look) const { return &folderOf(look) == &data_ ? SetLook::Plain : look; }

  // Null when the engine was started on another folder.
  EngineSession* sessionFor(SetLook look) {
    const fs::path& folder = folderOf(look);
    if (!session_) {
      session_.emplace(folder, chineseMode_, corrector_, settings_);
      folder_ = folder;
    }
    return folder_ == folder ? &*session_ : nullptr;
  }

 private:
  const fs::path& folderOf(SetLook look) const {
    if (look == SetLook::Fax && hasFaxData()) return looks_.fax;
    if (look == SetLook::Blur && hasBlurData()) return looks_.blur;
    if (look == SetLook::HeavyFax && hasHeavyFaxData()) return looks_.heavyFax;
    if (look == SetLook::Light && hasLightData()) return looks_.light;
    if (look == SetLook::Heavy && hasHeavyData()) return looks_.heavy;
    return data_;
  }

  fs::path data_, folder_;
  LookSets looks_;
  int chineseMode_ = 0;
  std::optional<CorrectorPaths> corrector_;
  quvel::profile::PageSettings settings_;
  std::optional<EngineSession> session_;
};

PageOutcome failedOutcome(std::string why) {
  PageOutcome outcome;
  outcome.error = std::move(why);
  outcome.recognition = RecognitionStatus::Failed;
  return outcome;
}

// The look of a page below swollen print: blurred or plain.
SetLook unswollenLookOf(const WorkerEngine& engine, const CPICT_INFO& picture) {
  if (!engine.hasBlurData() || picture.xResolution <= 0 || picture.xResolution > kBlurLookMaxDpi) {
    return SetLook::Plain;
  }
  return blurredLowResolution(picture, measurePageLook(picture)) ? SetLook::Blur : SetLook::Plain;
}

// The looks a page is read with: `look`, and when the page is unsure of
// the swollen-print set (chooseHeavySet), `other`, the look its measures
// chose against (the same look when not).
struct PageLooks {
  SetLook look = SetLook::Plain;
  SetLook other = SetLook::Plain;
  bool unsure() const { return other != look; }
};

// The template sets a page whose strokes measured `strokes` is read with:
// the look is measured only when its set is there. Whether the page is a
// fax is told from the whole `page`; its print's looks (swollen, blurred)
// from `print`, the page without its pictures (picture_regions.h): a
// photograph's blobs measure as swollen print. A fax's look stays the whole
// page's: measured without its photograph, a fax of light serif print on a
// check set turned to the fax set and read 16 points worse.
PageLooks looksOf(const WorkerEngine& engine, const CPICT_INFO& page, const CPICT_INFO& print,
                  const StrokeMeasure& strokes) {
  if (engine.hasFaxData() || engine.hasHeavyFaxData()) {
    const FaxLook fax = pageFaxLook(page);
    const bool heavy = fax == FaxLook::HeavyPrint || fax == FaxLook::HeavyStrokesGone;
    if (heavy && engine.hasHeavyFaxData()) return {SetLook::HeavyFax, SetLook::HeavyFax};
    // Without the heavy-fax set a fax of heavy print that lost its
    // horizontal strokes still reads better with the fax set.
    const bool gone = fax == FaxLook::StrokesGone || fax == FaxLook::HeavyStrokesGone;
    if (gone && engine.hasFaxData()) return {SetLook::Fax, SetLook::Fax};
  }
  if (!engine.hasHeavyData()) {
    const SetLook look = unswollenLookOf(engine, print);
    return {look, look};
  }
  // Swollen print reads better with its own set than with the blurred
  // look's, which a swollen page of low resolution may measure too.
  const HeavySetChoice heavy = chooseHeavySet(print, strokes);
  if (heavy.heavy && !heavy.unsure) return {SetLook::Heavy, SetLook::Heavy};
  const SetLook unswollen = unswollenLookOf(engine, print);
  if (!heavy.unsure) return {unswollen, unswollen};
  return heavy.heavy ? PageLooks{SetLook::Heavy, unswollen} : PageLooks{unswollen, SetLook::Heavy};
}

// A page is read a second time in one of two cases, which both readers of
// the page tell apart by its own measures: whole light print (grown once,
// read again grown twice with the light-print set), or a page unsure of the
// swollen-print set (read again with the set its measures chose against).
// Light print measures narrower by the light-print measure than any unsure
// page, so no page is both.
static_assert(kLightStrokeWidth < kUnsureMinRunWidth && kHairlineStrokeWidth < kUnsureMinRunWidth);

// True when light print grown once as `grown` says, on a page of `dpi` dots
// per inch, would read with the light-print set grown by a second pixel.
bool readsTwiceGrownWithLightSet(const LightGrowth& grown, int dpi) {
  LightGrowth twice = grown;
  twice.pixels = 2;
  return readsWithLightSet(twice, dpi);
}

// Grows the strokes of a page of light print (measured as `strokes`) by a
// pixel, and by a second one when they were broken into dots or, for the
// page's second reading (`second`), when they were whole and the
// light-print set reads them so grown: not those of a page received as a
// fax, whose strokes are thin because its resolution is. The print grown
// once is measured without the page's `pictures`, as `strokes` was.
LightGrowth growMeasuredLightPrint(CPICT_INFO& picture, std::span<const PixelRect> pictures,
                                   const StrokeMeasure& strokes, bool second) {
  if (pagePairedRows(picture) >= kPairedRowPage) return {};
  // A page whose copy cannot be allocated is read as it is.
  if (!thickenStrokes(picture)) return {};
  LightGrowth grown{1, strokes.loneShare};
  const StrokeMeasure once = measureTextStrokes(picture, pictures);
  grown.broken = isBrokenPrint(once, picture.xResolution);
  grown.whole = isWholeOnceGrown(once, picture.xResolution);
  const bool twice = grown.broken || (second && grown.whole && readsTwiceGrownWithLightSet(grown, picture.xResolution));
  if (twice && thickenStrokes(picture)) grown.pixels = 2;
  return grown;
}

// growMeasuredLightPrint for a page whose strokes measure as light print
// (isLightPrint).
LightGrowth growLightPrint(CPICT_INFO& picture, std::span<const PixelRect> pictures, const StrokeMeasure& strokes,
                           bool second) {
  if (!isLightPrint(strokes, picture.xResolution)) return {};
  return growMeasuredLightPrint(picture, pictures, strokes, second);
}

// As growLightPrint, for a page of speckled paper whose specks were
// cleared: its print is measured as it now is (isSpeckledLightPrint),
// without the page's `pictures`.
LightGrowth growSpeckledLightPrint(CPICT_INFO& picture, std::span<const PixelRect> pictures, bool second) {
  const StrokeMeasure cleared = measureTextStrokes(picture, pictures);
  if (!isSpeckledLightPrint(cleared, picture.xResolution)) return {};
  return growMeasuredLightPrint(picture, pictures, cleared, second);
}

// The packed bitmap `dib` read by `session`, then freed.
PageResult readBitmap(EngineSession& session, quvel::GHandle dib, std::int16_t language) {
  PageResult r = session.readPage(dib, language);
  quvel::ghFree(dib);
  return r;
}

// A page read by `session`; nothing when its picture cannot be handed to
// the engine (out of memory).
std::optional<PageResult> readPicture(EngineSession& session, const CPICT_INFO& picture, std::int16_t language) {
  quvel::GHandle dib = packedBitmapOf(picture);
  if (dib == nullptr) return std::nullopt;
  return readBitmap(session, dib, language);
}

// As readPicture, for a picture that is not looked at after its reading:
// its pixels are freed once the engine's bitmap is made, so that they do
// not lie in memory beside the engine's own copies of the page while it
// reads (a megabyte at 300 dpi).
std::optional<PageResult> readPictureLast(EngineSession& session, PagePicture& picture, std::int16_t language) {
  quvel::GHandle dib = packedBitmapOf(picture.record());
  if (dib == nullptr) return std::nullopt;
  picture.clear();
  return readBitmap(session, dib, language);
}

// Whole light print that looks clean is read once: print that thin but
// whole (a light face at 9 pt) reads well with the templates of whole
// print, and grown by a second pixel its strokes touch, which the
// light-print set reads worse. It looks clean when both its print grown once
// falls into fewer pieces than this per thousand ink pixels
// (piecesPerThousandInk)...
constexpr double kCleanPiecesPerThousandInk = 5.3;
// ... and its first reading was unsure of fewer of its characters than
// this share (PageResult::unsureShare). On training faces clean light
// serif print at 9 pt measured 4.8 to 5.1 pieces and 0.2 to 1.0 % unsure;
// every page of whole light print whose second reading was kept measured
// 5.6 pieces or more. The unsure share keeps the second reading for print
// that holds together and still reads poorly: medium serif print thinned by
// a light threshold measured 5.1 to 5.7 pieces and 1.0 to 3.7 % unsure.
constexpr double kCleanUnsureShare = 0.012;

// True when whole light print grown once (`grown`), read unsure of
// `unsureShare` of its characters, looks clean. Its pieces are counted only
// when its reading was sure enough.
bool looksCleanAndWhole(const CPICT_INFO& grown, double unsureShare) {
  return unsureShare < kCleanUnsureShare && piecesPerThousandInk(grown) < kCleanPiecesPerThousandInk;
}

// How much likelier (mean log10 probability per character) the corrector's
// character model must find a page's second reading to keep it: readings
// about as likely differ in a character or two, and the first is read the
// program's own way.
constexpr double kLikelierReadingMargin = 0.005;

// Of two readings of a page's text, true when the second is the likelier:
// the reading of strokes grown too far or not far enough holds signs, box
// pieces, rare kanji and kana with the wrong voicing mark that body text
// seldom has. The corrector's character model (`model`) weighs their
// texts; without it, the share of the engine's characters body text rarely
// holds (PageOutcome::oddShare).
bool secondReadsLikelier(const PageOutcome& first, const PageOutcome& second, const CorrectorPaths& model) {
  const std::optional<double> a = textLikelihood(first.text, model), b = textLikelihood(second.text, model);
  if (a && b) return *b > *a + kLikelierReadingMargin;
  return second.oddShare < first.oddShare;
}

// A page unsure of the swollen-print set read with both sets keeps its
// second reading, the one with the set its measures chose against, only
// when that reading's share of odd characters times this is below the
// first's: where the shares were closer, either reading was the better one
// by turns on training-face pages of heavy print, and the other by as much
// as 7 points of character error rate.
constexpr double kAgainstMeasuresDoubt = 1.25;

// Of a page's two readings, true when the second is kept. A second reading
// asked for with the light-print set is of whole light print grown twice,
// weighed by likelihood (secondReadsLikelier); any other is of a page
// unsure of the swollen-print set, whose wrong set's reading is full of
// signs and rare kanji (odd_characters.h). The odd characters are counted
// on the engine's text (PageOutcome::oddShare): the corrector cleans some
// out of either reading, so that on its text the choice turned with each
// change of the corrector.
bool keepsSecondReading(const PageOutcome& first, const PageOutcome& second, const CorrectorPaths& model) {
  if (first.secondSet == int(SetLook::Light)) return secondReadsLikelier(first, second, model);
  return second.oddShare * kAgainstMeasuresDoubt < first.oddShare;
}

// Print broken into dots, grown by two pixels and read with the light-print
// set (`read`), is read once more grown by a third: which of the two joins
// its strokes again differs from page to page, and the reading of strokes
// left torn is full of signs and rare kanji that Japanese body text rarely
// holds. The third pixel's reading replaces `read` when fewer of the
// engine's characters are such (PageResult::oddShare).
void keepThirdPixelReading(EngineSession& session, CPICT_INFO& picture, std::int16_t language, PageResult& read) {
  if (!read.ok || !thickenStrokes(picture)) return;
  std::optional<PageResult> again = readPicture(session, picture, language);
  if (!again || !again->ok) return;
  if (again->oddShare < read.oddShare) read = std::move(*again);
}

PageOutcome readOne(WorkerEngine* engine, const PageJob& job, int dpi, std::int16_t language) {
  if (engine == nullptr) return failedOutcome("the engine is not started");
  PagePicture picture;
  if (const PageError e = loadPage(job.path, job.page, dpi, picture)) return failedOutcome(e.reason);
  // The print is measured, and its looks taken, without the page's pictures.
  const std::vector<PixelRect> pictures = findPictureRegions(picture.record());
  PageLooks looks;
  StrokeMeasure strokes;
  {
    const TextOnlyPage text(picture.record(), pictures);
    strokes = measureStrokes(text.record());
    looks = looksOf(*engine, picture.record(), text.record(), strokes);
  }
  const bool japanese = engine->readsJapanese(language);
  // A page unsure of its set is read twice only when its text is Japanese:
  // the second time with the set its measures chose against.
  if (!japanese) looks.other = looks.look;
  const bool againstMeasures = job.second && looks.unsure();
  SetLook look = againstMeasures ? looks.other : looks.look;
  // Specks of speckled paper that fall inside a character's box are read
  // as part of it: those apart from all other ink are cleared first, then
  // specks too small for print beside it and (but in swollen print)
  // pinholes inside its strokes; then, in thin print (hasHairlines) but
  // not swollen print, whose narrow gaps are its counters, the hairlines
  // the noise cut are closed again. Its print is measured once they are
  // mended.
  // Paper speckled so thickly that the layout drops all its small specks
  // itself is left as it is (crowdedWithSpecks).
  const bool speckled =
      onSpeckledPaper(strokes, picture.record().xResolution) && !crowdedWithSpecks(picture.record());
  if (speckled) {
    (void)clearIsolatedSpecks(picture.record());
    const Blots blots = look == SetLook::Heavy ? Blots::Specks : Blots::SpecksAndPinholes;
    (void)clearSmallBlots(picture.record(), blotSizesAt(picture.record().xResolution), blots);
    if (look != SetLook::Heavy && hasHairlines(strokes, picture.record().xResolution)) {
      (void)mendBrokenHairlines(picture.record(), hairlineSizesAt(picture.record().xResolution));
    }
  }
  LightGrowth grown;
  if (look == SetLook::Plain) {
    grown = speckled ? growSpeckledLightPrint(picture.record(), pictures, job.second)
                     : growLightPrint(picture.record(), pictures, strokes, job.second);
    if (engine->hasLightData() && readsWithLightSet(grown, picture.record().xResolution)) look = SetLook::Light;
  }
  const int set = int(engine->setOf(look));
  EngineSession* started = engine->sessionFor(look);
  if (started == nullptr) {
    PageOutcome outcome;
    outcome.handedBack = true;
    outcome.set = set;
    return outcome;
  }
  EngineSession& session = *started;
  if (!session.error().empty()) {
    PageOutcome failed = failedOutcome(session.error());
    failed.set = set;
    return failed;
  }
  // Every page says whether it is light print: the engine keeps the last
  // page's word.
  session.setLightPrint(grown.pixels > 0);
  session.setPagePictures(pictures, picture.record().width, picture.record().height);
  // Print broken into dots is read once more grown by a third pixel; whole
  // light print read with the templates of whole print is read once more
  // grown by a second pixel with the light-print set, and the reading that is
  // the likelier is kept (secondReadsLikelier), but not print that looks
  // clean (looksCleanAndWhole). Only these two look at the picture again.
  const bool thirdPixel = look == SetLook::Light && grown.broken && japanese;
  const bool grownAgain = !job.second && !looks.unsure() && look == SetLook::Plain && grown.whole && japanese &&
                          engine->hasLightData() && readsTwiceGrownWithLightSet(grown, picture.record().xResolution);
  std::optional<PageResult> read = thirdPixel || grownAgain ? readPicture(session, picture.record(), language)
                                                            : readPictureLast(session, picture, language);
  if (!read) return failedOutcome("cannot be handed to the engine (out of memory)");
  PageResult& r = *read;
  if (thirdPixel) keepThirdPixelReading(session, picture.record(), language, r);
  PageOutcome outcome;
  outcome.set = set;
  // A page unsure of the swollen-print set is read once more with the other
  // set, and the reading with fewer odd characters kept (keepsSecondReading).
  if (!job.second && looks.unsure()) outcome.secondSet = int(engine->setOf(looks.other));
  if (grownAgain && !looksCleanAndWhole(picture.record(), r.unsureShare)) {
    outcome.secondSet = int(engine->setOf(SetLook::Light));
  }
  outcome.ok = r.ok;
  outcome.recognition = r.recognition;
  outcome.oddShare = r.oddShare;
  outcome.text = std::move(r.text);
  outcome.error = std::move(r.error);
  for (const std::string& note : r.notes) outcome.error += (outcome.error.empty() ? "" : "; ") + note;
  return outcome;
}

std::string pageLabel(const PageJob& job) {
  return job.pageCount > 1 ? job.path + " (page " + std::to_string(job.page) + ")" : job.path;
}

// Progress on standard error: rewritten in place on a terminal, a line per
// page otherwise.
class Progress {
 public:
  explicit Progress(std::size_t total) : total_(total), start_(std::chrono::steady_clock::now()) {}
  void page() {
    ++done_;
    if (total_ < 2) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? double(done_) / seconds : 0;
    std::fprintf(stderr, "%sreadpage: page %zu of %zu, %.2f pages/s%s", tty_ ? "\r" : "", done_, total_, rate,
                 tty_ && done_ < total_ ? "" : "\n");
  }
  void message(const std::string& text) {
    std::fprintf(stderr, "%sreadpage: %s\n", tty_ && done_ > 0 && done_ < total_ ? "\n" : "", text.c_str());
  }

 private:
  std::size_t total_;
  std::size_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
  bool tty_ = isatty(STDERR_FILENO) != 0;
};

// A page's pictures (copies, reductions, work images of a few megabytes each)
// are made and freed over and over. Above glibc's default threshold each
// one is a fresh mapping whose every page faults in anew; kept in the heap
// and not handed back at once, the same memory serves the next picture;
// its first 64 MiB or so are backed by huge pages.
// The result holds the heap's stretch before its first huge page.
HeapGrowth keepPictureBuffersInTheHeap() {
  constexpr int kMiB = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, 64 * kMiB);
  mallopt(M_TRIM_THRESHOLD, 128 * kMiB);
  mallopt(M_TOP_PAD, 16 * kMiB);
  // Below the mmap threshold, so that the block comes from the heap; with
  // the top pad the growth is about 64 MiB.
  return adviseHugePagesForHeapGrowth(48 * kMiB);
}

}  // namespace

int main(int argc, char** argv) {
  const HeapGrowth heap = keepPictureBuffersInTheHeap();
  Options o;
  if (const int parsed = parseOptions(argc, argv, o)) return parsed == 1 ? 0 : 2;

  const fs::path data = dataFolderOf(o);
  for (const fs::path& folder : {data, o.faxData}) {
    if (folder.empty()) continue;
    if (const std::string why = checkDataFolder(folder); !why.empty()) {
      std::fprintf(stderr, "readpage: %s: no page was read\n", why.c_str());
      return 1;
    }
  }
  const LookSets looks{faxDataOf(o, data), lookDataOf(o.noBlurData, data, kBlurDataSubfolder),
                       lookDataOf(o.noHeavyFaxData, data, kHeavyFaxDataSubfolder),
                       lookDataOf(o.noLightData, data, kLightDataSubfolder),
                       lookDataOf(o.noHeavyData, data, kHeavyDataSubfolder)};
  quvel::profile::PageSettings settings = quvel::profile::defaultPageSettings();
  if (!o.settings.empty()) {
    std::string why;
    if (!quvel::profile::readPageSettings(o.settings, settings, why)) {
      std::fprintf(stderr, "readpage: %s: no page was read\n", why.c_str());
      return 1;
    }
  }
  if (!o.out.empty()) {
    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (ec) {
      std::fprintf(stderr, "readpage: %s: cannot be made: %s\n", o.out.c_str(), ec.message().c_str());
      return 1;
    }
  }

  bool failed = false;
  std::vector<PageJob> jobs;
  for (const std::string& path : o.images) {
    int pages = 0;
    if (const PageError e = countPages(path, pages)) {
      std::fprintf(stderr, "readpage: %s: %s\n", path.c_str(), e.reason.c_str());
      failed = true;
      continue;
    }
    for (int p = 1; p <= pages; ++p) jobs.push_back({path, p, pages});
  }

  const std::vector<std::string> textNames = pageTextNames(jobs);

  // The corrector's files are checked once: a missing or damaged one is
  // said here and the pages are read without it.
  std::optional<CorrectorPaths> corrector;
  if (o.correction) {
    corrector = correctorPaths(data);
    if (const std::string why = probeCorrector(*corrector); !why.empty()) {
      std::fprintf(stderr, "readpage: the text corrector is off: %s\n", why.c_str());
      corrector.reset();
    }
  }

  Progress progress(jobs.size());
  std::vector<std::optional<std::string>> texts(jobs.size());
  bool warnedNoEngine = false;
  std::optional<WorkerEngine> engine;
  HeapGrowth workerHeap;
  runPageJobs(
      jobs, o.jobs,
      [&] {
        workerHeap = startHeapOnAFreshHugePage();
        engine.emplace(data, looks, o.chineseMode, corrector, settings);
      },
      [&](const PageJob& job) { return readOne(engine ? &*engine : nullptr, job, o.dpi, o.language); },
      [&](std::size_t i, const PageOutcome& r) {
        progress.page();
        if (!r.ok && (r.error.rfind(kEngineNotStarted, 0) == 0 || r.error.rfind(kLanguageRefused, 0) == 0)) {
          // The same for every page: said once.
          if (!warnedNoEngine) progress.message(r.error + ": no page can be read");
          warnedNoEngine = true;
          failed = true;
          return;
        }
        if (!r.ok) {
          progress.message(pageLabel(jobs[i]) + ": " + r.error);
          failed = true;
          return;
        }
        // What the recognisers said about a page read: a missing engine or
        // language package.
        if (!r.error.empty()) progress.message(pageLabel(jobs[i]) + ": " + r.error);
        if (o.out.empty()) {
          texts[i] = r.text;
          return;
        }
        const fs::path file = o.out / textNames[i];
        std::string error;
        if (!quvel::replaceFile(file.string(), r.text, &error)) {
          progress.message(file.string() + ": cannot be written: " + error);
          failed = true;
        }
      },
      [model = correctorPaths(data)](const PageOutcome& first, const PageOutcome& second) {
        return keepsSecondReading(first, second, model);
      });
  engine.reset();

  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (!texts[i]) continue;
    if (jobs.size() > 1) std::printf("==> %s <==\n", pageLabel(jobs[i]).c_str());
    std::fwrite(texts[i]->data(), 1, texts[i]->size(), stdout);
  }
  return failed ? 1 : 0;
}
