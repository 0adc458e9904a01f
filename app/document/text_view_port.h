#pragma once
// What the recognised-text document needs of its first view, the text
// view: the page header that describes the document's cell buffer, storing
// the view's edits, the page's identity, resetting, redisplaying and its
// display fonts. HeadlessTextView keeps the header and records the calls,
// for tests and for running without a window.

#include <array>
#include <cstdint>

#include "app/core/text_page_header.h"

namespace quvel::app {

// The three display fonts of a page, as its header holds them.
struct TextDisplayFonts {
  std::array<TextPageFont, 3> fonts{};
  std::int16_t height = 0;
  std::int32_t pointSize = 0;
};

class TextViewPort {
 public:
  virtual ~TextViewPort() = default;
  // The shown page's header; its cell address is the document's cell
  // buffer.
  virtual TextPageHeader& PageHeader() = 0;
  // Stores the view's edits of the shown page in its page file.
  virtual void SavePageText() = 0;
  // The page now shown: stores page id, language word and engine mode in
  // the header (and, for a language code other than 0 and 99, the third
  // font's character set of the language), redisplays.
  virtual void SetPageInfo(std::uint16_t pageId, std::int16_t languageWord, int languageCode, int engineMode) = 0;
  // An empty page: one cell, page id 0, Japanese; redisplays.
  virtual void ResetPage() = 0;
  // Redisplays in display mode `mode` (-1: the current one).
  virtual void SetLayoutMode(int mode) = 0;
  virtual void SetDisplayFonts(const TextDisplayFonts& fonts) = 0;
};

class HeadlessTextView : public TextViewPort {
 public:
  TextPageHeader& PageHeader() override { return header_; }
  void SavePageText() override { ++savedEdits; }
  void SetPageInfo(std::uint16_t pageId, std::int16_t languageWord, int languageCode, int engineMode) override;
  void ResetPage() override;
  void SetLayoutMode(int mode) override;
  void SetDisplayFonts(const TextDisplayFonts& fonts) override { displayFonts = fonts; }

  int savedEdits = 0;
  int redisplays = 0;
  int lastLayoutMode = 0;
  TextDisplayFonts displayFonts;

 private:
  TextPageHeader header_;
};

}  // namespace quvel::app
