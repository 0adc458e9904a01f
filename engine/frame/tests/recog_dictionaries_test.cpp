// The recognition dictionary set: the user's transfer table, the kept
// result of the Japanese set, and a second open.

#include "engine/frame/recog_dictionaries.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/frame/dorvane.h"
#include "engine/frame/frame_services.h"
#include "engine/linerecog/chinese_binding.h"
#include "engine/linerecog/fixtures/lang_reject_fixture.h"
#include "engine/linerecog/lang_reject_dictionary.h"
#include "engine/linerecog/lang_reject_format.h"
#include "engine/linerecog/multi_lang_engine.h"

namespace {

namespace fs = std::filesystem;

class RecogDictionaries : public ::testing::Test {
 protected:
  RecogDictionaries() {
    root_ = fs::temp_directory_path() / ("recog-dictionaries-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "dic");
    fs::create_directories(root_ / "user");
    std::ofstream(root_ / "dic" / "transTbl.lin") << "table";
  }
  ~RecogDictionaries() override {
    closeAllRecogDic();
    fs::remove_all(root_);
  }

  std::string dic() const { return (root_ / "dic").string(); }
  std::string user() const { return (root_ / "user").string(); }

  fs::path root_;
};

// Without the set's files the open still goes on to the region model,
// whose failure is the result; the Japanese set's failure is kept with the
// recogniser's message for the reading that needs it.
TEST_F(RecogDictionaries, AMissingSetIsKeptNotFailed) {
  const short result = openAllRecogDic(dic().c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 2);
  EXPECT_LT(result, 0);
  const char* message = nullptr;
  EXPECT_NE(japaneseSetOpenResult(&message), 1);
  ASSERT_NE(message, nullptr);
  EXPECT_STRNE(message, "");
  closeAllRecogDic();
  EXPECT_EQ(japaneseSetOpenResult(&message), 0);
  EXPECT_STREQ(message, "");
}

// The open neither loads the Chinese readers' library nor the
// multi-language engine, nor does the Japanese mode 0: they load at their
// first use.
TEST_F(RecogDictionaries, TheReadersOfOtherLanguagesAreNotLoadedByTheOpen) {
  (void)openAllRecogDic(dic().c_str(), user().c_str(), nullptr, 0, nullptr, 0, nullptr, 2);
  EXPECT_EQ(SetGBKLang(0), 1);
  EXPECT_EQ(GetGBKLang(), 0);
  EXPECT_FALSE(chineseReadersLookedFor());
  EXPECT_EQ(multiLangEngineLoaded(), 0);
  EXPECT_EQ(dlopen("libquvel_chinese.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(dlopen("libdunmarl.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The set loads the reject dictionary from the dictionary folder and frees
// it on closing; a dictionary that does not load does not fail the open.
TEST_F(RecogDictionaries, TheRejectDictionaryOpensAndClosesWithTheSet) {
  registerFrameServices();
  const short withoutIt = openAllRecogDic(dic().c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 2);
  EXPECT_FALSE(dorvane::loadedLangRejectDic().loaded());
  closeAllRecogDic();
  std::string error;
  ASSERT_TRUE(dorvane::writeLangRejectDic((root_ / "dic" / "LangRjct.dic").string(),
                                          dorvane::testing::smallLangRejectContent(), error))
      << error;
  EXPECT_EQ(openAllRecogDic(dic().c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 2), withoutIt);
  EXPECT_TRUE(dorvane::loadedLangRejectDic().loaded());
  closeAllRecogDic();
  EXPECT_FALSE(dorvane::loadedLangRejectDic().loaded());
  unregisterFrameServices();
}

TEST_F(RecogDictionaries, TheUsersTransferTableIsCopiedOnceAndNeverOverwritten) {
  openAllRecogDic(dic().c_str(), "", nullptr, 0, nullptr, 0, nullptr, 2);
  EXPECT_FALSE(fs::exists(root_ / "user" / "transTbl.lin"));  // no user folder: nothing copied

  openAllRecogDic(dic().c_str(), user().c_str(), nullptr, 0, nullptr, 0, nullptr, 2);  // a second open
  ASSERT_TRUE(fs::exists(root_ / "user" / "transTbl.lin"));
  std::ofstream(root_ / "user" / "transTbl.lin") << "mine";
  openAllRecogDic(dic().c_str(), user().c_str(), nullptr, 0, nullptr, 0, nullptr, 2);
  std::ifstream in(root_ / "user" / "transTbl.lin");
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "mine");
}

TEST_F(RecogDictionaries, PathsAreNotLimitedInLength) {
  const fs::path deep = root_ / std::string(200, 'd') / std::string(200, 'e');
  fs::create_directories(deep);
  std::ofstream(deep / "transTbl.lin") << "table";
  const fs::path deepUser = root_ / std::string(250, 'u') / std::string(100, 'v');
  fs::create_directories(deepUser);
  openAllRecogDic(deep.c_str(), deepUser.c_str(), nullptr, 0, nullptr, 0, nullptr, 2);
  EXPECT_TRUE(fs::exists(deepUser / "transTbl.lin"));
}

}  // namespace
