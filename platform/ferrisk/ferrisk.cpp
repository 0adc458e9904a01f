// The English recogniser's state and exports.

#include "platform/ferrisk/ferrisk.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "records/recg_list.h"
#include "platform/base/cp932.h"
#include "platform/brennick/common_state.h"
#include "platform/ferrisk/distance_map.h"
#include "platform/ferrisk/english_boxes.h"
#include "platform/ferrisk/tess_library.h"

namespace quvel::ferrisk {
namespace {

struct EnglishState {
  TessLibrary reader;
  DistanceMap map;
  bool open = false;  // the map read and its language data found; Tesseract may start later
  std::filesystem::path tessdata;  // the folder the open found the language data in
  EnglishStartFailureReport report = nullptr;
  std::string tessdataOverride;
  std::string folder;
  std::string message;   // CP932, the last failed open's
  std::string reported;  // the file last named
  bool messagePending = false;
};

EnglishState& state() {
  static EnglishState s;
  return s;
}

std::string tessdataInUse() { return tessdataFolderOr(state().tessdataOverride); }

std::filesystem::path pathOfCp932(const char* path) {
  const std::optional<std::string> utf8 = cp932ToUtf8(path != nullptr ? path : "", Unconvertible::Replace);
  return std::filesystem::path(utf8.value_or(""));
}

std::optional<std::vector<std::uint8_t>> fileBytes(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Keeps `text` (UTF-8) as the failed open's message; it is named once for
// the same `name`.
int failWith(int status, const std::string& text, const std::string& name) {
  EnglishState& s = state();
  s.message = utf8ToCp932(text, Unconvertible::Replace).value_or("");
  if (s.reported != name) {
    s.reported = name;
    s.messagePending = true;
  }
  return status;
}

int failOpen(int status, const std::filesystem::path& file) {
  const char* what = status == kEnglishBadData ? "英語認識のデータが壊れています: " : "英語認識のデータがありません: ";
  return failWith(status, what + file.string(), file.string());
}

// The reader's Tesseract part is missing (kEnglishNoData) or does not load
// (kEnglishBadData); `problem` names the library or says what the loader
// said.
int failLibrary(int status, const std::string& problem) {
  const char* what = status == kEnglishBadData ? "英語認識のライブラリを読み込めません: "
                                               : "英語認識のライブラリがありません: ";
  return failWith(status, what + problem + "。Tesseract はパッケージ libtesseract5 で導入してください。", problem);
}

// The open's status for a start of the reader that failed.
int failStart(TessStart start, const DistanceMap& map, const std::filesystem::path& tessdata,
              const std::string& problem) {
  switch (start) {
    case TessStart::kNoLibrary:
      return failLibrary(kEnglishNoData, problem);
    case TessStart::kBrokenLibrary:
      return failLibrary(kEnglishBadData, problem);
    default:
      return failOpen(kEnglishBadData, tessdata / (map.languages.front() + ".traineddata"));
  }
}

// The language data files the map names are all in the folder; else the
// failed open's status naming the first one missing.
int findLanguageData(const DistanceMap& map, const std::filesystem::path& folder) {
  for (const std::string& language : map.languages) {
    const std::filesystem::path data = folder / (language + ".traineddata");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(data, ec)) return failOpen(kEnglishNoData, data);
  }
  return kEnglishOk;
}

// Reads the distance map and finds its language data; Tesseract is not
// started. The open's status.
int openWithoutStart(const char* englishPath, EnglishStartFailureReport report) {
  EnglishState& s = state();
  closeEnglishRecogDic();
  s.report = report;
  const std::filesystem::path mapPath = pathOfCp932(englishPath);
  const std::optional<std::vector<std::uint8_t>> bytes = fileBytes(mapPath);
  if (!bytes) return failOpen(kEnglishNoData, mapPath);
  std::optional<DistanceMap> map = parseDistanceMap(*bytes);
  if (!map) return failOpen(kEnglishBadData, mapPath);
  const std::filesystem::path folder = tessdataInUse();
  if (const int status = findLanguageData(*map, folder); status != kEnglishOk) return status;
  s.map = std::move(*map);
  s.tessdata = folder;
  s.open = true;
  s.messagePending = false;
  return kEnglishOk;
}

// Starts Tesseract on the opened map's languages, checking the data again
// as the open did. The open's status; on a failure the recogniser is not
// available until the next open.
int startReader() {
  EnglishState& s = state();
  int status = findLanguageData(s.map, s.tessdata);
  if (status == kEnglishOk)
    if (const TessStart start = s.reader.open(s.tessdata.string(), languageArgument(s.map)); start != TessStart::kStarted)
      status = failStart(start, s.map, s.tessdata, s.reader.problem());
  if (status != kEnglishOk) {
    s.open = false;
    return status;
  }
  s.reported.clear();
  return kEnglishOk;
}

// Whether the recogniser can read: opened, and Tesseract started (here, at
// the first use after an open that left it).
bool available() {
  EnglishState& s = state();
  if (!s.open || s.reader.isOpen()) return s.open;
  if (startReader() == kEnglishOk) return true;
  if (s.report != nullptr)
    if (const char* message = takeEnglishRecogDicMessage(); message != nullptr) s.report(message);
  return false;
}

const std::uint8_t* kindMap() { return getRcgAttrtbl(); }

// Reads one box of the page with the recogniser into a new list.
int readBox(const CPICT_INFO* image, const Rect* rect, bool turned, Recg** reading,
            LetterAlternatives alternatives = LetterAlternatives::Kept,
            PictureStrokes strokes = PictureStrokes::AsPrinted) {
  if (!available() || image == nullptr || rect == nullptr || reading == nullptr) return kEnglishOk;
  const BoxPicture picture = cutBoxPicture(*image, *rect, turned, strokes, runTargetTextHeight(*image, turned));
  const std::vector<ReadWord> words = state().reader.read(picture, PictureLayout::Line, alternatives);
  Recg* list = nullptr;
  if (appendLetterBoxes(&list, words, picture, state().map, kindMap(), false) != kEnglishOk) {
    freeRecgList(&list);
    return kEnglishNoMemory;
  }
  *reading = list;
  return kEnglishOk;
}

// Reads one line of a field into its chosen list.
int readLine(const CPICT_INFO& image, TextLine& line, bool vertical) {
  const BoxPicture picture = cutBoxPicture(image, Rect{line.x1, line.y1, line.x2, line.y2}, vertical);
  const std::vector<ReadWord> words = state().reader.read(picture, PictureLayout::Line);
  freeRecgList(&line.chosen);
  const int status = appendLetterBoxes(&line.chosen, words, picture, state().map, kindMap(), true);
  line.lineFeed = 1;
  return status;
}

int readFieldLines(const CPICT_INFO& image, Fld& field) {
  const bool vertical = field.attr.direction == kDirectionVertical;
  if (field.lines == nullptr) return kEnglishOk;
  for (TextLine* l = field.lines->next; l != nullptr && l != field.lines; l = l->next)
    if (const int status = readLine(image, *l, vertical); status != kEnglishOk) return status;
  return kEnglishOk;
}

int readField(const CPICT_INFO& image, Fld& field) {
  if (field.cells == nullptr) return readFieldLines(image, field);
  for (Fld* c = field.cells->next; c != nullptr && c != field.cells; c = c->next)
    if (const int status = readFieldLines(image, *c); status != kEnglishOk) return status;
  return kEnglishOk;
}

}  // namespace

void setTessdataFolder(const char* folder) { state().tessdataOverride = folder != nullptr ? folder : ""; }

const char* tessdataFolder() {
  state().folder = tessdataInUse();
  return state().folder.c_str();
}

}  // namespace quvel::ferrisk

