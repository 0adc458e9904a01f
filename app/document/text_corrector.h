#pragma once
// The text corrector the document runs over a recognised page: open with
// the engine's layout image and the program folder's "THREAD.DIC" and
// "Kanji_ngram", correct the cells, close. It may change only the character
// codes of the cells, in place. OcrThreadCorrector calls libocrthread;
// NoTextCorrector changes nothing.

#include <cstdint>
#include <span>
#include <string>

#include "records/text_cells.h"
#include "platform/base/rect.h"

namespace quvel::app {

class TextCorrector {
 public:
  virtual ~TextCorrector() = default;
  // `pixels`: the layout image, 1 bit per pixel, rows padded to 32 bits,
  // borrowed until Close. 1 ready, else the corrector will change nothing.
  virtual int Open(const std::uint8_t* pixels, int width, int height, const std::string& dictionaryPath,
                   const std::string& ngramPath, int resolution) = 0;
  // Corrects the cells, whose rectangle indexes address `rects`; the
  // number of cells changed.
  virtual int Correct(std::span<TextCell> cells, std::span<const Rect> rects, int accuracyPriority) = 0;
  virtual void Close() = 0;
};

class OcrThreadCorrector : public TextCorrector {
 public:
  int Open(const std::uint8_t* pixels, int width, int height, const std::string& dictionaryPath,
           const std::string& ngramPath, int resolution) override;
  int Correct(std::span<TextCell> cells, std::span<const Rect> rects, int accuracyPriority) override;
  void Close() override;
};

class NoTextCorrector : public TextCorrector {
 public:
  int Open(const std::uint8_t*, int, int, const std::string&, const std::string&, int) override { return 1; }
  int Correct(std::span<TextCell>, std::span<const Rect>, int) override { return 0; }
  void Close() override {}
};

}  // namespace quvel::app
