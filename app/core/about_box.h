#pragma once
// What the about box shows, without its window: the version text from the
// program's own version block, the two link targets and the notices of
// the outside components the program carries.

#include <string>

namespace quvel::app {

struct AboutBoxTexts {
  // Product name, " (", special build, ")"; empty when the program file's
  // version block cannot be read (the dialog then keeps its own text).
  std::string versionText;
  std::string webLink;    // the web-address link: its text is its target
  std::string makerLink;  // the icon link's target: the maker's web address
  std::string notices;    // CP932, lines ended by "\r\n"
};

AboutBoxTexts makeAboutBoxTexts();

}  // namespace quvel::app
