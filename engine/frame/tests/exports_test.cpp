// libdorvane's public header against the library: every export it declares
// is visible in the shared library under its C name, and agrees with the
// declarations the engine's own code is built from.

#include "engine/frame/dorvane.h"

#include <gtest/gtest.h>

#include <string>

// Declaring an export twice with different types does not compile.
#include "records/fld_list.h"
#include "records/recg_list.h"
#include "engine/imageprep/binary_zoom.h"
#include "engine/imageprep/spline_zoom.h"
#include "engine/linerecog/alternatives.h"
#include "engine/linerecog/line_marks.h"
#include "engine/linerecog/piece_splice.h"
#include "engine/linerecog/recg_results.h"
#include "engine/linerecog/result_stream.h"
#include "engine/linerecog/stop_window.h"
#include "engine/layout/segmentation/one_line_fields.h"

namespace {

// Checks the exported C functions in two ways: by taking their addresses, which makes the linker
// find them in the shared library, and by calling a few of them with small inputs that need no
// page. The tests use plain TEST without a fixture, so nothing resets the engine between them, and
// settings made through the exports stay in the process. For that reason the calls that store a
// pointer or a switch put back a harmless value before their test ends. Expected results are
// written as literal numbers, since the success value differs from export to export.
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
      reinterpret_cast<const void*>(&GetRecgOutputTruncated), reinterpret_cast<const void*>(&setFieldNum),
      reinterpret_cast<const void*>(&replaceRecgByCandidate2),
      reinterpret_cast<const void*>(&replaceRecgByCandidate4),
      reinterpret_cast<const void*>(&remakeBaseList),  reinterpret_cast<const void*>(&deleteSameDpList),
      reinterpret_cast<const void*>(&CharspecSysEntry), reinterpret_cast<const void*>(&MakeSpecdataFilename),
      reinterpret_cast<const void*>(&GetTitleList),    reinterpret_cast<const void*>(&GetCharSpecIndex),
      reinterpret_cast<const void*>(&GetFirstIndex),   reinterpret_cast<const void*>(&CharSpecset),
      reinterpret_cast<const void*>(&SetBackgroundColor), reinterpret_cast<const void*>(&GetBackGroundColor),
      reinterpret_cast<const void*>(&GetFirstCellBkColor), reinterpret_cast<const void*>(&GetNextCellBkColor),
      reinterpret_cast<const void*>(&CloseCellBkColor),
      // Field edits and queries, ruled lines, one-line fields.
      reinterpret_cast<const void*>(&DeleteFld),       reinterpret_cast<const void*>(&ExchangeFld),
      reinterpret_cast<const void*>(&ChangeFldForm),   reinterpret_cast<const void*>(&create_userfld),
      reinterpret_cast<const void*>(&free_userfld),    reinterpret_cast<const void*>(&free_userfld_all),
      reinterpret_cast<const void*>(&free_Sfld_all),   reinterpret_cast<const void*>(&RegstFixedCharsArea),
      reinterpret_cast<const void*>(&getRcgS_fld),     reinterpret_cast<const void*>(&getLayoutedSeparetor),
      reinterpret_cast<const void*>(&DisplaySeparator), reinterpret_cast<const void*>(&GetLayoutedSeparetorInfo),
      reinterpret_cast<const void*>(&GetSelectedRect), reinterpret_cast<const void*>(&GetCellRowColInfo),
      reinterpret_cast<const void*>(&ConvertUnConnectedFld), reinterpret_cast<const void*>(&GetLines),
      reinterpret_cast<const void*>(&GetNativeKeisenData), reinterpret_cast<const void*>(&SaveNativeKeisenData),
      reinterpret_cast<const void*>(&GetKeisenData),   reinterpret_cast<const void*>(&DeleteHVKeisenInRegion),
      reinterpret_cast<const void*>(&AddVoidruledLines),
      reinterpret_cast<const void*>(&getLayoutOneLineFldFromUserfld),
      reinterpret_cast<const void*>(&insertBlancCode), reinterpret_cast<const void*>(&insertLineFeed),
      reinterpret_cast<const void*>(&SetJpEnglishSpace), reinterpret_cast<const void*>(&GetJpEnglishSpace),
      // Form templates.
      reinterpret_cast<const void*>(&Auto_template_matching), reinterpret_cast<const void*>(&ReadTemplate),
      reinterpret_cast<const void*>(&RedTemplate),     reinterpret_cast<const void*>(&GetReadinTemplate),
      reinterpret_cast<const void*>(&RegTemplate),     reinterpret_cast<const void*>(&DelTemplate),
      reinterpret_cast<const void*>(&ModTemplate),     reinterpret_cast<const void*>(&MatTemplate),
      reinterpret_cast<const void*>(&ConfTemplate),    reinterpret_cast<const void*>(&GetTemplateRefnameAll),
      reinterpret_cast<const void*>(&ExportTemplate),
  };
  // The real check comes earlier: an export missing from the library stops the program from
  // linking, so this loop is never reached. It also gives the addresses a use. A newly declared
  // export has to be added to the array by hand to be covered.
  for (const void* address : exports) EXPECT_NE(address, nullptr);
}

