// The character-kind exports.

#include "engine/frame/charkind_exports.h"

#include <cstring>
#include <string>

#include "engine/core/charkind_editor.h"
#include "engine/core/charkind_titles.h"
#include "engine/frame/engine_messages.h"
#include "engine/frame/page_state.h"

namespace {

class FrameCharKindHost final : public CharKindHost {
 public:
  // The leading :: picks the global function; without it the member would call itself.
  int showMessageId(void* window, int id) const override { return ::showMessageId(window, id); }
  std::string userTitleFile() const override { return pageState().charKindTitleFile; }
};

}  // namespace

// Built at the first call and kept until the program ends, so the reference may be held. The title
// file is read from the page state at each request, not stored here.
const CharKindHost& frameCharKindHost() {
  static const FrameCharKindHost host;
  return host;
}

int CharspecSysEntry(const char* path) { return dorvane::registerSystemTitleFile(path); }

int MakeSpecdataFilename(const char* titlePath, std::int16_t number, char* out) {
  if (out == nullptr) return 0;
  std::string name;
  // A null path is treated as an empty one. When no name can be made, the text left in `name` is
  // still copied out below and only the result is 0.
  const bool made = dorvane::makeSpecdataFilename(titlePath ? titlePath : "", number, name);
  // The buffer holds kCharKindPathBuffer bytes: a longer name is not cut
  // into another file's name, it is refused.
  if (name.size() >= std::size_t(kCharKindPathBuffer)) {
    out[0] = '\0';
    return 0;
  }
  // The extra byte is the final zero: the longest accepted name, 259 bytes, fills the buffer of
  // 260 exactly.
  std::memcpy(out, name.c_str(), name.size() + 1);
  return made ? 1 : 0;
}

int GetTitleList(const char* userPath, quvel::GHandle* list) { return dorvane::getTitleList(userPath, list); }

int GetCharSpecIndex(const char* userPath, const char* title, std::int16_t selector) {
  return dorvane::getCharSpecIndex(userPath, title, selector);
}

// The path is left unnamed because only the title buffer is passed on.
int GetFirstIndex(const char*, char* title) { return dorvane::getFirstIndex(title); }

short CharSpecset(void* parent, const char* userPath, char* title, int mode) {
  return static_cast<short>(dorvane::charSpecset(frameCharKindHost(), parent, userPath, title, mode));
}
