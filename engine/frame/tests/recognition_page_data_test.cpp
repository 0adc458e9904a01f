// A page read end to end with the generated dictionary set: Japanese
// paragraphs and a picture, laid out by GetLayout from the caller's areas
// and read by GetRecg.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

// The character accuracy of the page reached at the first measurement;
// raise it as recognition improves, never lower it.
constexpr double kAccuracyFloor = 0.95;

class RecognitionPage : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* data = std::getenv("QUVEL_DATA_DIR");
    ASSERT_NE(data, nullptr) << "QUVEL_DATA_DIR is not set";
    ASSERT_TRUE(fs::exists(fs::path(data) / "dict.version")) << "no generated dictionary set in " << data;
    user_ = fs::temp_directory_path() / ("recognition-page-" + std::to_string(::getpid()));
    fs::create_directories(user_);
    ASSERT_EQ(SetFolderPath(kFolderUserData, user_.c_str()), 0);
    ShowMessage(0);
    ASSERT_EQ(initLayoutParam(nullptr, nullptr, 0, nullptr, 0, 0, 2), 1);
  }
  void TearDown() override {
    PostLayout();
    std::error_code ignored;
    fs::remove_all(user_, ignored);
  }

  fs::path user_;
};

TEST_F(RecognitionPage, GetRecgReadsALaidOutPage) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  ASSERT_GE(page.truthLines.size(), 6u);
  ASSERT_EQ(rp::layOutPage(page), 1);

  rp::Reading reading;
  ASSERT_EQ(reading.read(), 0);
  EXPECT_EQ(reading.param.englishEngine, 2);
  EXPECT_EQ(GetRecgOutputTruncated(), 0);
  const auto lines = reading.lines();
  ASSERT_FALSE(lines.empty());

  // At least one line of running text comes back exactly.
  bool exact = false;
  for (const auto& truth : page.truthLines) {
    for (const auto& line : lines) exact = exact || line == truth;
  }
  EXPECT_TRUE(exact);

  const double accuracy = rp::characterAccuracy(rp::joined(page.truthLines), rp::joined(lines));
  RecordProperty("character_accuracy", std::to_string(accuracy));
  std::printf("character accuracy %.4f over %zu characters\n", accuracy, rp::joined(page.truthLines).size());
  EXPECT_GE(accuracy, kAccuracyFloor);

  // Nothing is read from the picture.
  for (int i = 1; i <= reading.param.rectCount; ++i) {
    const CellRect& r = reading.rects[static_cast<std::size_t>(i)];
    const bool inside = r.x1 >= page.picture.x1 && r.x2 <= page.picture.x2 && r.y1 >= page.picture.y1 &&
                        r.y2 <= page.picture.y2;
    EXPECT_FALSE(inside) << "rectangle " << i;
  }
}

}  // namespace
