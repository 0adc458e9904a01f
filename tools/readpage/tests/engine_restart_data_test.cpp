// The engine stopped and started again inside one process reads a page as
// it did the first time (label "data").
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/frame/fixtures/recognition_page.h"
#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/readpage/page_image.h"
#include "tools/readpage/page_reader.h"

namespace quvel::readpage {
namespace {

// Draws one page in the gothic face and reads it twice in the same process, each time through a
// session of its own, so that state surviving the first session would show as a failed or
// different second reading.
std::unique_ptr<dictbuild::FontFace> gothicFace() {
  const std::string keys[] = {"ipa-gothic"};
  const dictbuild::FontDiscovery d = dictbuild::discoverFonts(keys, true);
  if (d.found.empty()) return nullptr;
  std::string error;
  return dictbuild::FontFace::open(d.found.front(), &error);
}

PageResult readOnce(const recognitionpage::Page& page) {
  // The session ends with this function, so the first one is gone before the second call
  // constructs its own.
  EngineSession session({});
  EXPECT_EQ(session.error(), "");
  GHandle dib = packedBitmapOf(page.image);
  PageResult result = session.readPage(dib);
  ghFree(dib);
  return result;
}

TEST(EngineRestart, ASecondSessionReadsThePageAsTheFirst) {
  const auto face = gothicFace();
  ASSERT_NE(face, nullptr);
  recognitionpage::Page page;
  recognitionpage::renderPage(*face, page);
  const PageResult first = readOnce(page);
  ASSERT_TRUE(first.ok) << first.error;
  const PageResult second = readOnce(page);
  ASSERT_TRUE(second.ok) << second.error;
  // Only sameness is checked: a character misread alike both times passes.
  EXPECT_EQ(second.text, first.text);
}

}  // namespace
}  // namespace quvel::readpage
