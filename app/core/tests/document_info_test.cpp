// Document information (clipping, the EPUB cover rule) and file name parts.

#include "app/core/document_info.h"

#include <gtest/gtest.h>

#include <string>

namespace quvel::app {
namespace {

std::string repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST(DocumentInfo, TextsKeepAtMost255WholeCharacters) {
  // The limit counts characters, not bytes: "あ" is three bytes in UTF-8, so 255 of them keep 765
  // bytes. In the mixed text below, a limit of 3 keeps "ab漢", which is five bytes.
  EXPECT_EQ(clipChars(repeat("あ", 300), 255), repeat("あ", 255));
  EXPECT_EQ(clipChars(repeat("a", 255), 255), repeat("a", 255));
  EXPECT_EQ(clipChars("ab漢字", 3), "ab漢");
  CFileInfoDlg info;
  info.creator = "Quorvel";
  // The creator is not among the texts accepted, so it must keep the value set before.
  info.accept(repeat("題", 256), "副題", "著者", repeat("k", 400));
  EXPECT_EQ(info.title, repeat("題", 255));
  EXPECT_EQ(info.subtitle, "副題");
  // The keywords are ASCII, so here the size in bytes is also the number of characters.
  EXPECT_EQ(info.keywords.size(), 255u);
  EXPECT_EQ(info.creator, "Quorvel");
}

TEST(DocumentInfo, CoverPageOnlyForEpub) {
  struct Case {
    int kind;
    bool ticked;
    int cover;
  };
  for (const Case c : {Case{106, true, 1}, Case{106, false, 0}, Case{105, true, 0}, Case{0, true, 0}}) {
    CEpubInfoDlg epub;
    epub.outputKind = c.kind;
    // Starts as set, so a kind other than 106 has to clear it even when the box is ticked.
    epub.coverPage = 1;
    epub.accept("表題", "著者", c.ticked);
    EXPECT_EQ(epub.coverShown(), c.kind == 106);
    EXPECT_EQ(epub.coverPage, c.cover) << c.kind;
    EXPECT_EQ(epub.title, "表題");
  }
}

TEST(DocumentInfo, FileInfoSplitsThePath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* title;
    const char* ext;
  };
  // The folder ends with the last slash and the extension starts at the last dot of the name. A
  // dot in a folder ("app.v2") does not count, nor does one that begins the name (".profile").
  const Case cases[] = {
      {"/usr/bin/メール.sh", "/usr/bin/", "メール", ".sh"},
      {"/opt/app.v2/run", "/opt/app.v2/", "run", ""},
      {"archive.tar.gz", "", "archive.tar", ".gz"},
      {"/home/u/.profile", "/home/u/", ".profile", ""},
      {"/tmp/", "/tmp/", "", ""},
  };
  for (const Case& c : cases) {
    const CFileInfo info(c.path);
    EXPECT_EQ(info.drive(), "");
    EXPECT_EQ(info.folder(), c.folder) << c.path;
    EXPECT_EQ(info.fileTitle(), c.title) << c.path;
    EXPECT_EQ(info.extension(), c.ext) << c.path;
    // Title and extension joined again give the whole name, as the extension keeps its dot.
    EXPECT_EQ(info.GetFileName(), std::string(c.title) + c.ext);
  }
}

}  // namespace
}  // namespace quvel::app
