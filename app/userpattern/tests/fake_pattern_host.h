#pragma once
// A recogniser and a program around UserPatterns for the tests: the
// recogniser keeps its patterns in memory and exports them as lines of
// text; the host records its messages and answers its questions as told.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/core/tests/file_bytes.h"
#include "app/userpattern/user_patterns.h"

namespace quvel::app::test {

class FakeRecogniser : public PatternRecogniser {
 public:
  struct Pattern {
    std::string code;
    bool enabled = true;
  };
  std::map<std::int32_t, Pattern> patterns;
  std::int32_t nextId = 0;
  int registerResult = 1;
  int changeResult = 1;  // what changeDictionary answers when the file reads
  int changes = 0;
  std::vector<std::array<std::int32_t, 4>> boxes;

  int registerPattern(std::int32_t& id, const std::string& code, const std::uint8_t* pixels, int width, int height,
                      const std::array<std::int32_t, 4>& rect) override;
  int removePattern(std::int32_t id) override;
  int enablePattern(std::int32_t id, bool enabled) override;
  int changeDictionary(const std::vector<std::int32_t>& systemPatterns, const std::string& exchange) override;
  int exportDictionary(const std::string& exchange) override;
};

class FakeHost : public UserPatternHost {
 public:
  explicit FakeHost(std::filesystem::path root);

  bool isAutomated = false;
  bool answer = true;          // the conversion question
  std::vector<std::string> folders;  // the folder browser's answers, then cancel
  int cancelAfter = -1;        // the progress window's Cancel after so many steps
  DialogViews* views = nullptr;  // when set, the program's progress dialog instead
  std::vector<std::string> messages;  // UTF-8
  int statusUpdates = 0;
  std::vector<std::uint8_t> page;  // the layout image, rows padded to 32 bits
  int pageWidth = 64;
  int pageHeight = 64;
  std::filesystem::path work, userData;

  bool automated() const override { return isAutomated; }
  std::vector<std::int32_t> systemPatterns() const override { return {}; }
  void updateStatusDictionary() override { ++statusUpdates; }
  void message(const std::string& text, std::uint16_t boxType, const std::string& title) override;
  bool confirmConversion(const std::string& text) override;
  std::optional<std::string> browseForFolder(const std::string& start, const std::string& prompt) override;
  std::unique_ptr<ConversionProgress> beginProgress(const std::string& caption, int total) override;
  PageBitmap layoutImage() override { return {page.data(), pageWidth, pageHeight}; }
  std::string workFolder() override { return work.string(); }
  std::string userDataFolder() override { return userData.string(); }
};

// A private folder removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A 64 x 64 image with a filled square from (x, y) of side `side`.
PatternImage squareImage(int x, int y, int side);

}  // namespace quvel::app::test
