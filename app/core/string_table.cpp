// The program's string table (string_table.h).

#include "app/core/string_table.h"

#include <algorithm>
#include <array>

#include "app/core/mail_handoff.h"
#include "app/core/sjis_text.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

// Keeps the program's messages in one constant array and hands them out by id. Lookups go through
// findString, a binary search that relies on the ascending order checked at compile time.
// stringUtf8 returns the stored text itself, while loadString returns a CP932 copy, and its second
// form shortens that copy to fit a buffer size. stringCount and stringIdAt give access by position
// instead, for walking through the whole table.
struct StringEntry {
  StringId id;
  std::string_view text;  // UTF-8
};

// Kept in ascending id order, one entry a line (checked at compile time).
constexpr StringEntry kStrings[] = {
    {kIdsAppShortTitle, "Quorvel PRO"},
    {kIdsWorkInProgress, "作業中です。"},
    {kIdsMakerWebAddress, "https://www.varnholt.example/quorvel/"},
    {kIdsFileNotFound, "ファイルが見つかりません。ファイルが存在するか確認してください。\n\nファイル名 : %1!s!"},
    {kIdsNameTooLongOrTooMany, "ファイル名が長すぎるか、または複数選択されたファイル数が多すぎます。"},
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
    {kIdsComponentNotices,
     "このプログラムは次のソフトウェアを使用しています。\r\n"
     "\r\n"
     "Qt 6 (Qt Core, Qt Gui, Qt Widgets)\r\n"
     "  Copyright (C) The Qt Company Ltd. and other contributors.\r\n"
     "  GNU Lesser General Public License version 3 (LGPLv3).\r\n"
     "\r\n"
     "LibTIFF\r\n"
     "  Copyright (c) 1988-1997 Sam Leffler, Copyright (c) 1991-1997 Silicon Graphics, Inc.\r\n"
     "  LibTIFF license (permissive, BSD style).\r\n"
     "\r\n"
     "Tesseract OCR\r\n"
     "  Copyright (C) Google Inc. and the Tesseract contributors.\r\n"
     "  Apache License, Version 2.0.\r\n"
     "\r\n"
     "libjpeg-turbo\r\n"
     "  Copyright (C) the libjpeg-turbo project and the Independent JPEG Group.\r\n"
     "  IJG License and Modified (3-clause) BSD License.\r\n"
     "\r\n"
     "libpng\r\n"
     "  Copyright (c) the PNG Reference Library Authors.\r\n"
     "  PNG Reference Library License version 2.\r\n"
     "\r\n"
     "zlib, libdeflate\r\n"
     "  Copyright (C) Jean-loup Gailly and Mark Adler; Copyright 2016 Eric Biggers.\r\n"
     "  zlib License; MIT License.\r\n"
     "\r\n"
     "qpdf\r\n"
     "  Copyright (c) Jay Berkenbilt and the qpdf contributors.\r\n"
     "  Apache License, Version 2.0.\r\n"
     "\r\n"
     "FreeType, HarfBuzz, Fontconfig\r\n"
     "  FreeType License (FTL); Old MIT License; MIT License.\r\n"},
    {kIdsImageSaveTitle, "画像ファイルの保存"},
    {kIdsImageSaveFilter,
     "BMP|*.bmp|TIFF(非圧縮)|*.tif|TIFF(Huffman圧縮)|*.tif|TIFF(CCITT G3FAX)|*.tif|TIFF(CCITT G4FAX)|*.tif|"
     "TIFF(LZW圧縮)|*.tif|TIFF(ﾏﾙﾁﾍﾟｰｼﾞ非圧縮)|*.tif|TIFF(ﾏﾙﾁﾍﾟｰｼﾞHuffman圧縮)|*.tif|"
     "TIFF(ﾏﾙﾁﾍﾟｰｼﾞCCITT G3FAX)|*.tif|TIFF(ﾏﾙﾁﾍﾟｰｼﾞCCITT G4FAX)|*.tif|TIFF(ﾏﾙﾁﾍﾟｰｼﾞLZW圧縮)|*.tif|PDF|*.pdf|"
     "PNG|*.png|JPEG|*.jpg||"},
    {kIdsImageOpenFilter,
     "BMP(*.bmp)|*.bmp|TIFF(*.tif)|*.tif;*.tiff|JPEG(*.jpg)|*.jpg;*.jpe;*.jpeg|PNG(*.png)|*.png|PDF(*.pdf)|*.pdf|"
     "すべての対応画像(*.bmp; *.tif; *.jpg; *.png; *.pdf)|*.bmp;*.tif;*.tiff;*.jpg;*.jpe;*.jpeg;*.png;*.pdf||"},
    {kIdsDictionaryFull, "学習文字登録数がいっぱいです。ファイルを変更してください。"},
    {kIdsImageRegistering, "画像の登録処理中..."},
    {kIdsImageReading, "画像の読み込み中..."},
    {kIdsOutOfMemory, "メモリが不足しています。"},
    {kIdsCannotCreateFile, "ファイルが作成できません。 %1!s!"},
    {kIdsCannotWriteFile, "ファイルが書き込めません。"},
    {kIdsOcrPageDuplicate,
     "%1!s! と同名のデータが既に登録されています。\n読み込みOCRデータ %2!d! ページ目は登録できません。"},
    {kIdsImageAlreadyRegistered, "%1!s! と同名の画像が既に登録されているため画像を開くことができません。"},
    {kIdsCannotOpenFile, "ファイルが開けません。"},
    {kIdsResultAlreadyRegistered, "%1!s! と同名の認識結果が存在しているため画像を開くことができません。"},
    {kIdsSomePagesRecognised,
     "選択された画像の中には既に認識済みの画像があります。\n再度認識し、認識結果を上書き／追加しますか？"},
    {kIdsLayoutPendingPages,
     "すべての画像が認識済みまたは認識保留状態です。\n未レイアウト画像のレイアウト処理を行いますか？"},
    {kIdsPatternDictionaryTitle, "文字パターン辞書の変更"},
    {kIdsPatternDictionaryFilter, "文字パターン辞書 (*.upt)|*.upt|"},
    {kIdsDeleteReferencedImage,
     "この画像を参照しているテキストがあります。\n"
     "削除すると候補文字表示、シンクロ表示、RTF,HTMLファイル保存等ができなくなります。\n削除しますか？"},
    {kIdsDeleteUnrecognisedImage, "画像は未認識です。削除しますか？"},
    {kIdsWrongCharacterCode, "文字コードが正しくありません。"},
    {kIdsImageOpenTitle, "画像ファイルを開く"},
    {kIdsPageListFull, "画像がいっぱいになりました。これ以上処理できません。"},
    {kIdsAllPagesDone, "すべての画像が%1!s!済みまたは認識保留状態です。\n再%1!s!を行いますか？"},
    {kIdsNoUsablePageSelected, "現在選択されている画像は認識保留状態か、または有効な画像ではありません。"},
    {kIdsAppTitle, "Quorvel PRO"},
    {kIdsMailSendFailed, "メールの送信に失敗しました。"},
};

