/*
 * Cuts a character from a page image into a fixed-size one-bit pattern and registers it with its
 * text in the user's dictionary. SetRegisterInfo must come first, then Init, which makes the
 * pattern and reads the dictionary's path and count; Ok relies on that pattern being there. Both
 * the interactive and the automatic path check the count and the text, then meet in
 * registerAndSave. A failure there shows a message and leaves the state Open, so the user can
 * correct the text or change the dictionary and try again.
 */
#include "app/main/pat_rgst.h"

#include <algorithm>
#include <cstdio>

#include "app/core/dib_pictures.h"
#include "app/core/message_boxes.h"
#include "app/core/message_format.h"
#include "app/core/picture_holder.h"
#include "app/core/sjis_text.h"
#include "app/core/string_table.h"
#include "app/imageview/pict_reductions.h"
#include "app/userpattern/user_patterns.h"
#include "platform/base/cp932.h"
#include "platform/base/half_width.h"

namespace quvel::app {
namespace {

constexpr const char* kTooManyCharacters = "登録文字が%dを超えています。";

// Pixels are packed with the leftmost in the high bit: x = 10 is byte 1, mask 0x20.
bool pictureInk(const CPICT_INFO& picture, int x, int y) {
  const std::uint8_t* row = picture.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.bytesPerRow);
  return (row[x / 8] & (0x80u >> (x % 8))) != 0;
}

void setPatternInk(PatternImage& image, int x, int y) {
  image[static_cast<std::size_t>(y) * kPatternRowBytes + static_cast<std::size_t>(x) / 8] |=
      static_cast<std::uint8_t>(0x80u >> (x % 8));
}

// The source span [first, last] of pattern cell `cell` when `length` source
// pixels are stretched onto kPatternSide cells.
std::pair<int, int> sourceSpan(int cell, int length) {
  // Neighbouring spans adjoin, so a length of 64 or more loses no pixel: with 100 pixels, cell 0
  // reads pixel 0 and cell 1 reads pixels 1 to 2. A shorter side would give a last pixel before
  // the first, and std::max then repeats one pixel: with 32 pixels, cells 4 and 5 both read pixel
  // 2.
  const int first = cell * length / kPatternSide;
  const int last = std::max(first, (cell + 1) * length / kPatternSide - 1);
  return {first, last};
}

}  // namespace

PatRgstHost::~PatRgstHost() = default;

std::optional<PatternImage> patternFromPicture(const CPICT_INFO& picture, const Rect& rect) {
  if (picture.pixels == nullptr || picture.bitsPerPixel != 1) return std::nullopt;
  const int left = std::max(rect.x1, 0);
  const int top = std::max(rect.y1, 0);
  const int right = std::min(rect.x2, picture.width - 1);
  const int bottom = std::min(rect.y2, picture.height - 1);
  if (right < left || bottom < top) return std::nullopt;
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  PatternImage image{};
  // Both sides must fit for the plain copy. If only one is too long, both are stretched, and the
  // short side repeats its pixels.
  if (w <= kPatternSide && h <= kPatternSide) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pictureInk(picture, left + x, top + y)) setPatternInk(image, x, y);
    return image;
  }
  for (int py = 0; py < kPatternSide; ++py) {
    const auto [y0, y1] = sourceSpan(py, h);
    for (int px = 0; px < kPatternSide; ++px) {
      const auto [x0, x1] = sourceSpan(px, w);
      bool ink = false;
      // The scan of a cell's source block stops at the first inked pixel, since one is enough to
      // ink the cell.
      for (int y = y0; y <= y1 && !ink; ++y)
        for (int x = x0; x <= x1 && !ink; ++x) ink = pictureInk(picture, left + x, top + y);
      if (ink) setPatternInk(image, px, py);
    }
  }
  return image;
}

std::optional<PatternImage> patternFromDib(GHandle dib, const Rect& rect) {
  if (dib == nullptr || rectIsEmpty(rect)) return std::nullopt;
  PictureHolder picture;
  if (!ConvertDibHandleToPict(dib, &picture.p)) return std::nullopt;
  // The picture is reduced in place and `rect` is then used unchanged, so this relies on the
  // reduction keeping the picture's size.
  if (picture.p.bitsPerPixel != 1 && ReduceToOneBitPict(&picture.p) != 1) return std::nullopt;
  return patternFromPicture(picture.p, rect);
}

int cp932CharCount(const std::string& text) {
  int count = 0;
  // A lead byte as the very last byte has no partner and counts as one character, so the index
  // never runs past the end.
  for (std::size_t i = 0; i < text.size(); ++count)
    i += IsSjisLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  return count;
}

CPatRgst::CPatRgst(UserPatterns* driver, PatRgstHost& host, ui::WindowRef owner)
    : driver_(driver), host_(host), owner_(owner) {}

