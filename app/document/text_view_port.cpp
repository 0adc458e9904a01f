// The headless text view (text_view_port.h).

#include "app/document/text_view_port.h"

#include "platform/base/language_code_page.h"

namespace quvel::app {

// Keeps the page header in memory and adds one to redisplays where a window would be redrawn.
void HeadlessTextView::SetPageInfo(std::uint16_t pageId, std::int16_t languageWord, int languageCode,
                                   int engineMode) {
  header_.pageId = pageId;
  header_.language = languageWord;
  header_.engineMode = static_cast<std::int16_t>(engineMode);
  // Codes 0 and 99 leave the third font's character set as the page before set it; ResetPage does
  // not clear it either.
  if (languageCode != 0 && languageCode != 99)
    header_.fonts[2].charset = static_cast<std::int16_t>(languageCharset(static_cast<std::int16_t>(languageCode)));
  ++redisplays;
}

void HeadlessTextView::ResetPage() {
  header_.cellCount = 1;
  header_.pageId = 0;
  header_.language = kPageLanguageJapanese;
  ++redisplays;
}

void HeadlessTextView::SetLayoutMode(int mode) {
  lastLayoutMode = mode;
  ++redisplays;
}

}  // namespace quvel::app