TEST(DorvaneExports, FrameCallsThroughTheSharedLibrary) {
  EXPECT_EQ(SetFolderPath(kFolderTemplate, "/home/u/templates"), kEngineNothing);
  // A folder type the engine does not know is answered with its own error code.
  EXPECT_EQ(SetFolderPath(9, "/x"), kEngineBadFolderType);
  int target = 0;
  // The setter returns the value just stored, and the getter must agree with it.
  EXPECT_EQ(SetghDCImage(&target), &target);
  EXPECT_EQ(GetghDCImage(), &target);
  // Clears the stored pointer, because `target` is a local and its address would dangle in the
  // engine once the test returns.
  EXPECT_EQ(SetghDCImage(nullptr), nullptr);
  EXPECT_EQ(ShowMessage(1), 1);
  EXPECT_EQ(InitLayout(nullptr, "/home/u/data", 0, 0), 1);
  EXPECT_EQ(CloseAlloc(), 1);
  // The switch is reduced to 0 or 1, so 5 comes back as 1. The result is the new state and not the
  // previous one: the next call returns 0 although the switch was on.
  EXPECT_EQ(SetJpEnglishSpace(5), 1);
  EXPECT_EQ(SetJpEnglishSpace(0), 0);
  EXPECT_EQ(GetJpEnglishSpace(), 0);
  // Leaves the switch on for whatever runs later in this process.
  EXPECT_EQ(SetJpEnglishSpace(1), 1);
}

TEST(DorvaneExports, CharacterKindNamesThroughTheSharedLibrary) {
  char out[260];
  // The file name after the last separator is replaced by "Charkind" and the number padded to five
  // digits, so 12 gives 00012. The folder part is kept as it was.
  EXPECT_EQ(MakeSpecdataFilename("C:\\data\\user.csp", 12, out), 1);
  EXPECT_STREQ(out, "C:\\data\\Charkind00012");
  // Without a folder part the name is copied unchanged and the result is 0.
  EXPECT_EQ(MakeSpecdataFilename("user.csp", 12, out), 0);
  EXPECT_STREQ(out, "user.csp");
  // A name that would not fit the buffer is refused, not cut.
  const std::string longPath = "/" + std::string(250, 'd') + "/user.csp";
  // The folder part takes 252 characters and "Charkind00012" another 13, which makes 265 and
  // overruns the 260 bytes of `out`. The result is 0 as for a bare name, so the emptied buffer is
  // what tells the two cases apart. `out` still held "user.csp" before this call, so the empty
  // string must come from it.
  EXPECT_EQ(MakeSpecdataFilename(longPath.c_str(), 12, out), 0);
  EXPECT_STREQ(out, "");
  // One character more than a 260-byte path buffer holds, even before the terminating zero.
  const std::string tooLong(261, 'x');
  EXPECT_EQ(CharspecSysEntry(tooLong.c_str()), -1);
  // A title file that cannot be found has its own code, distinct from the -1 of the refused path
  // above.
  EXPECT_EQ(GetCharSpecIndex("/nonexistent/user.csp", "title", 1), -1001);
  // The headless port cancels the editor.
  char title[260] = "";
  // A cancelled editor gives -1.
  EXPECT_EQ(CharSpecset(nullptr, "/nonexistent/user.csp", title, 1), -1);
}

TEST(DorvaneExports, BinaryScalingsLinkByName) {
  CPICT_INFO empty{};
  CPICT_INFO out{};
  // With no pixels to scale, the factors of 2.0 have no effect and the call still reports success.
  // `out` gets no pixel buffer, so there is nothing to release afterwards.
  EXPECT_EQ(zoomByRound(&out, &empty, 2.0, 2.0), 1);  // a copy of the empty record
  EXPECT_EQ(out.pixels, nullptr);
  // Checked by address alone; this scaling is not called here.
  EXPECT_NE(reinterpret_cast<const void*>(&zoomBySpline), nullptr);
}

TEST(DorvaneExports, CellColoursWithoutABitmapAreWhite) {
  const std::int32_t rect[4] = {0, 0, 10, 10};
  // The first call takes the rectangle and the bitmap, later ones the rectangle alone, and
  // CloseCellBkColor ends the sequence. With a null bitmap both queries answer white, 0xFFFFFF,
  // instead of an error.
  EXPECT_EQ(GetFirstCellBkColor(rect, nullptr), 0xFFFFFFu);
  EXPECT_EQ(GetNextCellBkColor(rect), 0xFFFFFFu);
  CloseCellBkColor();
  CPICT_INFO empty{};
  quvel::GHandle colors = nullptr;
  // Even an empty picture yields a colour block. The handle belongs to the caller, who frees it
  // with ghFree.
  EXPECT_EQ(SetBackgroundColor(&empty, nullptr, 0, 1, 0, &colors), 1);
  EXPECT_NE(colors, nullptr);
  quvel::ghFree(colors);
}

}  // namespace
