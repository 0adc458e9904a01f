// The template context's folder and paths.

#include "engine/templates/template_context.h"

#include <cstring>

namespace dorvane {

std::string templateFolderFile(const char* folder, const std::string& name) {
  std::string path = folder != nullptr ? folder : "";
  // A null or empty folder gives a path at the root ("/template.tbl"), and a folder of "/" gets no
  // second separator.
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

bool makeTablePath(TemplateContext& context) {
  const std::string path = templateFolderFile(context.folder, kTemplateTableName);
  // The terminator needs a byte too, so a path of exactly 1024 bytes is refused and tablePath
  // keeps its earlier content.
  if (path.size() >= sizeof context.tablePath) return false;
  std::memcpy(context.tablePath, path.c_str(), path.size() + 1);
  return true;
}

std::string makeNamesPath(const TemplateContext& context) {
  return templateFolderFile(context.folder, kTemplateNamesName);
}

bool setTemplateFolder(TemplateContext& context, void* ownerWindow, int mode, const char* folder) {
  if (folder == nullptr) return false;
  std::size_t length = std::strlen(folder);
  // A lone "/" stays whole; "/forms/" becomes "/forms".
  if (length > 1 && folder[length - 1] == '/') --length;
  // The table path must fit beside the folder.
  if (length + 1 + std::strlen(kTemplateTableName) >= sizeof context.tablePath) return false;
  // With a null owner, the window and drawing target of the earlier call stay in force.
  if (ownerWindow != nullptr) {
    context.ownerWindow = ownerWindow;
    context.ownerDC = ownerWindow;
  }
  context.mode = mode;
  // The length check above leaves at most 1010 bytes here, so the terminator fits as well.
  std::memcpy(context.folder, folder, length);
  context.folder[length] = '\0';
  context.accepted = 0;
  return makeTablePath(context);
}

int releaseTemplateDC(TemplateContext& context) {
  context.ownerWindow = nullptr;
  context.ownerDC = nullptr;
  return 0;
}

void clearTemplateCandidates(TemplateContext& context) {
  // Old entries stay in the array; the zero count alone makes them void.
  context.candidateCount = 0;
  context.candidatePos = 0;
  context.matchedSlot = -1;
}

}  // namespace dorvane