// Dropping the old pattern means Init has to run again before Ok, because registerAndSave
// dereferences the pattern without a test.
void CPatRgst::SetRegisterInfo(GHandle pageImage, int width, int height, const Rect& rect, std::string* text) {
  pageImage_ = pageImage;
  width_ = width;
  height_ = height;
  rect_ = rect;
  result_ = text;
  SetText(text != nullptr ? *text : std::string());
  pattern_.reset();
}

CPatRgst::State CPatRgst::Init() {
  state_ = State::Open;
  if (driver_ == nullptr) return state_ = State::Cancelled;
  pattern_ = patternFromDib(pageImage_, rect_);
  if (!pattern_) return state_ = State::Cancelled;
  path_ = driver_->GetUserPatternFile();
  readCount();
  // When automatic registration fails the state is still Open, so the dialog can go on with the
  // same text and pattern.
  if (mode_ == kModeAutomatic) return registerText();
  return state_;
}

std::string CPatRgst::countText() const { return std::to_string(count_); }

void CPatRgst::SetText(const std::string& text) { characters_ = std::string(cutCp932(text, kPatRgstTextBytes)); }

CPatRgst::State CPatRgst::Ok() {
  if (state_ != State::Open) return state_;
  // dictionaryFull shows the message itself. The state stays Open, so another dictionary can still
  // be chosen.
  if (dictionaryFull()) return state_;
  // OK is greyed without text; an empty code would be a pattern no
  // recognition can ever give back.
  if (characters_.empty()) return state_;
  // The 20-byte cut alone does not keep the limit: twelve single-byte letters fit in it but are
  // more than ten characters.
  if (cp932CharCount(characters_) > kPatRgstMaxChars) {
    say(formatMessage(*utf8ToCp932(kTooManyCharacters), {kPatRgstMaxChars}), kMbOk | kMbIconWarning);
    return state_;
  }
  return registerAndSave();
}

CPatRgst::State CPatRgst::Cancel() {
  if (state_ == State::Open) state_ = State::Cancelled;
  return state_;
}

void CPatRgst::ChangeDictionary() {
  if (driver_ != nullptr) {
    if (auto chosen = host_.chooseDictionary(driver_->GetUserPatternFile())) {
      // A failed load sets the previous file back.
      if (driver_->ChangeUserPatternFile(*chosen) == 0) {
        // The path is read back from the driver, and the count belongs to the new file, so both
        // are refreshed together. The status pane is updated even when nothing changed.
        path_ = driver_->GetUserPatternFile();
        readCount();
      }
    }
  }
  host_.updateStatusDictionary();
}

CPatRgst::State CPatRgst::registerAndSave() {
  const std::array<std::int32_t, 4> box{rect_.x1, rect_.y1, rect_.x2, rect_.y2};
  // Saving is tried only after registration returned 1. The caller's text is written only when
  // both succeeded.
  if (driver_->RegisterUserPattern(characters_, *pattern_, box) != 1 || driver_->SaveUserPatterns(nullptr, false) != 1) {
    say(loadString(kIdsCannotWriteFile).value_or(std::string()), kMbOk | kMbIconError);
    return state_;
  }
  if (result_ != nullptr) *result_ = characters_;
  host_.updateStatusDictionary();
  return state_ = State::Registered;
}

CPatRgst::State CPatRgst::registerText() {
  if (dictionaryFull()) return state_;
  const std::string& t = characters_;
  // Exactly one character is accepted here: one byte that is not a lead byte, or a lead byte with
  // one byte after it.
  const bool single = t.size() == 1 && !IsSjisLeadByte(static_cast<std::uint8_t>(t[0]));
  const bool pair = t.size() == 2 && IsSjisLeadByte(static_cast<std::uint8_t>(t[0]));
  if (!single && !pair) {
    say(loadString(kIdsWrongCharacterCode).value_or(std::string()), kMbOk | kMbIconError);
    return state_;
  }
  if (single) {
    const std::uint16_t wide = fullWidthForm(static_cast<std::uint8_t>(t[0]));
    // The double-byte code is stored lead byte first, so 0x8260 becomes 0x82, 0x60. A result up to
    // 0xFF keeps the single byte. `t` refers to characters_, so it changes with this assignment.
    if (wide > 0xFF) characters_ = {static_cast<char>(wide >> 8), static_cast<char>(wide & 0xFF)};
  }
  return registerAndSave();
}

bool CPatRgst::dictionaryFull() const {
  if (count_ < kUserPatternLimit) return false;
  say(loadString(kIdsDictionaryFull).value_or(std::string()), kMbOk | kMbIconWarning);
  return true;
}

void CPatRgst::readCount() {
  // Reset first, so the previous dictionary's count is not carried over; -1 is below the limit and
  // does not count as full.
  count_ = -1;
  (void)driver_->GetUserPatternCount(path_, count_);
}

void CPatRgst::say(const std::string& text, std::uint16_t boxType) const { showMessageBox(owner_, text, boxType); }

}  // namespace quvel::app
