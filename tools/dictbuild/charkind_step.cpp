/*
 * Tests each code a kind table covers against seven kinds and writes one flag table per kind, then
 * a title file listing them. The kind list pairs an index and a title with a predicate, and the
 * writer runs that predicate over the table's codes. All predicates go through one gate, so a code
 * outside JIS X 0208 is in no table.
 */
#include "tools/dictbuild/charkind_step.h"

#include <array>
#include <system_error>

#include "engine/core/charkind_files.h"
#include "platform/brennick/char_kind.h"
#include "platform/brennick/code_tables.h"

namespace quvel::dictbuild {

namespace {

// JIS X 0208 level-2 kanji begin at row 48 (0x989F).
constexpr std::uint16_t kFirstLevel2Kanji = 0x989F;

bool hasKind(std::uint16_t code, std::uint8_t kind) {
  return brennick::isJisX0208Code(code) && (brennick::codeKindBits(code) & kind) != 0;
}

bool hiragana(std::uint16_t c) { return hasKind(c, kKindHiragana); }
bool katakana(std::uint16_t c) { return hasKind(c, kKindKatakana); }
// Both kanji levels carry the same kind bit and are split by code alone: 0x9872 is level 1, 0x989F
// is already level 2.
bool level1Kanji(std::uint16_t c) { return hasKind(c, kKindKanji) && c < kFirstLevel2Kanji; }
bool level2Kanji(std::uint16_t c) { return hasKind(c, kKindKanji) && c >= kFirstLevel2Kanji; }
bool digit(std::uint16_t c) { return hasKind(c, kKindDigit); }
bool latin(std::uint16_t c) { return hasKind(c, kKindLetter); }
bool symbol(std::uint16_t c) { return hasKind(c, kKindSymbol); }

}  // namespace

const std::vector<SystemCharKind>& systemCharKinds() {
  static const std::vector<SystemCharKind> kinds = {
      {1, "ひらがな", hiragana}, {2, "カタカナ", katakana}, {3, "第一水準漢字", level1Kanji},
      {4, "第二水準漢字", level2Kanji}, {5, "数字", digit}, {6, "英字", latin}, {7, "記号", symbol},
  };
  return kinds;
}

bool writeSystemCharKinds(const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string titlePath = (folder / kSystemTitleFileName).string();
  dorvane::TitleFile titles;
  for (const SystemCharKind& kind : systemCharKinds()) {
    std::array<std::uint8_t, dorvane::kKindTableFlags> flags{};
    // Entry k stands for code kKindTableFirstCode + k; entry 0 is not tested and stays 0.
    for (std::size_t k = 1; k < flags.size(); ++k) {
      flags[k] = kind.member(static_cast<std::uint16_t>(kKindTableFirstCode + k)) ? 1 : 0;
    }
    const std::string tablePath = dorvane::kindTableFilePath(titlePath, kind.index, true);
    if (dorvane::writeKindTableFile(tablePath, flags) != dorvane::kCharKindOk) {
      error = tablePath + ": cannot be written";
      return false;
    }
    titles.records.push_back(dorvane::TitleRecord{kind.index, dorvane::kindText(kind.utf8Title)});
    titles.lastIndex = kind.index;
  }
  // The title file goes last, so a table that cannot be written ends the step before any title
  // file naming it is stored.
  if (dorvane::writeTitleFile(titlePath, titles) != dorvane::kCharKindOk) {
    error = titlePath + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace quvel::dictbuild
