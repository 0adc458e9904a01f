#pragma once
// The base of the tests that lay out pages drawn by the dictionary
// builder's renderer with the generated dictionary set and region model
// open ($QUVEL_DATA_DIR): the frame's services registered, the layout and
// ruled-line thresholds at their defaults, IPA Gothic open. A test is
// skipped without the set or the face.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/frame/tests/frame_test_util.h"
#include "engine/layout/rules/keisen_detection.h"
#include "engine/layout/regions/region_model.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
#include "records/fld_list.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace dorvane::test {

inline std::filesystem::path dataFolder() {
  const char* d = std::getenv("QUVEL_DATA_DIR");
  return d ? std::filesystem::path(d) : std::filesystem::path();
}

inline bool dataSetPresent(const std::filesystem::path& data) {
  namespace fs = std::filesystem;
  return !data.empty() && fs::exists(data / "dict.version") && fs::exists(data / "brevik10gold_ce.lin") &&
         fs::exists(data / "r_table1.bin");
}

class RenderedDataPageTest : public FrameTest {
 protected:
  void SetUp() override {
    const std::filesystem::path data = dataFolder();
    if (!dataSetPresent(data)) GTEST_SKIP() << "no generated dictionary set and region model (scripts/build-data.sh)";
    face_ = quvel::dictbuild::testing::openTestFace("ipa-gothic");
    if (!face_) GTEST_SKIP() << "IPA Gothic is not installed (scripts/install-deps.sh)";
    registerFrameServices();
    const quvel::kestrun::DictionarySetPaths paths(data.string() + "/");
    ASSERT_EQ(quvel::kestrun::openDictionarySet(paths), 1) << getRecogDicMessage();
    dictionaryOpen_ = true;
    ASSERT_EQ(openRegionModel(data.c_str()), kRegionModelOk);
    modelOpen_ = true;
    setLayoutDefaults();
  }
  void TearDown() override {
    if (modelOpen_) closeRegionModel();
    if (dictionaryOpen_) (void)closeRecogDic();
    if (face_) {
      unregisterFrameServices();
    }
  }

  // Finds the ruled lines of the page's binary image and lays the whole
  // page out by GetLayout (which must succeed) with `defaults`: as one
  // caller's text area over the page, with those attributes and the
  // direction undecided, when `callerTextArea`, else as automatic areas.
  // The result fields; null when the rules or the area could not be had.
  static const Fld* layOutWholePage(const AreaAttributes& defaults, bool callerTextArea) {
    if (extractKeisen(&pageState().keisenLists, pageState().layoutImage, kKeisenWholePage, frameRecognisers()) != 1) return nullptr;
    Fld* areas = nullptr;
    if (callerTextArea) {
      Fld* a = createFld(&areas);
      if (a == nullptr) return nullptr;
      a->x2 = pageState().layoutImage[0].width - 1;
      a->y2 = pageState().layoutImage[0].height - 1;
      a->attr = defaults;
      a->attr.code = kAreaCodeText;
      a->attr.direction = kDirectionUndecided;
    }
    AreaAttributes layoutDefaults = defaults;
    const short r = GetLayout(nullptr, &layoutDefaults, &areas, "", -1, 0);
    freeFldList(&areas);
    EXPECT_EQ(r, 1);
    return pageState().curLayout.list[kLayoutFields];
  }

  std::unique_ptr<quvel::dictbuild::FontFace> face_;

 private:
  bool dictionaryOpen_ = false;
  bool modelOpen_ = false;
};

}  // namespace dorvane::test
