/*
 * Builds the user's text for a failed dictionary open in UTF-8 and keeps it as CP932 in one string
 * shared by the whole process. openRecogDic clears it first and calls setOpenMessage only while it
 * is still empty, so the more specific version and folder-length texts survive.
 */
#include "recog_jpn/open_message.h"

#include <filesystem>

#include "platform/base/cp932.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

namespace {

std::string& message() {
  static std::string text;
  return text;
}

// The UTF-8 text as the CP932 text of the system.
std::string cp932(const std::string& utf8) { return utf8ToCp932(utf8, Unconvertible::Replace).value_or(std::string()); }

// The last part of a path: a file name, or the folder's own name.
std::string lastPart(const std::string& path) {
  std::filesystem::path p(path);
  // A path ending in a slash has no file name, so "a/dic/" steps up to "a/dic" and yields "dic".
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

}  // namespace

void clearOpenMessage() { message().clear(); }

void setOpenMessage(std::int16_t status, const std::string& path) {
  const std::string part = lastPart(path);
  // With no name the brackets go too, so the sentence still reads whole.
  const std::string name = part.empty() ? std::string() : "「" + part + "」";
  std::string text;
  switch (status) {
    case kRcgCannotOpen:
      text = "認識辞書" + name + "が開けません。";
      if (part == kDictionaryVersionFileName) text += "辞書を作り直してください。";
      break;
    case kRcgBadFile:
    case kRcgFineCorrupt:
      text = "認識辞書" + name + "が壊れています。";
      break;
    case kRcgNoMemoryLoading:
    case kRcgNoMemoryReading:
      text = "認識辞書を読み込むメモリーが足りません。";
      break;
    default:
      text = "認識辞書" + name + "を開けませんでした（" + std::to_string(status) + "）。";
      break;
  }
  message() = cp932(text);
}

void setVersionMismatchMessage(std::uint32_t setVersion, std::uint32_t codeVersion) {
  message() = cp932("認識辞書は特徴抽出の版 " + std::to_string(setVersion) + " 用に作られています。この認識部は版 " +
                    std::to_string(codeVersion) + " です。辞書を作り直してください。");
}

void setFolderTooLongMessage(const std::string& folder, std::size_t limit) {
  message() = cp932("認識辞書のフォルダーのパスが長すぎます（" + std::to_string(folder.size()) + " バイト、" +
                    std::to_string(limit) + " バイトまで）。短いパスのフォルダーに置いてください。");
}

// The next set or clear changes this same string, so a pointer from c_str() must not be kept
// across it.
const std::string& openMessage() { return message(); }

}  // namespace quvel::kestrun
