// The Tesseract instance of the English recogniser.

#include "platform/ferrisk/tess_reader.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#if QUVEL_TESSERACT_OPENMP
#include <omp.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/mapped_file.h"
#include "platform/ferrisk/english_codes.h"
#include "platform/ferrisk/picture_pix.h"
#include "platform/ferrisk/reading_memo.h"

namespace quvel::ferrisk {
namespace {

// Text handed back by Tesseract, freed on every path.
struct TessText {
  char* text;
  ~TessText() { delete[] text; }
};

// Tesseract's per-letter choice mode: 2 gathers the letters' alternatives,
// 0 none.
const char* choiceModeValue(LetterAlternatives alternatives) {
  return alternatives == LetterAlternatives::Kept ? "2" : "0";
}

// The letter under the iterator, with its alternatives when they are kept
// (the choice iterator's, after the letter's own reading; repeats are left
// out). Without them a letter whose own reading is empty keeps a choice of
// code 0 (LetterAlternatives).
ReadLetter letterAt(tesseract::ResultIterator& it, LetterAlternatives alternatives) {
  ReadLetter letter{};
  it.BoundingBox(tesseract::RIL_SYMBOL, &letter.left, &letter.top, &letter.right, &letter.bottom);
  const TessText own{it.GetUTF8Text(tesseract::RIL_SYMBOL)};
  const std::uint32_t code = own.text != nullptr ? firstCodePoint(own.text) : 0;
  if (alternatives == LetterAlternatives::LeftOut) {
    letter.choices.push_back({code, it.Confidence(tesseract::RIL_SYMBOL)});
    return letter;
  }
  if (code != 0) letter.choices.push_back({code, it.Confidence(tesseract::RIL_SYMBOL)});
  tesseract::ChoiceIterator choice(it);
  do {
    const char* text = choice.GetUTF8Text();
    const std::uint32_t c = text != nullptr ? firstCodePoint(text) : 0;
    if (c == 0 || letter.choices.size() >= static_cast<std::size_t>(kMaxChoices)) continue;
    const bool seen = std::any_of(letter.choices.begin(), letter.choices.end(),
                                  [c](const LetterChoice& k) { return k.code == c; });
    if (!seen) letter.choices.push_back({c, std::clamp(choice.Confidence(), 0.0f, 100.0f)});
  } while (choice.Next());
  return letter;
}

// Tesseract's line reader runs its layers on teams of threads (of its own
// fixed sizes) that wait for each other by spinning: on a busy machine every
// layer waits for the slowest thread to be scheduled, and a team sized by
// the load asks the kernel for the processors and the load at every layer
// of every line. For the short Latin runs of a page both cost more than the
// layers themselves: no parallel region of the calling thread starts a team
// (pages are read side by side in processes of their own instead). The
// setting belongs to the calling thread, so it is made at every start and
// read; each thread of a team computes its own outputs, so the reading does
// not depend on the team's size. The project's own build of Tesseract has no
// OpenMP (scripts/build-tesseract.sh): its layers always run on the calling
// thread.
void useOneThread() {
#if QUVEL_TESSERACT_OPENMP
  omp_set_max_active_levels(0);
#endif
}

// A language file begins with its count of components (u32) and their
// offsets (i64 each, -1 for a component it lacks); the first component
// holds the language's own settings.
constexpr std::size_t kComponentCountBytes = 4;
constexpr std::size_t kComponentOffsetBytes = 8;

// The language file of one language, mapped, for Tesseract to read from
// memory instead of reading it into a buffer of its own first. Nothing for
// a list of languages, a file that holds settings of its own (they may name
// further languages, which Tesseract reads by path from the folder), or a
// file that cannot be mapped: those are read by path.
MappedFile mappedLanguageFile(const std::string& tessdataFolder, const std::string& languages) {
  MappedFile file;
  if (languages.empty() || languages.find_first_of("+~") != std::string::npos) return file;
  std::string path = tessdataFolder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += languages + ".traineddata";
  if (file.map(path) != MappedFileError::kNone || file.size() > static_cast<std::size_t>(INT_MAX) ||
      file.size() < kComponentCountBytes + kComponentOffsetBytes) {
    file.reset();
    return file;
  }
  const std::uint8_t* head = file.bytes().data();
  const bool ownSettings = readLe32(head) > 0 &&
                           static_cast<std::int64_t>(readLe64(head + kComponentCountBytes)) >= 0;
  if (ownSettings) file.reset();
  return file;
}

// Whether a started `api` runs its line network. Built without the legacy
// engine, Tesseract accepts language data that hold no network: it falls
// back to the legacy engine's mode with nothing loaded and reads nothing.
bool runsLineNetwork(const tesseract::TessBaseAPI& api) {
  int mode = -1;
  return api.GetIntVariable("tessedit_ocr_engine_mode", &mode) && mode == tesseract::OEM_LSTM_ONLY;
}

// Messages of the library stay out of the program's output: its message
// sink is one of its settings.
constexpr const char* kMessageSinkName = "debug_file";
constexpr const char* kMessageSink = "/dev/null";

// Starts `api` on the language data, from the mapped file where there is one.
// A setting made before the start builds an engine that the start throws
// away and builds anew (a sixth of the start's instructions): the message
// sink goes in with the start instead, ahead of anything read from the
// memory. A start by path can fail on the file before it takes the
// settings: there the sink is set first.
bool initTesseract(tesseract::TessBaseAPI& api, const std::string& tessdataFolder, const std::string& languages) {
  const MappedFile mapped = mappedLanguageFile(tessdataFolder, languages);
  bool started = false;
  if (mapped.size() == 0) {
    api.SetVariable(kMessageSinkName, kMessageSink);
    started = api.Init(tessdataFolder.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
  } else {
    const std::vector<std::string> names{kMessageSinkName}, values{kMessageSink};
    // Tesseract reads the components where the mapping holds them while it
    // starts and copies what it keeps: the mapping may go after.
    started = api.Init(reinterpret_cast<const char*>(mapped.bytes().data()), static_cast<int>(mapped.size()),
                       languages.c_str(), tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false,
                       nullptr) == 0;
  }
  return started && runsLineNetwork(api);
}

}  // namespace

TessReader::TessReader() : memo_(std::make_unique<ReadingMemo>()) {}
TessReader::~TessReader() { close(); }

bool TessReader::open(const std::string& tessdataFolder, const std::string& languages, InvertedReading inverted) {
  close();
  useOneThread();
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  if (!initTesseract(*api, tessdataFolder, languages)) {
    api->End();
    return false;
  }
  // Alternatives per letter from the line reader, until a reading without
  // them asks otherwise.
  api->SetVariable("lstm_choice_mode", choiceModeValue(LetterAlternatives::Kept));
  choiceMode_ = LetterAlternatives::Kept;
  if (inverted == InvertedReading::Never) api->SetVariable("invert_threshold", "0");
  // A single line still goes through the layout's test of fixed pitch,
  // whose tuning of the character cells weighs each cut against the
  // columns on either side of it one column at a time: about a tenth of a
  // line's reading. The fast test tunes the cells by a shorter search and
  // weighs the cuts from bit masks of the columns. (The setting is the
  // library's own and holds for every instance in the process.)
  api->SetVariable("textord_fast_pitch_test", "1");
  api_ = std::move(api);
  memo_->clear();
  tesseractReads_ = 0;
  return true;
}

void TessReader::close() {
  memo_->clear();
  if (api_ == nullptr) return;
  api_->End();
  api_.reset();
}

std::vector<ReadWord> TessReader::read(const BoxPicture& picture, PictureLayout layout,
                                       LetterAlternatives alternatives) {
  if (api_ == nullptr || picture.width <= 0 || picture.height <= 0) return {};
  if (std::optional<std::vector<ReadWord>> kept = memo_->find(picture, layout, alternatives))
    return std::move(*kept);
  std::optional<std::vector<ReadWord>> words = readWithTesseract(picture, layout, alternatives);
  if (!words) return {};
  memo_->keep(picture, layout, alternatives, *words);
  return std::move(*words);
}

void TessReader::useChoiceMode(LetterAlternatives alternatives) {
  if (alternatives == choiceMode_) return;
  api_->SetVariable("lstm_choice_mode", choiceModeValue(alternatives));
  choiceMode_ = alternatives;
}

std::optional<std::vector<ReadWord>> TessReader::readWithTesseract(const BoxPicture& picture, PictureLayout layout,
                                                                   LetterAlternatives alternatives) {
  std::vector<ReadWord> words;
  ++tesseractReads_;
  useOneThread();
  useChoiceMode(alternatives);
  api_->SetPageSegMode(layout == PictureLayout::Character ? tesseract::PSM_SINGLE_CHAR
                                                          : tesseract::PSM_SINGLE_LINE);
  // Tesseract copies the image; its resolution is the one set below.
  const PixPtr pix = pictureToPix(picture);
  if (pix == nullptr) return std::nullopt;
  api_->SetImage(pix.get());
  api_->SetSourceResolution(300);
  if (api_->Recognize(nullptr) != 0) {
    api_->Clear();
    return std::nullopt;  // not kept: the next try reads again
  }
  std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
  if (it != nullptr && !it->Empty(tesseract::RIL_SYMBOL)) {
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_WORD) || words.empty()) words.emplace_back();
      ReadLetter letter = letterAt(*it, alternatives);
      if (!letter.choices.empty()) words.back().letters.push_back(std::move(letter));
    } while (it->Next(tesseract::RIL_SYMBOL));
  }
  it.reset();
  api_->Clear();
  std::erase_if(words, [](const ReadWord& w) { return w.letters.empty(); });
  return words;
}

}  // namespace quvel::ferrisk
