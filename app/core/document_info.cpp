// Document information and file name parts (document_info.h).

#include "app/core/document_info.h"

#include <utility>

namespace quvel::app {

std::string clipChars(std::string_view utf8, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Continuation bytes belong to the character before them.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0u) == 0x80u) continue;
    // Position i starts a character here, so cutting before it never splits one. With a limit of
    // 2, "aあb" is cut at byte 4, where b starts, and keeps "aあ".
    if (chars++ == maxChars) return std::string(utf8.substr(0, i));
  }
  return std::string(utf8);
}

void CFileInfoDlg::accept(std::string_view newTitle, std::string_view newSubtitle, std::string_view newAuthor,
                          std::string_view newKeywords) {
  title = clipChars(newTitle, kMaxChars);
  subtitle = clipChars(newSubtitle, kMaxChars);
  author = clipChars(newAuthor, kMaxChars);
  keywords = clipChars(newKeywords, kMaxChars);
}

void CEpubInfoDlg::accept(std::string_view newTitle, std::string_view newAuthor, bool coverTicked) {
  title = clipChars(newTitle, kMaxChars);
  author = clipChars(newAuthor, kMaxChars);
  // The tick counts only while the box is shown, so any other output kind stores 0 whatever is
  // passed.
  coverPage = coverShown() && coverTicked ? 1 : 0;
}

// Splits at the last "/" and then at the last dot of the name: "/tmp/a.tar.gz" gives "/tmp/",
// "a.tar" and ".gz", while ".profile" is all title. The dot stays with the extension, so
// GetFileName only has to join the two parts.
CFileInfo::CFileInfo(std::string path) : path_(std::move(path)) {
  const std::size_t slash = path_.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  folder_ = path_.substr(0, nameStart);
  const std::string name = path_.substr(nameStart);
  // A leading dot names a hidden file, not an extension.
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) {
    title_ = name;
  } else {
    title_ = name.substr(0, dot);
    extension_ = name.substr(dot);
  }
}

std::string CFileInfo::GetFileName() const { return title_ + extension_; }

}  // namespace quvel::app
