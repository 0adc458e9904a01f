#pragma once
// The gutter of a two-page spread: the widest column of the page that no
// text area covers, when it lies in the middle third of the page's areas.

#include <string>

namespace quvel::app {

// The x coordinate of the gutter between the two halves of the page whose
// page layout file is `path`, or 0: no areas, a file that cannot be read,
// or no uncovered column in the middle third of the areas' union.
int FindGutterColumn(const std::string& path);

}  // namespace quvel::app
