// The string table of the layout engine.

#include "engine/frame/engine_strings.h"

#include "platform/base/cp932.h"

namespace {

// Turns string ids and UTF-8 source texts into the CP932 bytes that the engine's dialogs take.
// engineString searches the table from the front and hands the matching text to engineText, which
// does the conversion for both routes. The table stays in UTF-8, so each call converts anew and
// returns a string of its own.
struct StringEntry {
  int id;
  std::string_view text;  // UTF-8
};

constexpr StringEntry kStrings[] = {
    {kStringNoAreaToRegister, "登録する領域がありません"},
    {kStringNoFileName, "ファイル名が作成できません"},
    {kStringCannotOpenFile, "ファイルを開けません"},
    {kStringCannotReadFile, "ファイルが読めません"},
    {kStringCannotWriteFile, "ファイルに書けません"},
    {kStringNoMemory, "メモリーが足りません"},
    {kStringTemplateOpen, "テンプレートをオープンできません"},
    {kStringTemplateRead, "テンプレートが読めません"},
    {kStringTemplateMatch, "テンプレートの照合に失敗しました"},
    {kStringBadTemplateNumber, "無効なテンプレート番号です"},
    {kStringTemplateWrite, "テンプレートに書けません"},
    {kStringNoTemplateFileYet,
     "現在のﾃﾞｨﾚｸﾄﾘにはﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙがまだありません．\n登録するとﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙが新規に作成されます．"},
    {kStringTemplateTooLarge, "テンプレートの認識範囲が現在の画像より大きいため、使用できません"},
    {kStringNoValidTemplate, "このﾃﾞｨﾚｸﾄﾘには有効なﾃﾝﾌﾟﾚｰﾄがありません"},
    {kStringExportFolderExists, "テンプレートフォルダがすでに存在しています。\n別のフォルダを指定してください。"},
    {kStringTitleExists, "この名称は既に存在しています"},
    {kStringCannotWriteTable, "文字種テーブルをファイルに書き込めません"},
    {kStringTableNotFound, "文字種テーブルが見つかりません"},
    {kStringCannotDeleteTable, "文字種テーブルが削除できません"},
    {kStringSystemNoDelete, "この文字種はシステムで定義されたものです。削除できません"},
    {kStringSystemNoModify, "この文字種テーブルはシステムで定義されたものです。変更できません"},
};

}  // namespace

std::string engineText(std::string_view utf8) {
  // A conversion that yields no value becomes an empty string, so callers get no separate failure
  // signal.
  return quvel::utf8ToCp932(utf8, quvel::Unconvertible::Replace).value_or(std::string());
}

std::string engineString(int id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return engineText(entry.text);
  }
  return {};
}
