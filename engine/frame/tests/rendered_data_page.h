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
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/regions/region_model.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/kestrun.h"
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
    LayoutThresholdInit();
    VLayoutThresholdInit();
    keisenParamInit();
    pageState().charKindData = builtinCharKindData();
  }
  void TearDown() override {
    if (modelOpen_) closeRegionModel();
    if (dictionaryOpen_) (void)closeRecogDic();
    if (face_) {
      unregisterFrameServices();
    }
  }

  std::unique_ptr<quvel::dictbuild::FontFace> face_;

 private:
  bool dictionaryOpen_ = false;
  bool modelOpen_ = false;
};

}  // namespace dorvane::test
