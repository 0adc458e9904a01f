#pragma once
// The document information of PDF and EPUB output, without a window (the
// Qt dialogs are in ui/document_info_dialogs.h), and CFileInfo, a program
// file's name parts.
//  - CFileInfoDlg "保存ファイル情報の入力": title, subtitle, author and
//    keywords edited; creator and converter shown only.
//  - CEpubInfoDlg "文書情報の入力": title and author; the cover-page choice
//    exists for EPUB output (kind 106) only.
// Every text holds at most 255 characters. The caller sets the members and
// reads them back after OK only.

#include <cstddef>
#include <string>
#include <string_view>

namespace quvel::app {

// `utf8` cut to at most `maxChars` characters (whole characters).
std::string clipChars(std::string_view utf8, std::size_t maxChars);

class CFileInfoDlg {
 public:
  static constexpr int kTemplateId = 397;
  static constexpr std::string_view kTitle = "保存ファイル情報の入力";
  static constexpr std::size_t kMaxChars = 255;
  enum : int {
    kIdKeywords = 1502,
    kIdTitle = 1503,
    kIdSubtitle = 1504,
    kIdAuthor = 1505,
    kIdCreator = 1506,
    kIdConverter = 1507,
  };

  std::string author, creator, keywords, converter, subtitle, title;

  // OK with the four edited texts: each is stored clipped to 255 characters.
  void accept(std::string_view newTitle, std::string_view newSubtitle, std::string_view newAuthor,
              std::string_view newKeywords);
};

class CEpubInfoDlg {
 public:
  static constexpr int kTemplateId = 660;
  static constexpr std::string_view kTitle = "文書情報の入力";
  static constexpr std::size_t kMaxChars = 255;
  static constexpr int kEpubKind = 106;
  enum : int { kIdTitle = 1503, kIdAuthor = 1505, kIdCover = 1959 };

  int outputKind = 0;
  std::string author, title;
  int coverPage = 0;

  // Whether the cover-page box is shown (EPUB output only).
  bool coverShown() const { return outputKind == kEpubKind; }
  // OK: the texts clipped; the cover page 1 only when the box is shown and
  // ticked.
  void accept(std::string_view newTitle, std::string_view newAuthor, bool coverTicked);
};

// A file path split into its parts: no drive on this system, the folder
// with its final separator, the file title and the extension with its dot.
class CFileInfo {
 public:
  explicit CFileInfo(std::string path);
  virtual ~CFileInfo() = default;

  // File title plus extension.
  std::string GetFileName() const;
  const std::string& path() const { return path_; }
  const std::string& drive() const { return drive_; }
  const std::string& folder() const { return folder_; }
  const std::string& fileTitle() const { return title_; }
  const std::string& extension() const { return extension_; }

 private:
  std::string path_, drive_, folder_, title_, extension_;
};

}  // namespace quvel::app
