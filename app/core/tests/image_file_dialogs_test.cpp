// The page images' file dialogs without a window: kinds and type
// positions, the preview rules, the open dialog's name check and the save
// dialog's range buttons and name.

#include "app/core/image_file_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/string_table.h"
#include "app/core/tests/test_home.h"
#include "platform/base/cp932.h"
#include "platform/ui/headless_ui.h"

namespace quvel::app {
namespace {

using Preview = CFileOpenDlgEx::Preview;
using S = CDrawFileSaveDlg;

const std::string kOpenFilter(stringUtf8(kIdsImageOpenFilter));
// Each type is a label and a pattern separated by bars, and a double bar closes the list.
// Positions count from 1, so leaving PDF out moves "all files" from 6 to 5.
const std::string kNoPdfFilter = "BMP(*.bmp)|*.bmp|TIFF(*.tif)|*.tif|JPEG(*.jpg)|*.jpg|PNG(*.png)|*.png|すべて|*.*||";

// The position of a type depends on whether the list holds PDF, so both directions of the mapping
// take that as a flag, and the constructor finds it out by searching the filter text.
TEST(ImageOpenDialog, KindsAndTypeIndexesWithAndWithoutPdf) {
  EXPECT_TRUE(CFileOpenDlgEx(kOpenFilter, 1).listHasPdf());
  EXPECT_FALSE(CFileOpenDlgEx(kNoPdfFilter, 1).listHasPdf());
  EXPECT_FALSE(CFileOpenDlgEx("PDF|*.PDF||", 1).listHasPdf()) << "looked for as written";
  struct Row {
    int kind, withPdf, withoutPdf;
  };
  // Kind 10 is PDF, which has position 5 in the full list and none in the short one. Kinds the
  // dialog doesn't offer, such as 3, give 0 rather than a default position.
  for (const Row& r : {Row{1, 1, 1}, {2, 2, 2}, {11, 3, 3}, {12, 4, 4}, {10, 5, 0}, {99, 6, 5}, {3, 0, 0}, {0, 0, 0}}) {
    EXPECT_EQ(CFileOpenDlgEx::FilterIndexFromKind(r.kind, true), r.withPdf) << r.kind;
    EXPECT_EQ(CFileOpenDlgEx::FilterIndexFromKind(r.kind, false), r.withoutPdf) << r.kind;
  }
  EXPECT_EQ(CFileOpenDlgEx(kOpenFilter, 99).filterIndex, 6);
  EXPECT_EQ(CFileOpenDlgEx(kNoPdfFilter, 99).filterIndex, 5);
  // Indexes outside the list fall back to kind 1: 0 and 7 with PDF, and also 6 without it. Index 5
  // is the one that changes meaning, from 10 to 99.
  const std::vector<int> withPdf = {1, 1, 2, 11, 12, 10, 99, 1};  // indexes 0..7
  const std::vector<int> withoutPdf = {1, 1, 2, 11, 12, 99, 1, 1};
  for (int index = 0; index < 8; ++index) {
    EXPECT_EQ(CFileOpenDlgEx::KindFromFilterIndex(index, true), withPdf[index]) << index;
    EXPECT_EQ(CFileOpenDlgEx::KindFromFilterIndex(index, false), withoutPdf[index]) << index;
  }
}

// All steps act on one dialog, so each starts from the state the previous one left and their order
// can't be changed. The save box is usable only while the preview is on and the file isn't a PDF.
TEST(ImageOpenDialog, ThePreviewFollowsTheBoxesAndTheSelection) {
  CFileOpenDlgEx dialog(kOpenFilter, 99);
  EXPECT_TRUE(dialog.showPreviewEnabled);
  EXPECT_FALSE(dialog.savePreviewEnabled);
  struct Step {
    const char* what;
    Preview (*act)(CFileOpenDlgEx&);
    Preview result;
    bool showEnabled, saveEnabled;
  };
  // Follow the save setting: it is on when the PDF is chosen, and though its box is then disabled
  // it isn't lost, so the next image gives kMakeCached. An empty name changes nothing. Choosing a
  // PDF clears the picture only if the preview is on; with it off there is nothing to clear, hence
  // kKeep in the last step.
  const Step steps[] = {
      {"an image chosen, preview off", [](auto& d) { return d.OnFileNameChange("/s/a.png"); }, Preview::kKeep, true,
       false},
      {"preview on", [](auto& d) { return d.setShowPreview(true, "/s/a.png"); }, Preview::kMake, true, true},
      {"saving on", [](auto& d) { return d.setSavePreview(true, "/s/a.png"); }, Preview::kMakeCached, true, true},
      {"a PDF chosen", [](auto& d) { return d.OnFileNameChange("/s/b.PDF"); }, Preview::kClear, false, false},
      {"saving on over a PDF", [](auto& d) { return d.setSavePreview(true, "/s/b.PDF"); }, Preview::kKeep, false,
       false},
      {"an image again", [](auto& d) { return d.OnFileNameChange("/s/c.tif"); }, Preview::kMakeCached, true, true},
      {"saving off", [](auto& d) { return d.setSavePreview(false, "/s/c.tif"); }, Preview::kKeep, true, true},
      {"an image, saving off", [](auto& d) { return d.OnFileNameChange("/s/d.bmp"); }, Preview::kMake, true, true},
      {"nothing chosen", [](auto& d) { return d.OnFileNameChange(""); }, Preview::kKeep, true, true},
      {"preview off", [](auto& d) { return d.setShowPreview(false, "/s/d.bmp"); }, Preview::kClear, true, false},
      {"a PDF, preview off", [](auto& d) { return d.OnFileNameChange("/s/e.pdf"); }, Preview::kKeep, false, false},
  };
  // The result and both box states are checked after every step, since a wrong state would
  // otherwise surface only several steps later.
  for (const Step& step : steps) {
    EXPECT_EQ(step.act(dialog), step.result) << step.what;
    EXPECT_EQ(dialog.showPreviewEnabled, step.showEnabled) << step.what;
    EXPECT_EQ(dialog.savePreviewEnabled, step.saveEnabled) << step.what;
  }
}

class ImageOpenNames : public ::testing::Test {
 protected:
  // One letter is enough content, because the name check looks at whether files exist and not at
  // what they hold.
  ImageOpenNames() {
    for (const char* name : {"scan.png", "SCAN2.TIFF", "pic.gif.bmp"}) test::writeFile(home_.root() / name, "x");
  }
  std::string at(const std::string& name) const { return (home_.root() / name).string(); }
  // Messages are recorded in CP932. A text that can't be decoded becomes "?", which fails the
  // comparison instead of throwing.
  std::string message(std::size_t i) const { return cp932ToUtf8(ui_.messages().at(i).text).value_or("?"); }

