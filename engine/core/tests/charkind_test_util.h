#pragma once
// Helpers of the character-kind tests: title files written from records,
// the engine's numbered messages recorded, and a headless UI port.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/charkind_files.h"
#include "engine/core/charkind_titles.h"
#include "engine/core/charkind_host.h"
#include "platform/brennick/tests/test_support.h"
#include "platform/ui/headless_ui.h"

namespace charkindtest {

using quvel::brennick::test::TempDir;

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A title file of (index, title) records with the given last index.
inline std::string writeTitles(const TempDir& dir, const std::string& name,
                               const std::vector<dorvane::TitleRecord>& records, std::int16_t lastIndex) {
  dorvane::TitleFile file{lastIndex, records};
  return dir.write(name, dorvane::encodeTitleFile(file));
}

// A table file whose targets are exactly `codes`.
inline void writeTable(const std::string& path, std::initializer_list<std::uint16_t> codes) {
  std::array<std::uint8_t, dorvane::kKindTableFlags> flags{};
  for (std::uint16_t c : codes) flags[c - 0x8140] = 1;
  ASSERT_EQ(dorvane::writeKindTableFile(path, flags), dorvane::kCharKindOk);
}

// The numbered messages the engine showed.
inline std::vector<int>& shownMessages() {
  static std::vector<int> ids;
  return ids;
}

// The dialogs' host: records numbered messages; its user title file is
// `userTitles`.
class RecordingHost final : public CharKindHost {
 public:
  int showMessageId(void*, int id) const override {
    shownMessages().push_back(id);
    return 1;
  }
  std::string userTitleFile() const override { return userTitles; }
  std::string userTitles;
};

// Records numbered messages through host_, installs a headless port and
// forgets the system title file; puts everything back after.
class CharKindEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    shownMessages().clear();
    previousUi_ = quvel::ui::setEngineUi(&ui_);
    dorvane::registerSystemTitleFile(nullptr);
  }
  void TearDown() override {
    quvel::ui::setEngineUi(previousUi_);
    dorvane::registerSystemTitleFile(nullptr);
    dorvane::setEditorUserTitleFile({});
  }

  TempDir dir_;
  quvel::ui::HeadlessEngineUi ui_;
  RecordingHost host_;

 private:
  quvel::ui::EngineUi* previousUi_ = nullptr;
};

}  // namespace charkindtest
