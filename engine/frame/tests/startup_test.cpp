// Start-up and end of the engine against a double of the recognisers they
// call: the dictionary set, the multi-language engine and the OmniPage engine.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame/tests/frame_test_util.h"
#include "engine/frame/dorvane.h"
#include "engine/frame/lifecycle.h"
#include "engine/frame/recognition_startup.h"

namespace {

// Runs the engine's start-up and shutdown calls against a double that takes its answers from the
// shared record `services` and notes there what it was asked. A test sets the answers, makes the
// call, then compares the record and the page state with what it expects. The fixture clears the
// record before each test and sets the data folder variable to a fixed path, so no real dictionary
// is opened.
struct OpenCall {
  std::string folder;
  std::vector<int> systemApps;
  std::vector<int> englishLearn;
  // Without a value when a null folder came in, which keeps that case apart from an empty path.
  std::optional<std::string> omniPageFolder;
  int engineOption;
};

// Lives outside the double because the interface's methods are const. The first four fields are
// answers; the rest record calls.
struct Services {
  short openResult = 1;
  short omniPageValid = 0;
  // 5 and 9 differ from the 0 and 1 seen elsewhere, so a test that gets them back knows the answer
  // was passed through.
  int closeResult = 5;
  int startResult = 9;
  std::vector<OpenCall> opens;
  int closes = 0;
  int binds = 0;
  std::vector<std::string> omniPageInits;
  int omniPageQuits = 0;
  std::vector<std::string> startModes;
  void* startWindow = nullptr;
  void* startArgument1 = nullptr;
} services;

// A null pointer gives an empty vector whatever the count. Otherwise the values are copied, so the
// record does not depend on the caller's array.
std::vector<int> numbers(const int* values, int count) {
  return values == nullptr ? std::vector<int>() : std::vector<int>(values, values + count);
}

// What the engine asked of the recognisers, answered from `services`.
class RecognisersDouble final : public RecognitionStartup {
 public:
  short openDictionaries(const char* libraryFolder, const int* systemAppNumbers, int systemAppCount,
                         const int* englishLearnNumbers, int englishLearnCount, const char* omniPageFolder,
                         int engineOption) const override {
    // The library folder becomes a std::string directly and must not be null; only the OmniPage
    // folder is checked for null.
    services.opens.push_back(OpenCall{libraryFolder, numbers(systemAppNumbers, systemAppCount),
                                      numbers(englishLearnNumbers, englishLearnCount),
                                      omniPageFolder ? std::optional<std::string>(omniPageFolder) : std::nullopt,
                                      engineOption});
    return services.openResult;
  }
  int closeDictionaries() const override {
    ++services.closes;
    return services.closeResult;
  }
  int bindMultiLangEngine() const override {
    ++services.binds;
    return 0;
  }
  int startMultiLangEngine(void* window, const char* mode, void* argument1, void*) const override {
    services.startModes.push_back(mode);
    services.startWindow = window;
    services.startArgument1 = argument1;
    return services.startResult;
  }
  short startOmniPage(const char* folder) const override {
    services.omniPageInits.push_back(folder);
    // initLayoutParam is expected to return 1 although it gets -1 from here, so its result does
    // not depend on this answer.
    return -1;
  }
  void quitOmniPage() const override { ++services.omniPageQuits; }
  short omniPageStarted() const override { return services.omniPageValid; }
};

constexpr const char* kDataDir = "/opt/quvel/share/quvel";

class Startup : public dorvane::test::FrameTest {
 protected:
  Startup() {
    services = Services{};
    // Copied before setenv runs, because changing the environment may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv("QUVEL_DATA_DIR")) savedDataDir_ = old;
    setenv("QUVEL_DATA_DIR", kDataDir, 1);
  }
  ~Startup() override {
    setenv("QUVEL_DATA_DIR", savedDataDir_.c_str(), 1);
  }
  RecognisersDouble recognisers_;

