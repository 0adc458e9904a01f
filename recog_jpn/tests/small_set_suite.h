#pragma once
// A test suite whose tests read with the small fixture set: the set is
// written into a folder of its own and opened once for the suite, and
// closed after its last test.

#include <gtest/gtest.h>

#include "classify/fixtures/fixture_dictionary.h"
#include "recog_jpn/dictionary_set_writer.h"
#include "recog_jpn/fixtures/fixture_set.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun::test {

template <class Base = ::testing::Test>
class WithSmallSet : public Base {
 protected:
  static void SetUpTestSuite() {
    folder_ = new wendrill::testing::TempFolder();
    const DictionarySetPaths paths(folder_->prefix());
    testing::writeFixtureSet(paths, testing::smallFixtureSet());
    ASSERT_EQ(openDictionarySet(paths), kRcgOk);
  }
  static void TearDownTestSuite() {
    (void)closeRecogDic();
    delete folder_;
    folder_ = nullptr;
  }

 private:
  inline static wendrill::testing::TempFolder* folder_ = nullptr;
};

}  // namespace quvel::kestrun::test