  test::TestHome home_;
  ui::HeadlessEngineUi ui_;
  ui::ScopedEngineUi scope_{ui_};
};

TEST_F(ImageOpenNames, OneFileGetsTheTypesExtensionAndMustExist) {
  struct Row {
    const char* typed;
    int kind;           // the chosen type
    const char* opens;  // empty: stays open with 1298 naming `tested`
    const char* tested;
  };
  // With PNG chosen, "scan" becomes scan.png. The extension is appended, not swapped: "pic.gif"
  // under all images becomes pic.gif.bmp. A name already carrying an image extension is kept even
  // when it differs from the chosen type, so scan.png opens under JPEG.
  const Row rows[] = {
      {"scan", kImageKindPng, "scan.png", ""},
      {"scan.png", kImageKindJpeg, "scan.png", ""},
      {"SCAN2.TIFF", kImageKindBmp, "SCAN2.TIFF", ""},
      {"pic.gif", kImageKindAllImages, "pic.gif.bmp", ""},
      {"scan", kImageKindJpeg, "", "scan.jpg"},
      {"scan", kImageKindPdf, "", "scan.pdf"},
      {"gone.png", kImageKindPng, "", "gone.png"},
  };
  for (const Row& r : rows) {
    ui_.clear();
    CFileOpenDlgEx dialog(kOpenFilter, r.kind);
    // True means the dialog stays open. In that case `chosen` must be empty and one message shown,
    // so a caller never sees a rejected name as a choice.
    const bool keepOpen = dialog.OnFileNameOK(nullptr, {at(r.typed)});
    EXPECT_EQ(dialog.severalFiles, 0);
    if (*r.opens != '\0') {
      EXPECT_FALSE(keepOpen) << r.typed;
      EXPECT_EQ(dialog.chosen, std::vector<std::string>{at(r.opens)}) << r.typed;
      EXPECT_TRUE(ui_.messages().empty()) << r.typed;
    } else {
      EXPECT_TRUE(keepOpen) << r.typed;
      EXPECT_TRUE(dialog.chosen.empty());
      ASSERT_EQ(ui_.messages().size(), 1u) << r.typed;
      EXPECT_EQ(message(0), "ファイルが見つかりません。ファイルが存在するか確認してください。\n\nファイル名 : " + at(r.tested));
    }
  }
  // Without PDF in the list, index 5 is "all images": ".bmp".
  CFileOpenDlgEx noPdf(kNoPdfFilter, kImageKindAllImages);
  // If index 5 were still read as PDF, the name tried would be pic.gif.pdf, which doesn't exist,
  // and the dialog would stay open.
  EXPECT_FALSE(noPdf.OnFileNameOK(nullptr, {at("pic.gif")}));
  EXPECT_EQ(noPdf.chosen, std::vector<std::string>{at("pic.gif.bmp")});
}

// Several names are taken as they are, so the caller must be ready for files that don't exist. The
// limits on length and form are the only reason to refuse them.
TEST_F(ImageOpenNames, SeveralFilesCloseAtOnceAndOverlongChoicesAreRefused) {
  CFileOpenDlgEx dialog(kOpenFilter, kImageKindPng);
  const std::vector<std::string> several = {at("a"), at("missing.xyz")};
  EXPECT_FALSE(dialog.OnFileNameOK(nullptr, several));
  EXPECT_EQ(dialog.severalFiles, 1);
  EXPECT_EQ(dialog.chosen, several) << "no extension, no existence test";
  EXPECT_TRUE(ui_.messages().empty());

  // The 170 names are 201 to 203 bytes long, 34,400 bytes together before any separators. Each is
  // acceptable alone; it's the total that is refused.
  const std::string longName(200, 'n');
  std::vector<std::string> tooMany;
  for (int i = 0; i < 170; ++i) tooMany.push_back(at(longName + std::to_string(i)));
  // Each part of the path is at most 255 bytes, but the folder comes to 1 + 255 + 1 + 10 = 267,
  // over the 259 that fit.
  const std::string deepFolder = "/" + std::string(255, 'd') + "/" + std::string(10, 'e');
  // A name without a folder, a relative path and an empty selection get the same refusal as the
  // overlong ones.
  const std::vector<std::vector<std::string>> refused = {
      {"scan.png"}, {"relative/scan.png"}, {deepFolder + "/scan.png"}, tooMany, {}};
  for (const auto& files : refused) {
    ui_.clear();
    EXPECT_TRUE(dialog.OnFileNameOK(nullptr, files)) << files.size();
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(message(0), "ファイル名が長すぎるか、または複数選択されたファイル数が多すぎます。");
  }
  // A folder of exactly 259 bytes and its slash still fit.
  ui_.clear();
  // The slash and 258 letters make exactly 259 bytes. No such folder can exist on Linux, where one
  // name is limited to 255 bytes, so the dialog still stays open, and only the message shows which
  // check stopped it.
  EXPECT_TRUE(dialog.OnFileNameOK(nullptr, {"/" + std::string(258, 'f') + "/x.png"}));
  ASSERT_EQ(ui_.messages().size(), 1u);
  // Searching backwards from position 0 tests for a prefix; the rest of the message holds the long
  // path.
  EXPECT_EQ(message(0).rfind("ファイルが見つかりません。", 0), 0u) << "checked for existence, not refused";
}

// Filter indexes count from 1 and list positions from 0, so both forms of one entry must give the
// same kind. The order isn't numeric: kind 13 sits at index 6 and kind 11 comes last, at 14.
TEST(ImageSaveDialog, TypeIndexesAndKinds) {
  const int kinds[] = {1, 2, 3, 4, 5, 13, 6, 7, 8, 9, 14, 10, 12, 11};
  for (int index = 1; index <= S::kTypeCount; ++index) {
    const int kind = kinds[index - 1];
    EXPECT_EQ(S::KindFromFilterIndex(index), kind) << index;
    EXPECT_EQ(S::KindFromListPosition(index - 1), kind) << index;
    EXPECT_EQ(S::FilterIndexFromKind(kind), index) << kind;
  }
  // Here unknown values fall back to the first type in both directions, unlike the open dialog,
  // where an unknown kind gives index 0.
  for (int index : {0, 15, -1}) EXPECT_EQ(S::KindFromFilterIndex(index), 1) << index;
  for (int kind : {0, 99, 15}) EXPECT_EQ(S::FilterIndexFromKind(kind), 1) << kind;
  EXPECT_EQ(S(kImageKindPng).filterIndex, 13);
}

// Only the last extension is replaced: scan.v2.tif becomes scan.v2.png. A name without one, or
// ending in a bare dot, is left alone, and the dot in "dir.d/page" belongs to the folder. The
// position counts from 0, so 12 is PNG, at filter index 13.
TEST(ImageSaveDialog, TheNameTakesTheTypesExtension) {
  struct Row {
    const char* name;
    int position;
    const char* result;
  };
  for (const Row& r : {Row{"page.bmp", 5, "page.tif"}, {"page.bmp", 11, "page.pdf"}, {"scan.v2.tif", 12, "scan.v2.png"},
                       {"p.TIF", 13, "p.jpg"}, {"p.jpg", 0, "p.bmp"}, {"page", 11, "page"}, {"page.", 11, "page."},
                       {"dir.d/page", 11, "dir.d/page"}, {"dir.d/page.png", 10, "dir.d/page.tif"}}) {
    // A new dialog for each row keeps the type picked by the previous row from affecting this one.
    S dialog(kImageKindBmp);
    EXPECT_EQ(dialog.OnTypeChange(r.position, r.name), r.result) << r.name << " " << r.position;
    EXPECT_EQ(dialog.GetImageKind(), S::KindFromListPosition(r.position));
  }
}

TEST(ImageSaveDialog, RangeButtonsByTypeAndCurrentImage) {
  // Multi-page kinds take all images: both buttons off, the range kept.
  S multi(kImageKindMultiTiffLzw);
  // The current image must be set before OnInitDialog, which uses it to choose the starting range
  // and the button states.
  multi.currentImage = 3;
  multi.OnInitDialog();
  EXPECT_FALSE(multi.allEnabled);
  EXPECT_FALSE(multi.currentEnabled);
  // The range stays on the current image although both buttons are off, so the earlier choice is
  // still there after switching to a single-page type.
  EXPECT_EQ(multi.saveRange, S::kRangeCurrent);
  (void)multi.OnTypeChange(0, "");
  EXPECT_TRUE(multi.allEnabled);
  EXPECT_TRUE(multi.currentEnabled);

  // No image on show: all images, and the current image stays off after a
  // multi-page type and back.
  S none(kImageKindBmp);
  none.OnInitDialog();
  EXPECT_EQ(none.saveRange, S::kRangeAll);
  EXPECT_TRUE(none.allEnabled);
  EXPECT_FALSE(none.currentEnabled);
  (void)none.OnTypeChange(6, "");
  EXPECT_FALSE(none.allEnabled);
  (void)none.OnTypeChange(1, "");
  EXPECT_TRUE(none.allEnabled);
  // Leaving a multi-page type must not simply enable both buttons; whether an image is on show has
  // to be tested again.
  EXPECT_FALSE(none.currentEnabled);
}

}  // namespace
}  // namespace quvel::app
