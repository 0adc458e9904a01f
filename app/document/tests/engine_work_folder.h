#pragma once
// A started engine with a work folder (folder slot 8) in the test's user
// folder, for the end-to-end tests of the page list and its files; the
// pages of a TIFF file as the image document hands them over, and a
// rendered page's text area laid out and saved as the page's areas.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/core/dib_pictures.h"
#include "app/core/folder_slots.h"
#include "app/core/picture_holder.h"
#include "app/document/page_list.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/fixtures/recognition_page.h"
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

// The text area of `page` laid out by the engine on `image`, the page's
// work image: the areas (the caller frees them), or null when a step fails.
inline Fld* layOutTextArea(GHandle image, const recognitionpage::Page& page) {
  if (SetLayoutImage(image, 1, 0, 0, 0, 0, 0, 0) != 0) return nullptr;
  Fld* areas = nullptr;
  AreaAttributes text = recognitionpage::textAreaAttributes();
  const Rect& area = page.textArea;
  if (setOneField(&areas, area.x1, area.y1, area.x2, area.y2, &text, GetLayoutImage()) != 1) return nullptr;
  if (GetLayout(nullptr, &text, &areas, "", -1, 0) != 1) {
    freeFldList(&areas);
    return nullptr;
  }
  return areas;
}

// `areas` with the area data `name` and `count` taken as the current
// page's areas of `list` and saved to its field file; SaveCurPageFld's
// answer (1 saved).
inline int saveAreaState(CDrawListDlg& list, Fld* areas, char* name, std::int16_t count) {
  PageImageInfo state;
  state.areaList = areas;
  state.areaData = name;
  state.areaCount = count;
  list.SetCurFldState(state);
  return list.SaveCurPageFld();
}

}  // namespace quvel::app::test
