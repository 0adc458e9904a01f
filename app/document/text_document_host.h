#pragma once
// What the recognised-text document needs of the application object and
// the main window, which implement it: the engine kind, the count of
// "日本語(欧文混在)" choices, the status bar's page number and the end of
// the linked displays. The defaults stand for a program without them:
// engine kind 0, no choices, nothing shown.

#include <cstdint>

namespace quvel::app {

// Engine kinds of the application.
inline constexpr int kEngineKindJapanese = 0;
inline constexpr int kEngineKindMultiLanguage = 1;
inline constexpr int kEngineKindChinese = 2;

class TextDocumentHost {
 public:
  virtual ~TextDocumentHost() = default;
  // 0 the Japanese recogniser, 1 the Western multi-language engine, 2 the
  // Chinese/Korean engine.
  virtual int EngineKind() const { return kEngineKindJapanese; }
  // How often the language mode "日本語(欧文混在)" was chosen since the last
  // "英語(&E)".
  virtual int MixedLanguageChoices() const { return 0; }
  // The status bar shows page `current` of `count`.
  virtual void SetStatusPageNumber(int current, int count) {
    (void)current;
    (void)count;
  }
  // Ends the linked display of image and text.
  virtual void EndLinkedDisplays() {}
};

}  // namespace quvel::app
