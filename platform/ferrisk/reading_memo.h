#pragma once
// The readings of recent box pictures, kept so that a picture read again
// is not read by Tesseract a second time. The line passes send the same
// run more than once (a run search and a whole-line reading of the same
// line, the same word printed twice on a page), and a reading depends only
// on the picture's bits, size and layout (and whether the letters' alternatives
// were asked for): the words are in the picture's own coordinates, mapped to
// the page by the caller.
//
// A memo holds at most kMemoPictures readings and kMemoBytes bytes of
// pictures; the oldest go first. A lookup compares the whole picture, the
// hash only finds the candidates.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/ferrisk/box_image.h"
#include "platform/ferrisk/tess_reader.h"

namespace quvel::ferrisk {

inline constexpr std::size_t kMemoPictures = 512;
inline constexpr std::size_t kMemoBytes = std::size_t{8} << 20;

class ReadingMemo {
 public:
  // The reading kept for exactly this picture in this layout, with or
  // without the alternatives, if any.
  std::optional<std::vector<ReadWord>> find(const BoxPicture& picture, PictureLayout layout,
                                            LetterAlternatives alternatives = LetterAlternatives::Kept) const;
  // Keeps `words` as the reading of the picture (a picture larger than the
  // whole memo is not kept).
  void keep(const BoxPicture& picture, PictureLayout layout, std::vector<ReadWord> words) {
    keep(picture, layout, LetterAlternatives::Kept, std::move(words));
  }
  void keep(const BoxPicture& picture, PictureLayout layout, LetterAlternatives alternatives,
            std::vector<ReadWord> words);
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t hash;
    PictureLayout layout;
    LetterAlternatives alternatives;
    int width, height, bytesPerLine;
    std::vector<std::uint8_t> bits;
    std::vector<ReadWord> words;
  };
  bool matches(const Entry& e, std::uint64_t hash, const BoxPicture& picture, PictureLayout layout,
               LetterAlternatives alternatives) const;

  std::deque<Entry> entries_;
  std::size_t bytes_ = 0;
};

}  // namespace quvel::ferrisk
