// CRecognize::RecognizeOneChar: one character box of the engine's layout
// image, read by the Japanese recogniser (or the Chinese reader in the
// Asian mode) into 8-byte candidate entries.

#include <algorithm>
#include <cstring>

#include "app/recognition/recognize.h"
#include "app/recognition/recognize_one_char.h"
#include "platform/base/half_width.h"
#include "platform/base/rect.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

// The kana rows, whose codes keep no single-byte form here.
constexpr std::uint16_t kKanaFirst = 0x82A0;
constexpr std::uint16_t kKanaLast = 0x8396;
// The common library writes a pseudo code's string into at least 100 bytes.
constexpr std::size_t kPseudoStringBuffer = 100;

// Owns a picture cut out of the layout image.
struct CutPicture {
  CPICT_INFO p{};
  ~CutPicture() { ClearCPictInfo(&p); }
};

bool inkAt(const CPICT_INFO& image, std::int32_t x, std::int32_t y) {
  const std::uint8_t byte = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerRow) +
                                         static_cast<std::size_t>(x / 8)];
  return (byte & (0x80 >> (x % 8))) != 0;
}

// A code as its bytes and a zero: lead byte first; a single-byte code alone.
CandidateEntry codeEntry(std::uint16_t code) {
  CandidateEntry e{};
  if (code > 0xFF) {
    e[0] = static_cast<char>(code >> 8);
    e[1] = static_cast<char>(code & 0xFF);
  } else {
    e[0] = static_cast<char>(code);
  }
  return e;
}

}  // namespace

bool tightenToInk(const CPICT_INFO& image, std::int32_t (&box)[4]) {
  if (image.pixels == nullptr || image.bitsPerPixel != 1) return false;
  const std::int32_t x1 = std::max(box[0], 0), y1 = std::max(box[1], 0);
  const std::int32_t x2 = std::min(box[2], image.width - 1), y2 = std::min(box[3], image.height - 1);
  Rect ink{x2 + 1, y2 + 1, x1 - 1, y1 - 1};
  for (std::int32_t y = y1; y <= y2; ++y) {
    for (std::int32_t x = x1; x <= x2; ++x) {
      if (!inkAt(image, x, y)) continue;
      ink = {std::min(ink.x1, x), std::min(ink.y1, y), std::max(ink.x2, x), std::max(ink.y2, y)};
    }
  }
  if (ink.x1 > ink.x2) return false;
  box[0] = ink.x1;
  box[1] = ink.y1;
  box[2] = ink.x2;
  box[3] = ink.y2;
  return true;
}

int writeCandidateEntries(std::span<const std::uint16_t> codes, bool multiLanguage,
                          std::int16_t (*pseudoString)(std::uint16_t, char*), std::span<CandidateEntry> out) {
  std::size_t n = 0;
  auto put = [&](const CandidateEntry& e) {
    if (n < out.size()) out[n++] = e;
  };
  for (const std::uint16_t code : codes) {
    if (multiLanguage || code >= 0x8000) {
      put(codeEntry(code));
      if (multiLanguage || (code >= kKanaFirst && code <= kKanaLast)) continue;
      const std::uint16_t single = westernHalfWidth(code);
      if (single != code && single <= 0xFF) put(codeEntry(single));
      continue;
    }
    // A pseudo code: the characters it stands for, or their start and "."
    // when they do not fit the entry with its zero.
    char text[kPseudoStringBuffer] = {};
    const std::size_t length = pseudoString != nullptr ? std::strlen((pseudoString(code, text), text)) : 0;
    CandidateEntry e{};
    if (length < e.size()) {
      std::memcpy(e.data(), text, length);
    } else {
      std::memcpy(e.data(), text, 4);
      e[4] = '.';
    }
    put(e);
  }
  return static_cast<int>(n);
}

int CRecognize::RecognizeOneChar(OneCharRequest& request, int angle) {
  CPICT_INFO* image = calls_.getLayoutImage();
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1) return 0;
  std::int32_t box[4] = {request.box[0], request.box[1], request.box[2], request.box[3]};
  if (request.tightenToInk && !tightenToInk(*image, box)) return -1;
  if (angle == -90) angle = 270;

  CutPicture turned;
  const CPICT_INFO* source = image;
  if (angle == 90 || angle == 180 || angle == 270) {
    if (MakeSubPictImageFromPict(image, box[0], box[1], box[2], box[3], &turned.p) != kImgOk ||
        MIMakeRotatedImage(&turned.p, angle) != kImgOk)
      return 0;
    // The whole turned picture is the box.
    source = &turned.p;
    box[0] = box[1] = 0;
    box[2] = turned.p.width - 1;
    box[3] = turned.p.height - 1;
  }

  const int mode = multiLanguageMode_ ? multiLanguageMode_() : 0;
  std::uint16_t codes[kOneCharCandidates] = {};
  int found = 0;
  if (mode == 2) {
    Recg r{};
    r.x1 = box[0];
    r.y1 = box[1];
    r.x2 = box[2];
    r.y2 = box[3];
    if (calls_.chineseRecognizeBox(source, &r, nullptr) > 0) {
      found = std::clamp<int>(r.candidateCount, 0, kOneCharCandidates);
      std::copy_n(r.codes, found, codes);
    }
  } else {
    const auto width = static_cast<std::int16_t>(source->width);
    const auto height = static_cast<std::int16_t>(source->height);
    found = request.confidences != nullptr
                ? calls_.rcgOnecharConf(source->pixels, width, height, box, codes, request.confidences,
                                        kOneCharCandidates)
                : calls_.rcgOnechar(source->pixels, width, height, box, codes, kOneCharCandidates);
    found = std::clamp(found, 0, kOneCharCandidates);
  }
  request.entries = {};
  return writeCandidateEntries(std::span<const std::uint16_t>(codes, static_cast<std::size_t>(found)), mode != 0,
                               calls_.getCodeStringFromPseudoCode, request.entries);
}

}  // namespace quvel::app
