// The string table of the layout engine.

#include "engine/frame/engine_strings.h"

#include "platform/base/cp932.h"

namespace {

struct StringEntry {
  int id;
  std::string_view text;  // UTF-8
};

constexpr StringEntry kStrings[] = {
    {kStringNoMemory, "メモリーが足りません"},
    {kStringTemplateOpen, "テンプレートをオープンできません"},
    {kStringTemplateRead, "テンプレートが読めません"},
    {kStringTemplateMatch, "テンプレートの照合に失敗しました"},
    {kStringTitleExists, "この名称は既に存在しています"},
    {kStringCannotWriteTable, "文字種テーブルをファイルに書き込めません"},
    {kStringTableNotFound, "文字種テーブルが見つかりません"},
    {kStringCannotDeleteTable, "文字種テーブルが削除できません"},
    {kStringSystemNoDelete, "この文字種はシステムで定義されたものです。削除できません"},
    {kStringSystemNoModify, "この文字種テーブルはシステムで定義されたものです。変更できません"},
};

}  // namespace

std::string engineText(std::string_view utf8) {
  return quvel::utf8ToCp932(utf8, quvel::Unconvertible::Replace).value_or(std::string());
}

std::string engineString(int id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return engineText(entry.text);
  }
  return {};
}
