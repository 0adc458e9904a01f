// Image files the image layer does not read, opened through the imaging
// control: old formats made by the test open as pages showing their
// picture, the copy the control writes lies in a private folder that is
// gone afterwards, and what the control refuses stays unreadable.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/dib_pictures.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "platform/base/cp932.h"
#include "platform/imagectl/tests/legacy_image_files.h"

namespace quvel::app {
namespace {

using imagectl::test::Bytes;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class OldImageFiles : public test::ImageDocTest {
 protected:
  void SetUp() override {
    ImageDocTest::SetUp();
    // The control's copies go to a temporary folder the test can look into.
    temp_ = root_ / "tmp";
    std::filesystem::create_directories(temp_);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) oldTemp_ = old;
    ::setenv("TMPDIR", temp_.c_str(), 1);
  }
  void TearDown() override {
    if (oldTemp_.empty()) ::unsetenv("TMPDIR");
    else ::setenv("TMPDIR", oldTemp_.c_str(), 1);
    ImageDocTest::TearDown();
  }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = input(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  int open(const std::string& path) {
    bool ask = true;
    return doc_.OpenImageFile(path, ask, false, false, false, kPageSourceImageFile, nullptr);
  }
  bool tempEmpty() const { return std::filesystem::is_empty(temp_); }

  std::filesystem::path temp_;
  std::string oldTemp_;
};

TEST_F(OldImageFiles, GifRle8BmpAndPcxOpenAsPagesShowingTheirPicture) {
  const struct {
    const char* name;
    Bytes bytes;
    int resolution;  // PCX stores 200 dpi, the others none: the default setting
  } cases[] = {
      {"scan.gif", imagectl::test::legacyGif(kWidth, kHeight), 400},
      {"scan.bmp", imagectl::test::legacyBmpRle8(kWidth, kHeight), 400},
      {"scan.pcx", imagectl::test::legacyPcx(kWidth, kHeight), 200},
      {"scan.tga", imagectl::test::legacyTga(kWidth, kHeight), 400},
  };
  host_.settings.defaultResolution = 400;
  for (const auto& c : cases) {
    host_.pages.DeleteAllPages();
    ASSERT_EQ(open(write(c.name, c.bytes)), kOpenImageLoaded) << c.name;
    ASSERT_EQ(host_.pages.size(), 1u) << c.name;
    EXPECT_EQ(host_.pages.records()[0].width, kWidth) << c.name;
    EXPECT_EQ(host_.pages.records()[0].height, kHeight) << c.name;
    EXPECT_EQ(doc_.resolution(), c.resolution) << c.name;
    PictureHolder page;
    ASSERT_TRUE(ConvertDibHandleToPict(doc_.image(), &page.p)) << c.name;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      const std::uint8_t* row = page.p.pixels + std::size_t(y) * std::size_t(page.p.bytesPerRow);
      for (int x = 0; x < kWidth; ++x) {
        bool black = false;
        if (page.p.bitsPerPixel == 1) black = (row[x / 8] & (0x80 >> (x % 8))) != 0;
        else if (page.p.colorTable != nullptr) black = page.p.colorTable[row[x]].g < 128;  // palette index
        else black = row[x] < 128;
        wrong += black != imagectl::test::legacyPixelBlack(x, y, kWidth, kHeight);
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
    EXPECT_TRUE(tempEmpty()) << c.name << ": the copy's folder is gone";
  }
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(OldImageFiles, WhatTheControlRefusesStaysUnreadable) {
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"/>";
  const std::string list = "@" + input("scan.gif");
  const std::string postscript = "%!PS-Adobe-3.0\n0 0 moveto showpage\n";
  Bytes huge = imagectl::test::legacyGif(kWidth, kHeight);
  for (std::size_t at : {6u, 24u}) imagectl::test::putLe16(huge, at, 60000);
  for (std::size_t at : {8u, 26u}) imagectl::test::putLe16(huge, at, 60000);
  write("scan.gif", imagectl::test::legacyGif(kWidth, kHeight));
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"drawing.gif", Bytes(svg.begin(), svg.end())},
      {"list.pcx", Bytes(list.begin(), list.end())},
      {"print.tga", Bytes(postscript.begin(), postscript.end())},
      {"huge.gif", huge},
  };
  for (const auto& c : cases) {
    ui_.clear();
    const std::string path = write(c.name, c.bytes);
    EXPECT_EQ(open(path), kOpenImageFailed) << c.name;
    ASSERT_FALSE(ui_.messages().empty()) << c.name;
    EXPECT_EQ(cp932ToUtf8(ui_.messages().back().text).value_or(""), path + " は読めません。");
  }
  EXPECT_EQ(host_.pages.size(), 0u);
  EXPECT_TRUE(tempEmpty());
}

}  // namespace
}  // namespace quvel::app
