#pragma once
// A started engine with a work folder (folder slot 8) in the test's user
// folder, for the end-to-end tests of the page list and its files, and the
// pages of a TIFF file as the image document hands them over.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/dib_pictures.h"
#include "app/core/folder_slots.h"
#include "app/core/picture_holder.h"
#include "engine/frame/tests/started_engine.h"
#include "platform/base/global_memory.h"

namespace quvel::app::test {

class EngineWorkFolderTest : public dorvane::test::StartedEngineTest {
 protected:
  explicit EngineWorkFolderTest(const char* prefix) : StartedEngineTest(prefix) {}
  void SetUp() override {
    StartedEngineTest::SetUp();
    work_ = user_ / "work";
    std::filesystem::create_directories(work_);
    ASSERT_TRUE(InitFolderSlots());
    ASSERT_TRUE(SetFolderSlot(kSlotWorkFolder, work_.string()));
  }
  void TearDown() override {
    FreeFolderSlots();
    StartedEngineTest::TearDown();
  }
  std::filesystem::path work_;
};

// Page `page` of `file` as the packed bitmap the image document hands over.
inline UniqueGHandle readTiffPage(const std::string& file, int page) {
  PictureHolder picture;
  picture.p.filePath = file.c_str();
  picture.p.pageToLoad = static_cast<std::int16_t>(page);
  if (LoadImageFileProc(&picture.p, 0, 0) != kImgOk) return nullptr;
  return UniqueGHandle(ConvertPictToDibHandle(&picture.p));
}

}  // namespace quvel::app::test
