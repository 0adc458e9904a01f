#pragma once
// A face for tests: IPA Gothic, installed by scripts/install-deps.sh.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/dictbuild/font_catalog.h"
#include "tools/dictbuild/font_face.h"

namespace quvel::dictbuild::testing {

inline std::unique_ptr<FontFace> openTestFace(const std::string& key = "ipa-gothic") {
  const std::string keys[] = {key};
  const FontDiscovery d = discoverFonts(keys, true);
  if (d.found.empty()) return nullptr;
  std::string error;
  return FontFace::open(d.found.front(), &error);
}

}  // namespace quvel::dictbuild::testing

// Skips the test when the font packages are not installed.
#define REQUIRE_FACE(var, key)                                              \
  auto var = ::quvel::dictbuild::testing::openTestFace(key);               \
  if (!var) GTEST_SKIP() << key << " is not installed (scripts/install-deps.sh)"
