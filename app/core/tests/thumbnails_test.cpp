// Thumbnails of image files and their cache in the user's cache folder.

#include "app/core/thumbnails.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/core/dib_blocks.h"
#include "app/core/picture_holder.h"
#include "app/core/tests/test_home.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// Writes real image files into a temporary home and calls MakeThumbnailDib to see what it returns,
// draws and caches. The recording preview tells which way a call went: a reduced image that is
// decoded draws a placeholder, while one served from the cache does not. The fixture sends the
// cache folder into the TestHome, so each test starts with an empty cache, and dib_ holds the
// latest thumbnail.
class RecordingPreview : public ThumbnailPreview {
 public:
  void drawPlaceholder(const Rect& rect) override { placeholders.push_back(rect); }
  void setBusy(bool busy) override { busyChanges.push_back(busy); }
  std::vector<Rect> placeholders;
  std::vector<bool> busyChanges;
};

class ThumbnailsTest : public ::testing::Test {
 protected:
  ThumbnailsTest() { home_.setVariable("XDG_CACHE_HOME", cacheHome().string()); }
  fs::path cacheHome() const { return home_.root() / "cache-home"; }
  fs::path images() const { return home_.root() / "images"; }

  // A 1-bit `width` x `height` page with a black frame, as TIFF.
  std::string writeImage(const char* name, int width, int height) {
    fs::create_directories(images());
    PictureHolder page;
    page.p.width = width;
    page.p.height = height;
    page.p.bitsPerPixel = 1;
    page.p.xResolution = page.p.yResolution = 300;
    EXPECT_EQ(CreateNewImageToCPictInfo(&page.p), kImgOk);
    // Sets the bits of the first stored row, leftmost pixel in the highest bit: x = 10 goes to
    // byte 1 with mask 0x80 >> 2 = 0x20.
    for (int x = 0; x < width; ++x) page.p.pixels[x / 8] |= 0x80 >> (x % 8);
    const std::string path = (images() / name).string();
    page.p.filePath = path.c_str();
    page.p.saveFileType = kPictFileTiff;
    page.p.tiffCompression = kTiffCompressionG4;
    EXPECT_EQ(SaveImageFileProc(&page.p), kImgOk);
    // The holder borrowed the string's buffer, so the pointer is cleared before the string leaves
    // the function.
    page.p.filePath = nullptr;
    return path;
  }

  bool make(const std::string& path, bool saveCache, int* size = nullptr) {
    ThumbnailRecord record;
    record.preview = &preview_;
    record.rect = Rect{10, 10, 110, 60};  // 100 x 50
    record.imagePath = path;
    record.saveCache = saveCache;
    record.size = size;
    const bool made = MakeThumbnailDib(record);
    // dib_ takes over the new handle and releases the previous one. This also runs after a
    // refusal, which is how a test can see that no thumbnail came back.
    dib_.reset(record.dib);
    return made;
  }

  // Declared first and so destroyed last: the temporary folders outlive the thumbnail and the
  // preview.
  test::TestHome home_;
  RecordingPreview preview_;
  UniqueGHandle dib_;
};

TEST_F(ThumbnailsTest, CacheLivesInTheCacheFolderNamedByPath) {
  const std::string cache = thumbnailCachePath("/data/scans/page.tif");
  EXPECT_EQ(fs::path(cache).parent_path(), cacheHome() / "Varnholt" / "Quorvel PRO" / "thumbnails");
  // In both cases the first letter of the extension turns into w: .tif gives .wif and .bmp gives
  // .wmp.
  EXPECT_EQ(fs::path(cache).extension(), ".wif");
  EXPECT_EQ(fs::path(thumbnailCachePath("/data/scans/page.bmp")).extension(), ".wmp");
  EXPECT_NE(thumbnailCachePath("/data/a/page.tif"), thumbnailCachePath("/data/b/page.tif"));
  // Without an extension there is no cache name. A dot in a folder name does not count, and
  // neither does one at the very end.
  for (const char* none : {"/data/scans/scan", "/data/scans.d/scan", "/data/scans/scan."}) {
    EXPECT_EQ(thumbnailCachePath(none), "") << none;
  }
}

