#include <dlfcn.h>
#include <gtest/gtest.h>

// The recogniser binds the classifier by name; the dictionary builder calls
// the feature code.
TEST(WendrillExports, ResolveByName) {
  void* lib = dlopen(WENDRILL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"SetKwDicPathCE", "OpenKwDicCE", "CloseKwDicCE", "CharClassificationCE",
                           "_ZN5quvel8wendrill19extractCharFeaturesERKNS0_8CharGridERNS0_15CharFeatureWorkE"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // Internal functions stay hidden.
  EXPECT_EQ(dlsym(lib, "_ZN5quvel8wendrill12ceDictionaryEv"), nullptr);
  dlclose(lib);
}
