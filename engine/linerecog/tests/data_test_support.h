#pragma once
// What the line-stage tests with the generated dictionary set share: the
// set's folder (<build>/share/quvel, or $QUVEL_DATA_DIR), the recogniser
// opened on it, and the components of a rendered picture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/components.h"
#include "engine/core/recognition_port.h"
#include "engine/linerecog/box_recognition.h"
#include "records/outline.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "platform/brennick/char_kind.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/raster.h"
#include "tools/dictbuild/text_render.h"

namespace datatest {

namespace fs = std::filesystem;

inline fs::path dataFolder() {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  return d ? fs::path(d) : fs::path();
}

inline bool setPresent(const fs::path& data) {
  for (const char* name : {"dict.version", "brevik10blue.lin", "brevik10gold_ce.lin", "ceNSB.dic", "ceCharTbl.dat"})
    if (!fs::exists(data / name)) return false;
  return true;
}

// How an opened set takes the recogniser's settings (grade, zoom and
// character kinds).
enum class RecogniserSettings {
  kTakenAsSet,  // answered as while no recogniser is loaded
  kRouted,      // passed to the Japanese recogniser, as the frame does
};

// Box recognition by the Japanese recogniser with the set that is open (the
// settings answer as while no recogniser is loaded).
class OpenedSetRecognition : public UnloadedRecognition {
 public:
  std::int16_t recognizeChar(const CPICT_INFO* pageImage, Recg* box, const TextLine* line,
                             std::int32_t directionMask) const override {
    return ::recognizeChar(pageImage, box, line, directionMask);
  }
};

// Opens the set for the test's lifetime; its box recognition is the
// recogniser's. The user dictionary is looked for in a private folder.
class OpenRecognizer : public OpenedSetRecognition {
 public:
  explicit OpenRecognizer(const fs::path& data, RecogniserSettings settings = RecogniserSettings::kTakenAsSet)
      : routed_(settings == RecogniserSettings::kRouted) {
    quvel::kestrun::DictionarySetPaths paths(data.string() + "/");
    const fs::path user = fs::temp_directory_path() / ("linerecog-user-" + std::to_string(::getpid()));
    paths.userTemplates = (user / "brevik10lrn.lin").string();
    paths.userIndex = (user / "brevik10lrnspl.lin").string();
    result_ = quvel::kestrun::openDictionarySet(paths);
  }
  ~OpenRecognizer() override {
    freeBoxResultCache();
    (void)closeRecogDic();
  }
  OpenRecognizer(const OpenRecognizer&) = delete;
  OpenRecognizer& operator=(const OpenRecognizer&) = delete;
  int result() const { return result_; }
  std::uint16_t setMixedGrade(std::uint16_t grade) const override {
    return routed_ ? ::setMixedGrade(grade) : UnloadedRecognition::setMixedGrade(grade);
  }
  std::int16_t setCharZoom(std::uint16_t level) const override {
    return routed_ ? ::setRecogCharZoom(level) : UnloadedRecognition::setCharZoom(level);
  }
  std::int16_t setCharKind(std::uint16_t mask, std::uint16_t mask2) const override {
    return routed_ ? ::setRecogCharKind(mask, mask2) : UnloadedRecognition::setCharKind(mask, mask2);
  }
  // A page context whose recogniser is this one.
  PageContext context() const {
    PageContext page;
    page.recognition = this;
    return page;
  }

 private:
  bool routed_;
  int result_ = 0;
};

// Opens the set of the build into *recognizer; fails the test when the
// set is missing or does not open.
inline void openDataSet(std::unique_ptr<OpenRecognizer>* recognizer,
                        RecogniserSettings settings = RecogniserSettings::kTakenAsSet) {
  const fs::path data = dataFolder();
  ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
  ASSERT_TRUE(setPresent(data)) << "no generated dictionary set in " << data << " (scripts/build-data.sh)";
  *recognizer = std::make_unique<OpenRecognizer>(data, settings);
  ASSERT_EQ((*recognizer)->result(), 1) << getRecogDicMessage();
}

// The rendered picture as a 1-bit picture record at 400 dpi (borrowing its bits).
inline CPICT_INFO pictureOf(quvel::dictbuild::RenderedText& text) {
  return quvel::dictbuild::bitPicture(text.bits, 400);
}

// The components of the picture as boxes, left to right.
inline std::vector<quvel::Rect> componentBoxes(CPICT_INFO& image) {
  Outline* outlines = nullptr;
  std::vector<quvel::Rect> boxes;
  if (extractOutlineList(&outlines, &image, {0, 0, image.width - 1, image.height - 1}, 1, 2, 100000, 1) !=
      kComponentOk)
    return boxes;
  for (const Outline* o = outlines->next; o != outlines; o = o->next) boxes.push_back({o->x1, o->y1, o->x2, o->y2});
  freeOutlineList(&outlines);
  std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.x1 < b.x1; });
  return boxes;
}

// The union of rectangles.
inline quvel::Rect unionOf(const std::vector<quvel::Rect>& rects) {
  quvel::Rect u = rects.front();
  for (const quvel::Rect& b : rects) {
    u = {std::min(u.x1, b.x1), std::min(u.y1, b.y1), std::max(u.x2, b.x2), std::max(u.y2, b.y2)};
  }
  return u;
}

}  // namespace datatest