TEST_F(ThumbnailsTest, FitsThePreviewAndFillsTheCache) {
  const std::string image = writeImage("page.tif", 400, 300);
  int size[2] = {0, 0};
  ASSERT_TRUE(make(image, true, size));
  {
    // The block ends the lock before a later make() replaces dib_.
    GLockGuard lock(dib_.get());
    // The height decides: 50 / 300 is 1/6, smaller than 100 / 400, so the width is 400 / 6 = 66.7,
    // rounded to 67, and the height 50.
    EXPECT_EQ(GetDibWidth(lock.data()), 67);  // scale min(50 / 300, 100 / 400)
    // A DIB stored top-down has a negative height, so only the amount is compared.
    EXPECT_EQ(std::abs(GetDibHeight(lock.data())), 50);
  }
  // 12 matches the bytes in a row of 67 one-bit pixels, padded to a multiple of 32 bits: 96 / 8.
  EXPECT_EQ(size[0], 12);
  EXPECT_EQ(size[1], 50);
  EXPECT_EQ(preview_.placeholders, (std::vector<Rect>{{10, 10, 110, 60}}));
  EXPECT_EQ(preview_.busyChanges, (std::vector<bool>{true, false}));
  const std::string cache = thumbnailCachePath(image);
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_EQ(fs::directory_iterator(images())->path().filename(), "page.tif");  // nothing beside the image

  // The cache serves the next call: no placeholder.
  preview_.placeholders.clear();
  ASSERT_TRUE(make(image, true));
  EXPECT_TRUE(preview_.placeholders.empty());
}

TEST_F(ThumbnailsTest, AnImageNewerThanItsCacheIsDecodedAgain) {
  const std::string image = writeImage("page.tif", 400, 300);
  ASSERT_TRUE(make(image, true));
  const std::string cache = thumbnailCachePath(image);
  // Moves the cache an hour back, so that the rewritten image is surely newer without the test
  // having to sleep.
  const auto cachedAt = fs::last_write_time(cache) - std::chrono::hours(1);
  fs::last_write_time(cache, cachedAt);

  writeImage("page.tif", 200, 400);  // rewritten after its cache
  preview_.placeholders.clear();
  ASSERT_TRUE(make(image, false));
  EXPECT_EQ(preview_.placeholders.size(), 1u);
  {
    GLockGuard lock(dib_.get());
    // The new page is 200 x 400, so the scale is 50 / 400 = 1/8 and the width 25. The old cache
    // would have given 67.
    EXPECT_EQ(GetDibWidth(lock.data()), 25);
  }
  // The stale cache stays as it was: saveCache governs writing, not whether the image is decoded
  // again.
  EXPECT_EQ(fs::last_write_time(cache), cachedAt);  // not asked to save

  ASSERT_TRUE(make(image, true));
  EXPECT_GT(fs::last_write_time(cache), cachedAt);  // rewritten
  preview_.placeholders.clear();
  ASSERT_TRUE(make(image, true));
  EXPECT_TRUE(preview_.placeholders.empty());
}

TEST_F(ThumbnailsTest, RefusalsDrawNothing) {
  // This file exists and is refused for its name, while the next one has a good name and no file.
  const std::string noExtension = writeImage("scan", 40, 30);
  EXPECT_FALSE(make(noExtension, true));
  EXPECT_FALSE(make((images() / "missing.tif").string(), true));
  EXPECT_TRUE(preview_.placeholders.empty());
  EXPECT_EQ(dib_, nullptr);
  // A refusal must come before the cache folder is made.
  EXPECT_FALSE(fs::exists(cacheHome()));
}

TEST_F(ThumbnailsTest, SmallImagesAreKeptWhole) {
  const std::string image = writeImage("small.tif", 40, 30);
  ASSERT_TRUE(make(image, true));
  GLockGuard lock(dib_.get());
  // 40 x 30 already fits into 100 x 50, and images are not enlarged.
  EXPECT_EQ(GetDibWidth(lock.data()), 40);
  EXPECT_FALSE(fs::exists(thumbnailCachePath(image)));  // nothing reduced, nothing cached
}

}  // namespace
}  // namespace quvel::app
