#pragma once
// The fonts of the tests (installed by scripts/install-deps.sh) and a small
// render of a few classes in them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"
#include "tools/dictbuild/charset.h"
#include "tools/dictbuild/render_step.h"

namespace quvel::dictbuild::testing {

inline std::unique_ptr<FontFace> openTestFace(const std::string& key = "ipa-gothic") {
  const std::string keys[] = {key};
  const FontDiscovery d = discoverFonts(keys, true);
  if (d.found.empty()) return nullptr;
  std::string error;
  return FontFace::open(d.found.front(), &error);
}

// A small clean run of `codes` in `fonts`, without the held-out face, pairs
// or contact sheet.
inline RenderOptions smallRender(const std::filesystem::path& out, const std::string& codes,
                                 std::vector<std::string> fonts, int variants) {
  RenderOptions o;
  o.outputDir = out;
  EXPECT_TRUE(parseCodeList(codes, o.codeRanges));
  o.fontKeys = std::move(fonts);
  o.withHeldOut = false;
  o.threads = 2;
  o.variants = variants;
  o.pairSamples = 0;
  o.contactSheet = false;
  return o;
}

}  // namespace quvel::dictbuild::testing

// Skips the test when the font packages are not installed.
#define REQUIRE_FACE(var, key)                                              \
  auto var = ::quvel::dictbuild::testing::openTestFace(key);               \
  if (!var) GTEST_SKIP() << key << " is not installed (scripts/install-deps.sh)"