using namespace quvel;
using namespace quvel::ferrisk;

int openEnglishRecogDic(const char* englishPath, const char* const*, int, const char*, const char*) {
  if (const int status = openWithoutStart(englishPath, nullptr); status != kEnglishOk) return status;
  return startReader();
}

int openEnglishRecogDicAtFirstUse(const char* englishPath, const char* const*, int, const char*, const char*,
                                  EnglishStartFailureReport report) {
  return openWithoutStart(englishPath, report);
}

void closeEnglishRecogDic() {
  EnglishState& s = state();
  s.reader.close();
  s.open = false;
}

int isEnglishRecogAvailable() { return available() ? 1 : 0; }

const char* takeEnglishRecogDicMessage() {
  EnglishState& s = state();
  if (!s.messagePending) return nullptr;
  s.messagePending = false;
  return s.message.c_str();
}

std::int16_t recognizeEnglishChar(const CPICT_INFO* image, Recg* box, const TextLine*) {
  if (!available() || image == nullptr || box == nullptr) return kEnglishNotRead;
  const BoxPicture picture = cutBoxPicture(*image, Rect{box->x1, box->y1, box->x2, box->y2}, false);
  const std::vector<ReadWord> words = state().reader.read(picture, PictureLayout::Character);
  if (words.empty()) {
    fillLetterCandidates(*box, ReadLetter{}, state().map, nullptr);
    box->distances[0] = kEnglishNothingDistance;
    return kEnglishOk;
  }
  fillLetterCandidates(*box, words.front().letters.front(), state().map, getRcgAttrtbl());
  return kEnglishOk;
}

int recogOneBoxEnglish(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes*, Recg** reading) {
  return readBox(image, rect, false, reading);
}

int vrecogOneBoxEnglish(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes*, Recg** reading) {
  return readBox(image, rect, true, reading);
}

int vrecogOneBoxEnglishOwnLetters(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes*,
                                  Recg** reading) {
  return readBox(image, rect, true, reading, LetterAlternatives::LeftOut);
}

int recogOneBoxEnglishThinned(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes*,
                              Recg** reading) {
  return readBox(image, rect, false, reading, LetterAlternatives::Kept, PictureStrokes::Thinned);
}

int vrecogOneBoxEnglishThinned(const CPICT_INFO* image, const quvel::Rect* rect, const AreaAttributes*,
                               Recg** reading) {
  return readBox(image, rect, true, reading, LetterAlternatives::Kept, PictureStrokes::Thinned);
}

int recognizeEnglishAllForWin(Fld* first, int count, CPICT_INFO* image, LayoutFlds*) {
  if (!available() || image == nullptr) return kEnglishNotRead;
  Fld* f = first;
  for (int i = 0; i < count && f != nullptr; ++i, f = f->next)
    if (const int status = readField(*image, *f); status != kEnglishOk) return status;
  return kEnglishOk;
}
