#pragma once
// One Tesseract instance (RAII) and what it reads from a box picture: the
// words of the picture, each a list of letters with their rectangles and
// up to ten alternatives with confidences, or the letters' own readings
// alone. A picture read again since the open is answered from the readings
// kept (reading_memo.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ferrisk/box_image.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quvel::ferrisk {

class ReadingMemo;

inline constexpr int kMaxChoices = 10;

struct LetterChoice {
  std::uint32_t code;  // Unicode code point
  float confidence;    // percent, 0..100
};

struct ReadLetter {
  int left, top, right, bottom;       // picture coordinates, right/bottom exclusive
  std::vector<LetterChoice> choices;  // best first, at most kMaxChoices
};

struct ReadWord {
  std::vector<ReadLetter> letters;
};

// How the picture is laid out for the reader.
enum class PictureLayout { Line, Character };

// Whether the letters carry their alternatives or only their own reading.
// Without alternatives Tesseract leaves out its search for them (the
// per-letter choices of its line decoder and its further decoding passes),
// about a seventh of a line's reading; the letters, their rectangles, their
// own readings and confidences are the same (the choices are gathered
// beside the best path and from passes after it, which do not change it).
// A letter whose own reading is empty keeps one choice of code 0 there, so
// that the caller sees a letter whose codes only the alternatives give.
// Tesseract keeps its line network's inputs and outputs of the last line
// it read (scripts/tesseract-patches/line-network-outputs-kept.patch): the
// same picture read again with the alternatives after a reading without
// them runs its layout and decoding again, not the network.
enum class LetterAlternatives { Kept, LeftOut };

// Whether a poorly read line is read a second time on its inverted picture
// (Tesseract's own retry for light text on dark ground).
enum class InvertedReading { WhenPoor, Never };

class TessReader {
 public:
  TessReader();
  ~TessReader();
  TessReader(const TessReader&) = delete;
  TessReader& operator=(const TessReader&) = delete;

  // Starts the reader on the language data in `tessdataFolder` for
  // `languages` ("eng", "eng+deu", "chi_sim_vert"). False when the data
  // cannot be loaded. A caller whose pictures are always dark on light
  // passes InvertedReading::Never.
  bool open(const std::string& tessdataFolder, const std::string& languages,
            InvertedReading inverted = InvertedReading::WhenPoor);
  bool isOpen() const { return api_ != nullptr; }
  void close();
  // The words of the picture, in reading order. Empty when nothing was read.
  std::vector<ReadWord> read(const BoxPicture& picture, PictureLayout layout,
                             LetterAlternatives alternatives = LetterAlternatives::Kept);
  // Pictures read by Tesseract since the open (not those answered from
  // the readings kept).
  std::size_t tesseractReads() const { return tesseractReads_; }

 private:
  // Null when Tesseract failed on the picture.
  std::optional<std::vector<ReadWord>> readWithTesseract(const BoxPicture& picture, PictureLayout layout,
                                                         LetterAlternatives alternatives);
  // Tesseract's choice mode for the alternatives wanted, set when it changes.
  void useChoiceMode(LetterAlternatives alternatives);

  std::unique_ptr<tesseract::TessBaseAPI> api_;
  LetterAlternatives choiceMode_ = LetterAlternatives::Kept;
  std::unique_ptr<ReadingMemo> memo_;
  std::size_t tesseractReads_ = 0;
};

// Tesseract's language data folder: `chosen` when not empty, else
// $TESSDATA_PREFIX when set, else Debian's folder.
std::string tessdataFolderOr(const std::string& chosen);

}  // namespace quvel::ferrisk
