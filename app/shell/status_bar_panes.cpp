/*
 * Fills the status bar's page, resolution and dictionary panes, each with a text, an icon and a
 * tip, and decides when a double click opens the dictionary. Japanese literals pass through
 * cp932() before they are stored, and each pane text ends in a fixed run of spaces.
 */
#include "app/shell/status_bar_panes.h"

#include <cstdio>

#include "app/core/path_names.h"
#include "platform/base/cp932.h"

namespace quvel::app::shell {
namespace {

// The texts are written here in UTF-8 and kept as CP932.
std::string cp932(std::string_view utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

// Both numbers are always passed; a format with one field, such as the DPI one, ignores `b`.
std::string formatted(const char* format, int a, int b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

void StatusBarPanes::SetPageNumber(int page, int total) {
  // Negative numbers show as 0, and page 3 of 12 starts as "    3/   12".
  page_.text =
      formatted("%5d/%5d", page < 0 ? 0 : page, total < 0 ? 0 : total) + cp932(" ページ") + std::string(13, ' ');
  page_.icon = PaneIcon::kPage;
  page_.tip = cp932("ページ番号");
}

void StatusBarPanes::SetResolution(int dpi) {
  page_.text = formatted("%8d DPI", dpi) + std::string(15, ' ');
  page_.icon = PaneIcon::kResolution;
  page_.tip = cp932("画像解像度");
}

void StatusBarPanes::UpdateDictionaryPane(std::string_view userPatternPath, bool autoLearning) {
  dictionary_.text = GetPathPart(userPatternPath, kPathTitleExtension) + std::string(35, ' ');
  dictionary_.icon = PaneIcon::kDictionary;
  dictionary_.tip =
      cp932(autoLearning ? "文字パターン学習辞書名(自動学習オン)" : "文字パターン学習辞書名(自動学習オフ)");
}

std::string dictionaryPaneCaption() { return cp932("学習辞書："); }

bool dictionaryDoubleClickOpens(bool onDictionaryPane, int runMode, int multiLangMode) {
  return onDictionaryPane && runMode == 0 && multiLangMode == 0;
}

}  // namespace quvel::app::shell
