// The about box's texts (about_box.h).

#include "app/core/about_box.h"

#include "app/core/file_version.h"
#include "app/core/string_table.h"

namespace quvel::app {

// Fills the about box's texts: the version text only when the running program's own file loads,
// and both links from one string, a missing string giving an empty text.
AboutBoxTexts makeAboutBoxTexts() {
  AboutBoxTexts texts;
  CFileVersion version;
  if (version.Load("/proc/self/exe") != 0) {
    texts.versionText = version.GetProductName() + " (" + version.GetSpecialBuild() + ")";
  }
  texts.makerLink = loadString(kIdsMakerWebAddress).value_or(std::string());
  texts.webLink = texts.makerLink;
  texts.notices = loadString(kIdsComponentNotices).value_or(std::string());
  return texts;
}

}  // namespace quvel::app