// Compares each id with the one before it. Equal ids fail as well, so 5, 7, 7 is refused just like
// 5, 7, 6, and no id can have two texts.
constexpr bool idsAscending() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i) {
    if (kStrings[i - 1].id >= kStrings[i].id) return false;
  }
  return true;
}
// A misplaced entry stops the build here; otherwise the binary search could miss entries that are
// in the table.
static_assert(idsAscending(), "string table ids must be unique and ascending");

// Returns a pointer into the constant array, or null for an id the table does not have.
const StringEntry* findString(StringId id) {
  const auto* end = std::end(kStrings);
  const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                    [](const StringEntry& e, StringId key) { return e.id < key; });
  // lower_bound gives the first entry whose id is not below the key, which may be a larger one:
  // among 3, 5 and 9, a search for 6 stops at 9. The end is tested first because it must not be
  // dereferenced.
  return (it != end && it->id == id) ? it : nullptr;
}

}  // namespace

// The view refers to a string literal, so it stays valid for the whole run and needs no copy. An
// unknown id gives an empty view; use loadString where a missing entry must be told apart from an
// empty text.
std::string_view stringUtf8(StringId id) {
  const StringEntry* entry = findString(id);
  return entry != nullptr ? entry->text : std::string_view();
}

// Returns a new string on each call. Placeholders such as %1!s! come back as they are stored, for
// the caller to fill in. An unknown id gives nullopt, so callers need a fallback such as value_or.
std::optional<std::string> loadString(StringId id) {
  const StringEntry* entry = findString(id);
  if (entry == nullptr) return std::nullopt;
  return utf8ToCp932(entry->text, Unconvertible::Replace);
}

// bufferSize is counted in bytes and includes one for a closing NUL, so the text may use one byte
// less. With 8, "Quorvel PRO" is cut to the seven bytes "Quorvel". An unknown id still gives
// nullopt, whatever the size.
std::optional<std::string> loadString(StringId id, std::size_t bufferSize) {
  std::optional<std::string> text = loadString(id);
  // Size 0 is handled apart because 0 - 1 would wrap to the largest size_t and lift the limit.
  // Only the length of the cut is used, and the string is then shortened in place.
  if (text) text->resize(bufferSize == 0 ? 0 : cutCp932(*text, bufferSize - 1).size());
  return text;
}

std::size_t stringCount() { return std::size(kStrings); }

// Indexes run from 0 to stringCount() - 1 and give the ids in ascending order. An index past the
// end gives 0 instead of reading outside the array.
StringId stringIdAt(std::size_t index) { return index < std::size(kStrings) ? kStrings[index].id : 0; }

}  // namespace quvel::app
