/*
 * Answers page lookups from a plain vector, where a page's position is its index plus one, and
 * tallies uses per page id in a map.
 */
#pragma once
// Recognised pages of the tests: ids by position, uses counted.

#include <cstdint>
#include <map>
#include <vector>

#include "app/document/recognized_pages.h"

namespace quvel::app::test {

// Recognised pages by position: ids[position - 1].
class FakePages : public RecognizedPages {
 public:
  std::vector<std::uint16_t> ids;
  std::map<std::uint16_t, int> uses;

  std::uint16_t GetRecognizedPageIdByOrder(int position) override {
    return position >= 1 && position <= static_cast<int>(ids.size()) ? ids[static_cast<std::size_t>(position - 1)]
                                                                       : 0;
  }
  // The first match wins when an id is listed twice, and 0 means not found.
  int GetRecognizedPageOrder(std::uint16_t pageId) override {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == pageId) return static_cast<int>(i + 1);
    }
    return 0;
  }
  void AddPageUse(std::uint16_t pageId) override { ++uses[pageId]; }
  // A release without an earlier use leaves -1, because the map starts a missing count at 0.
  void ReleasePageUse(std::uint16_t pageId) override { --uses[pageId]; }
};

}  // namespace quvel::app::test
