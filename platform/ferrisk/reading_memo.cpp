// The readings of recent box pictures.

#include "platform/ferrisk/reading_memo.h"

#include <algorithm>

namespace quvel::ferrisk {
namespace {

// FNV-1a over the picture's size and bits.
std::uint64_t pictureHash(const BoxPicture& picture) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](std::uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
  // Each number goes in as four bytes, lowest first: a width of 40 is mixed as 40, 0, 0, 0.
  for (const int v : {picture.width, picture.height, picture.bytesPerLine})
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<std::uint8_t>(static_cast<unsigned>(v) >> shift));
  for (const std::uint8_t b : picture.bits) mix(b);
  return h;
}

}  // namespace

bool ReadingMemo::matches(const Entry& e, std::uint64_t hash, const BoxPicture& picture, PictureLayout layout,
                          LetterAlternatives alternatives) const {
  // Layout and alternatives are not part of the hash, so they must be compared here. The hash
  // turns away nearly every other picture before the bits, the dearest comparison, are looked at.
  return e.hash == hash && e.layout == layout && e.alternatives == alternatives && e.width == picture.width && e.height == picture.height &&
         e.bytesPerLine == picture.bytesPerLine && e.bits == picture.bits;
}

std::optional<std::vector<ReadWord>> ReadingMemo::find(const BoxPicture& picture, PictureLayout layout,
                                                       LetterAlternatives alternatives) const {
  const std::uint64_t hash = pictureHash(picture);
  for (const Entry& e : entries_)
    if (matches(e, hash, picture, layout, alternatives)) return e.words;
  return std::nullopt;
}

void ReadingMemo::keep(const BoxPicture& picture, PictureLayout layout, LetterAlternatives alternatives,
                       std::vector<ReadWord> words) {
  const std::size_t size = picture.bits.size();
  // Without this check the loop below would empty the memo for a picture that still could not fit.
  if (size > kMemoBytes) return;
  // The front is the reading kept longest ago; a find does not move an entry back. With 5 MiB
  // held, another 5 MiB picture would make 10 of the 8 allowed, so the front goes first.
  while (!entries_.empty() && (entries_.size() >= kMemoPictures || bytes_ + size > kMemoBytes)) {
    bytes_ -= entries_.front().bits.size();
    entries_.pop_front();
  }
  entries_.push_back({pictureHash(picture), layout, alternatives, picture.width, picture.height, picture.bytesPerLine,
                      picture.bits, std::move(words)});
  // Counts picture bytes only, not the words; it must stay the sum over the entries' bits.
  bytes_ += size;
}

void ReadingMemo::clear() {
  entries_.clear();
  bytes_ = 0;
}

}  // namespace quvel::ferrisk
