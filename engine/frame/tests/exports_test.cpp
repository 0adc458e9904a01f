// libdorvane's public header against the library: every export it declares
// is visible in the shared library under its C name, and agrees with the
// declarations the engine's own code is built from.

#include "engine/frame/dorvane.h"

#include <gtest/gtest.h>

// Declaring an export twice with different types does not compile.
#include "engine/records/fld_list.h"
#include "engine/records/recg_list.h"
#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/line_marks.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/linerecog/recg_results.h"
#include "engine/linerecog/result_stream.h"
#include "engine/linerecog/stop_window.h"

namespace {

TEST(DorvaneExports, EveryDeclaredExportLinksByName) {
  // Linking this program against the shared library resolves each address.
  const void* exports[] = {
      reinterpret_cast<const void*>(&initLayoutParam), reinterpret_cast<const void*>(&InitLayout),
      reinterpret_cast<const void*>(&SetFolderPath),   reinterpret_cast<const void*>(&PreLayout),
      reinterpret_cast<const void*>(&PostLayout),      reinterpret_cast<const void*>(&CloseAlloc),
      reinterpret_cast<const void*>(&GetghDCImage),    reinterpret_cast<const void*>(&SetghDCImage),
      reinterpret_cast<const void*>(&ShowMessage),     reinterpret_cast<const void*>(&allocRecg),
      reinterpret_cast<const void*>(&freeRecg),        reinterpret_cast<const void*>(&createRecg),
      reinterpret_cast<const void*>(&freeRecgList),    reinterpret_cast<const void*>(&numberOfRecgs),
      reinterpret_cast<const void*>(&freeRecgDp),      reinterpret_cast<const void*>(&freeFldList),
      reinterpret_cast<const void*>(&freeRecgBp),      reinterpret_cast<const void*>(&freeRecgF),
      reinterpret_cast<const void*>(&numberOfFlds),    reinterpret_cast<const void*>(&setOneField),
      reinterpret_cast<const void*>(&sortRecgByX),     reinterpret_cast<const void*>(&copyRecgRezult),
      reinterpret_cast<const void*>(&initRecg),        reinterpret_cast<const void*>(&chkSDone),
      reinterpret_cast<const void*>(&CheckStopPress),  reinterpret_cast<const void*>(&FillRectReverse),
      reinterpret_cast<const void*>(&GetRecgOutputTruncated),
      reinterpret_cast<const void*>(&replaceRecgByCandidate2),
      reinterpret_cast<const void*>(&replaceRecgByCandidate4),
      reinterpret_cast<const void*>(&remakeBaseList),  reinterpret_cast<const void*>(&deleteSameDpList),
  };
  for (const void* address : exports) EXPECT_NE(address, nullptr);
}

TEST(DorvaneExports, FrameCallsThroughTheSharedLibrary) {
  EXPECT_EQ(SetFolderPath(kFolderTemplate, "/home/u/templates"), kEngineNothing);
  EXPECT_EQ(SetFolderPath(9, "/x"), kEngineBadFolderType);
  int target = 0;
  EXPECT_EQ(SetghDCImage(&target), &target);
  EXPECT_EQ(GetghDCImage(), &target);
  EXPECT_EQ(SetghDCImage(nullptr), nullptr);
  EXPECT_EQ(ShowMessage(1), 1);
  EXPECT_EQ(InitLayout(nullptr, "/home/u/data", 0, 0), 1);
  EXPECT_EQ(CloseAlloc(), 1);
}

}  // namespace
