// The Chinese and Korean readers' state and exports.

#include "platform/chinese/chinese_readers.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/recg_list.h"
#include "platform/base/cp932.h"
#include "platform/chinese/chinese_distances.h"
#include "platform/chinese/column_strip.h"
#include "platform/chinese/line_letters.h"
#include "platform/chinese/reading_modes.h"
#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/english_boxes.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::chinese {
namespace {

using ferrisk::BoxPicture;
using ferrisk::PictureLayout;
using ferrisk::ReadWord;
using ferrisk::TessReader;

constexpr const char* kSettingsMap = "distance.lin";

struct ChineseState {
  int mode = kModeOff;
  int direction = 0;  // 0 horizontal, 1 vertical
  std::string tessdataOverride;
  std::string tessdata;  // the folder the accepted mode's data lies in
  std::optional<ferrisk::DistanceMap> folderMap;
  // Readers by language data name, started on first use; a name whose
  // start failed maps to null and is not tried again.
  std::map<std::string, std::unique_ptr<TessReader>> readers;
  std::string message;  // CP932
  bool messagePending = false;
};

ChineseState& state() {
  static ChineseState s;
  return s;
}

const ferrisk::DistanceMap& distanceMap() {
  const ChineseState& s = state();
  return s.folderMap ? *s.folderMap : builtInDistanceMap();
}

std::filesystem::path pathOfCp932(const char* path) {
  return std::filesystem::path(cp932ToUtf8(path != nullptr ? path : "", Unconvertible::Replace).value_or(""));
}

void refuse(const ReadingMode& mode, const std::vector<std::string>& packages) {
  std::string list;
  for (const std::string& p : packages) list += (list.empty() ? "" : ", ") + p;
  const std::string text = std::string(mode.name) + "の認識に必要な言語データがありません。パッケージ " + list +
                           " を導入してください。";
  ChineseState& s = state();
  s.message = utf8ToCp932(text, Unconvertible::Replace).value_or("");
  s.messagePending = true;
}

// The reader of the mode in force for the direction; null when the mode is
// off or the reader cannot start.
TessReader* readerFor(bool vertical) {
  ChineseState& s = state();
  const std::optional<ReadingMode> mode = readingMode(s.mode);
  if (!mode) return nullptr;
  const std::string language = vertical ? mode->vertical : mode->horizontal;
  auto [it, added] = s.readers.try_emplace(language);
  if (added) {
    auto reader = std::make_unique<TessReader>();
    if (reader->open(s.tessdata, language)) it->second = std::move(reader);
  }
  return it->second.get();
}

// The codes of the mode in force.
ferrisk::LetterCode letterCode() {
  const CodePage page = readingMode(state().mode)->codePage;
  return [page](std::uint32_t c) { return unicodeToCode(page, static_cast<char32_t>(c)); };
}

// The letters of a line picture as words: in Hangul split at the spaces,
// in Chinese one run with full-width signs.
std::vector<ReadWord> lineWords(const std::vector<ReadWord>& read, const BoxPicture& picture) {
  if (state().mode == kModeHangul) return wordsAtSpaces(read, wordSpaceMiddles(picture));
  std::vector<ReadWord> words = oneWord(read);
  widenPunctuation(words);
  return words;
}

// Reads a column of Chinese: its characters stand upright, so they are cut
// into cells and read side by side with the horizontal data, which reads
// them (and the marks set on the strip's foot) better than the vertical
// data reads the turned column. True when the column had cells; status is
// then 1 or -111.
bool readColumnStrip(const CPICT_INFO& image, TextLine& line, int& status) {
  const ColumnStrip strip = columnStrip(image, columnCells(image, Rect{line.x1, line.y1, line.x2, line.y2}));
  TessReader* reader = readerFor(false);
  if (strip.picture.width == 0 || reader == nullptr) return false;
  const std::vector<ReadWord> words = lineWords(reader->read(strip.picture, PictureLayout::Line), strip.picture);
  freeRecgList(&line.chosen);
  status = kChineseNoMemory;
  Recg* first = createRecg(&line.chosen);
  if (first == nullptr) return true;
  freeRecgBp(first);
  for (const ReadWord& w : words)
    for (const ferrisk::ReadLetter& l : w.letters) {
      Recg* box = createRecg(&line.chosen);
      if (box == nullptr) return true;
      const Rect r = stripBoxAt(strip, (l.left + l.right) / 2);
      box->x1 = r.x1, box->y1 = r.y1, box->x2 = r.x2, box->y2 = r.y2;
      ferrisk::fillLetterCandidates(*box, l, distanceMap(), letterCode());
    }
  status = 1;
  return true;
}

// Reads one line. A Chinese column goes by readColumnStrip; a Hangul
// column is turned a quarter turn left and read as a line with the vertical
// data, which knows characters lying on their side (Hangul keeps its word
// spaces so). Boxes come back upright in page coordinates.
int readLine(TessReader& reader, const CPICT_INFO& image, TextLine& line, bool vertical) {
  if (vertical && state().mode != kModeHangul) {
    int status = 1;
    if (readColumnStrip(image, line, status)) return status;
  }
  const BoxPicture picture = ferrisk::cutBoxPicture(image, Rect{line.x1, line.y1, line.x2, line.y2}, vertical);
  const std::vector<ReadWord> words = lineWords(reader.read(picture, PictureLayout::Line), picture);
  freeRecgList(&line.chosen);
  const bool wordSpaces = state().mode == kModeHangul;
  if (ferrisk::appendLetterBoxes(&line.chosen, words, picture, distanceMap(), letterCode(), wordSpaces) != 1)
    return kChineseNoMemory;
  // The boxes are no English reading, turned or not.
  for (Recg* b = line.chosen->next; b != line.chosen; b = b->next) b->workMark = 0;
  return 1;
}

}  // namespace

