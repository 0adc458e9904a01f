#pragma once
// What the text page manager needs of the page list: a recognised page's
// position (1-based, among the recognised pages) and its page id each way,
// and the use counts of a page's work files. The page list implements it;
// tests fake it.

#include <cstdint>

namespace quvel::app {

class RecognizedPages {
 public:
  virtual ~RecognizedPages() = default;
  // The id of the recognised page at `position`; 0 when there is none.
  virtual std::uint16_t GetRecognizedPageIdByOrder(int position) = 0;
  // The position of page `pageId` among the recognised pages; 0 or less
  // when the page is not recognised.
  virtual int GetRecognizedPageOrder(std::uint16_t pageId) = 0;
  // One use of the page's work files more, or less.
  virtual void AddPageUse(std::uint16_t pageId) = 0;
  virtual void ReleasePageUse(std::uint16_t pageId) = 0;
};

}  // namespace quvel::app
