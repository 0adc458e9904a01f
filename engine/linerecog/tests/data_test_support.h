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
#include "engine/core/engine_services.h"
#include "engine/linerecog/box_recognition.h"
#include "records/outline.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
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

// Opens the set for the test's lifetime and routes box recognition to the
// recogniser. The user dictionary is looked for in a private folder.
class OpenRecognizer {
 public:
  explicit OpenRecognizer(const fs::path& data) : saved_(engineServices()) {
    quvel::kestrun::DictionarySetPaths paths(data.string() + "/");
    const fs::path user = fs::temp_directory_path() / ("linerecog-user-" + std::to_string(::getpid()));
    paths.userTemplates = (user / "brevik10lrn.lin").string();
    paths.userIndex = (user / "brevik10lrnspl.lin").string();
    result_ = quvel::kestrun::openDictionarySet(paths);
    engineServices().recognizeChar = recognizeChar;
  }
  ~OpenRecognizer() {
    engineServices() = saved_;
    freeBoxResultCache();
    (void)closeRecogDic();
  }
  OpenRecognizer(const OpenRecognizer&) = delete;
  OpenRecognizer& operator=(const OpenRecognizer&) = delete;
  int result() const { return result_; }

 private:
  EngineServices saved_;
  int result_ = 0;
};

// Opens the set of the build into *recognizer; fails the test when the
// set is missing or does not open.
inline void openDataSet(std::unique_ptr<OpenRecognizer>* recognizer) {
  const fs::path data = dataFolder();
  ASSERT_FALSE(data.empty()) << "QUVEL_DATA_DIR is not set";
  ASSERT_TRUE(setPresent(data)) << "no generated dictionary set in " << data << " (scripts/build-data.sh)";
  *recognizer = std::make_unique<OpenRecognizer>(data);
  ASSERT_EQ((*recognizer)->result(), 1) << getRecogDicMessage();
}

// The rendered picture as a 1-bit picture record at 400 dpi (borrowing its bits).
inline CPICT_INFO pictureOf(quvel::dictbuild::RenderedText& text) {
  CPICT_INFO image{};
  image.pixels = text.bits.bits.data();
  image.width = text.bits.width;
  image.height = text.bits.height;
  image.bytesPerRow = text.bits.bytesPerRow;
  image.bitsPerPixel = 1;
  image.xResolution = image.yResolution = image.workResolution = 400;
  return image;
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