void setTessdataFolder(const char* folder) { state().tessdataOverride = folder != nullptr ? folder : ""; }

}  // namespace quvel::chinese

using namespace quvel;
using namespace quvel::chinese;

int quellinSetLanguage(int mode) {
  ChineseState& s = state();
  if (mode == kModeOff) {
    s.mode = kModeOff;
    return kChineseOk;
  }
  const std::optional<ReadingMode> m = readingMode(mode);
  if (!m) return kChineseBadArgument;
  const std::string tessdata = ferrisk::tessdataFolderOr(s.tessdataOverride);
  const std::vector<std::string> missing = missingPackages(*m, tessdata);
  if (!missing.empty()) {
    refuse(*m, missing);
    return kChineseNotAvailable;
  }
  if (tessdata != s.tessdata) s.readers.clear();
  s.tessdata = tessdata;
  s.mode = mode;
  return kChineseOk;
}

int quellinOpenDic(const char* folder) {
  ChineseState& s = state();
  s.folderMap.reset();
  if (folder == nullptr) return kChineseOk;
  const std::filesystem::path file = pathOfCp932(folder) / kSettingsMap;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return kChineseOk;
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  s.folderMap = ferrisk::parseDistanceMap(bytes);
  return s.folderMap ? kChineseOk : kChineseBadData;
}

int quellinSetDirection(int direction) {
  if (direction != 0 && direction != 1) return kChineseBadArgument;
  state().direction = direction;
  return kChineseOk;
}

const char* quellinTakeMessage() {
  ChineseState& s = state();
  if (!s.messagePending) return nullptr;
  s.messagePending = false;
  return s.message.c_str();
}

int zanthelOpenDic() { return kChineseOk; }

short zanthelRecognizeBox(const CPICT_INFO* image, Recg* box, const TextLine*) {
  if (image == nullptr || box == nullptr) return 0;
  const bool vertical = state().direction == 1;
  TessReader* reader = readerFor(vertical);
  if (reader == nullptr) return 0;
  // In vertical writing the box is turned like a line (readLine).
  const BoxPicture picture = ferrisk::cutBoxPicture(*image, Rect{box->x1, box->y1, box->x2, box->y2}, vertical);
  // Tesseract finds characters in blank pictures: a box without ink is not read.
  const std::vector<ReadWord> words =
      ferrisk::pictureHasInk(picture) ? reader->read(picture, PictureLayout::Character) : std::vector<ReadWord>{};
  if (words.empty()) {
    ferrisk::fillLetterCandidates(*box, ferrisk::ReadLetter{}, distanceMap(), letterCode());
    box->distances[0] = kNothingDistance;
    return 1;
  }
  ferrisk::fillLetterCandidates(*box, words.front().letters.front(), distanceMap(), letterCode());
  return 1;
}

int zanthelRecognizeFld(const CPICT_INFO* image, Fld* field) {
  if (image == nullptr || field == nullptr) return 0;
  const bool vertical = field->attr.direction != kDirectionHorizontal;
  TessReader* reader = readerFor(vertical);
  if (reader == nullptr) return 0;
  if (field->lines == nullptr) return 1;
  for (TextLine* l = field->lines->next; l != nullptr && l != field->lines; l = l->next)
    if (const int status = readLine(*reader, *image, *l, vertical); status != 1) return status;
  return 1;
}