 private:
  std::string savedDataDir_;
};

TEST_F(Startup, InitLayoutParamOpensFromTheDataFolderThenResets) {
  const int apps[] = {3, 17};
  const int english[] = {2};
  for (int omniPageFlag : {1, 0, 2}) {
    SCOPED_TRACE(omniPageFlag);
    // Cleared in each round, so the counts below belong to this flag alone.
    services = Services{};
    pageState().templ.mode = 2;
    EXPECT_EQ(dorvane::initLayoutParam(recognisers_, "/home/u/titles", apps, 2, english, 1, omniPageFlag, 6), 1);

    ASSERT_EQ(services.opens.size(), 1u);
    const OpenCall& open = services.opens[0];
    EXPECT_EQ(open.folder, kDataDir);
    EXPECT_EQ(open.systemApps, std::vector<int>({3, 17}));
    EXPECT_EQ(open.englishLearn, std::vector<int>({2}));
    // Only flag 1 sends the OmniPage engine to the data folder too.
    EXPECT_EQ(open.omniPageFolder, omniPageFlag == 1 ? std::optional<std::string>(kDataDir) : std::nullopt);
    EXPECT_EQ(open.engineOption, 6);

    EXPECT_STREQ(pageState().charKindTitleFile, "/home/u/titles");
    EXPECT_EQ(services.binds, 0);  // the multi-language engine is bound at its first use
    // The start folder is the same for all three flags; the flag changes only what
    // openDictionaries is given.
    EXPECT_EQ(services.omniPageInits, std::vector<std::string>({kDataDir}));
    EXPECT_EQ(pageState().templ.mode, kDefaultTemplateMode);
  }
}

// A null title path is accepted too and leaves the stored path empty.
TEST_F(Startup, AStartedOmniPageEngineIsNotStartedAgain) {
  services.omniPageValid = 1;
  EXPECT_EQ(dorvane::initLayoutParam(recognisers_, nullptr, nullptr, 0, nullptr, 0, 0, 0), 1);
  EXPECT_TRUE(services.omniPageInits.empty());
  EXPECT_STREQ(pageState().charKindTitleFile, "");
}

// Any open result but 1 counts as a failure, the positive 2 included.
TEST_F(Startup, InitLayoutParamStopsWhenTheDictionariesFailOrATitlePathDoesNotFit) {
  PageState& state = pageState();
  state.templ.mode = 2;
  for (short failure : {short(-121), short(-111), short(0), short(2)}) {
    services.openResult = failure;
    EXPECT_EQ(dorvane::initLayoutParam(recognisers_, "/home/u/titles", nullptr, 0, nullptr, 0, 1, 0), 0);
  }
  services.openResult = 1;
  // 260 characters take 261 bytes with the terminator.
  const std::string tooLong(260, 't');
  // The four failed rounds have already opened once each, so the count is compared with this value
  // and not with zero.
  const std::size_t opensBefore = services.opens.size();
  EXPECT_EQ(dorvane::initLayoutParam(recognisers_, tooLong.c_str(), nullptr, 0, nullptr, 0, 1, 0), 0);
  EXPECT_EQ(services.opens.size(), opensBefore);  // refused before opening

  EXPECT_EQ(state.templ.mode, 2);  // never reset
  // The failed rounds passed a path that fits, yet none of it may remain.
  EXPECT_STREQ(state.charKindTitleFile, "");
  EXPECT_EQ(services.binds, 0);
  EXPECT_TRUE(services.omniPageInits.empty());
}

TEST_F(Startup, InitLayoutOpensFromTheGivenFolderWithoutAnOmniPageFolder) {
  EXPECT_EQ(dorvane::InitLayout(recognisers_, "/dictionaries", "/home/u/data", 1, 4), 1);
  ASSERT_EQ(services.opens.size(), 1u);
  EXPECT_EQ(services.opens[0].folder, "/dictionaries");
  EXPECT_TRUE(services.opens[0].systemApps.empty());
  EXPECT_EQ(services.opens[0].omniPageFolder, std::nullopt);
  EXPECT_EQ(services.opens[0].engineOption, 4);
  EXPECT_STREQ(pageState().userDataFolder, "/home/u/data");

  // The second call fails after a good one: it returns 0 and leaves the template mode as it was
  // set.
  services.openResult = -123;
  pageState().templ.mode = 2;
  EXPECT_EQ(dorvane::InitLayout(recognisers_, "/dictionaries", "/home/u/data", 1, 4), 0);
  EXPECT_EQ(pageState().templ.mode, 2);
}

// PostLayout hands back the close result, 5, while CloseAlloc returns 1 for the same result.
TEST_F(Startup, TheEndClosesTheDictionaries) {
  EXPECT_EQ(dorvane::PostLayout(recognisers_), 5);
  EXPECT_EQ(services.omniPageQuits, 1);
  EXPECT_EQ(services.closes, 1);

  EXPECT_EQ(dorvane::CloseAlloc(recognisers_), 1);
  EXPECT_EQ(services.omniPageQuits, 1);  // CloseAlloc leaves the OmniPage engine running
  EXPECT_EQ(services.closes, 2);
}

// The result 9 is the engine's own start answer, and the window comes from the page state, not
// from an argument.
TEST_F(Startup, PreLayoutStartsTheMultiLanguageEngineForTheCallersWindow) {
  int window = 0;
  int argument = 0;
  pageState().callerWnd = &window;
  EXPECT_EQ(dorvane::PreLayout(recognisers_, &argument, nullptr), 9);
  EXPECT_EQ(services.binds, 1);  // bound before it starts
  EXPECT_EQ(services.startModes, std::vector<std::string>({"Layout"}));
  EXPECT_EQ(services.startWindow, &window);
  EXPECT_EQ(services.startArgument1, &argument);
}

}  // namespace
