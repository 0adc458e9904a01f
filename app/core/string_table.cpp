// The program's string table (string_table.h).

#include "app/core/string_table.h"

#include <algorithm>
#include <array>

#include "app/core/mail_handoff.h"
#include "app/core/sjis_text.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

struct StringEntry {
  StringId id;
  std::string_view text;  // UTF-8
};

// Kept in ascending id order, one entry a line (checked at compile time).
constexpr StringEntry kStrings[] = {
    {kIdsAppShortTitle, "Quorvel PRO"},
    {kIdsWorkInProgress, "作業中です。"},
    {kIdsFileNotFound, "ファイルが見つかりません。ファイルが存在するか確認してください。\n\nファイル名 : %1!s!"},
    {kIdsFileNameTooLong, "ファイル名が長すぎるため登録できません。\n%1!s!"},
    {kIdsRecoveryQuestion,
     "プログラムの異常終了などが原因で、前回作業時のデータが残されています。\n可能な限り復元を試みますか？"},
    {kIdsRecoveryFailed, "前回作業時のデータを復元できませんでした。\n%1!s!"},
    {kIdsDiskSpaceLow,
     "作業に必要なハードディスクスペースが不足しているため、処理を続行できません。\n"
     "不要なファイルを削除し、ディスクスペースを確保してください。"},
    {kIdsNoPageToSave, "保存可能なページがありません。保存出来ませんでした。"},
    {kIdsDocuWorksMissing,
     "Fuji Xerox DocuWorks6.0以降がインストールされていないため、読み込むことが出来ません。"},
    {kIdsDocuWorksReadFailed,
     "DocuWorks文書ファイル : %1!s!\nの読み込みに失敗しました。\n"
     "イメージ文書ページが無いか、または読み込めない形式です。"},
    {kIdsImageOpenFilter,
     "BMP(*.bmp)|*.bmp|TIFF(*.tif)|*.tif;*.tiff|JPEG(*.jpg)|*.jpg;*.jpe;*.jpeg|PNG(*.png)|*.png|PDF(*.pdf)|*.pdf|"
     "すべての対応画像(*.bmp; *.tif; *.jpg; *.png; *.pdf)|*.bmp;*.tif;*.tiff;*.jpg;*.jpe;*.jpeg;*.png;*.pdf||"},
    {kIdsOutOfMemory, "メモリが不足しています。"},
    {kIdsCannotCreateFile, "ファイルが作成できません。 %1!s!"},
    {kIdsCannotWriteFile, "ファイルが書き込めません。"},
    {kIdsOcrPageDuplicate,
     "%1!s! と同名のデータが既に登録されています。\n読み込みOCRデータ %2!d! ページ目は登録できません。"},
    {kIdsImageAlreadyRegistered, "%1!s! と同名の画像が既に登録されているため画像を開くことができません。"},
    {kIdsCannotOpenFile, "ファイルが開けません。"},
    {kIdsResultAlreadyRegistered, "%1!s! と同名の認識結果が存在しているため画像を開くことができません。"},
    {kIdsPatternDictionaryTitle, "文字パターン辞書の変更"},
    {kIdsPatternDictionaryFilter, "文字パターン辞書 (*.upt)|*.upt|"},
    {kIdsImageOpenTitle, "画像ファイルを開く"},
    {kIdsPageListFull, "画像がいっぱいになりました。これ以上処理できません。"},
    {kIdsAppTitle, "Quorvel PRO"},
    {kIdsMailSendFailed, "メールの送信に失敗しました。"},
};

constexpr bool idsAscending() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i) {
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  }
  return true;
}
static_assert(idsAscending(), "string table ids must be unique and ascending");

const StringEntry* findString(StringId id) {
  const auto* end = std::end(kStrings);
  const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                    [](const StringEntry& e, StringId key) { return e.id < key; });
  return (it != end && it->id == id) ? it : nullptr;
}

}  // namespace

std::string_view stringUtf8(StringId id) {
  const StringEntry* entry = findString(id);
  return entry != nullptr ? entry->text : std::string_view();
}

std::optional<std::string> loadString(StringId id) {
  const StringEntry* entry = findString(id);
  if (entry == nullptr) return std::nullopt;
  return utf8ToCp932(entry->text, Unconvertible::Replace);
}

std::optional<std::string> loadString(StringId id, std::size_t bufferSize) {
  std::optional<std::string> text = loadString(id);
  if (text) text->resize(bufferSize == 0 ? 0 : cutCp932(*text, bufferSize - 1).size());
  return text;
}

std::size_t stringCount() { return std::size(kStrings); }

StringId stringIdAt(std::size_t index) { return index < std::size(kStrings) ? kStrings[index].id : 0; }

}  // namespace quvel::app
