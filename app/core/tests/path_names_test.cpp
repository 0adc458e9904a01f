// Names inside paths.

#include "app/core/path_names.h"

#include <gtest/gtest.h>

#include "app/core/file_kind.h"

#include "app/core/tests/test_home.h"

namespace quvel::app {
namespace {

// Both slashes and backslashes separate folders, and only the last dot of the file name starts the
// extension: "ページ.x.tif" has the title "ページ.x".
TEST(PathNames, PartsTitlesAndExtensions) {
  struct Case {
    std::string path;
    std::string folder, title, extension, name, noExtension;
  } const cases[] = {
      {"/a/b/page.tif", "/a/b/", "page", ".tif", "page.tif", "/a/b/page"},
      {"/a/b.d/page", "/a/b.d/", "page", "", "page", "/a/b.d/page"},
      {"C:\\scan\\ページ.x.tif", "C:\\scan\\", "ページ.x", ".tif", "ページ.x.tif", "C:\\scan\\ページ.x"},
      {"name.txt", "", "name", ".txt", "name.txt", "name"},
      {"/a/", "/a/", "", "", "", "/a/"},
  };
  for (const auto& c : cases) {
    // The drive part is empty even for "C:\scan\"; the letter is returned as part of the folder
    // instead.
    EXPECT_EQ(GetPathPart(c.path, kPathDrive), "") << c.path;
    EXPECT_EQ(GetPathPart(c.path, kPathDriveFolder), c.folder) << c.path;
    EXPECT_EQ(GetPathPart(c.path, kPathTitle), c.title) << c.path;
    EXPECT_EQ(GetPathPart(c.path, kPathExtension), c.extension) << c.path;
    EXPECT_EQ(GetPathPart(c.path, kPathTitleExtension), c.name) << c.path;
    EXPECT_EQ(GetPathPart(c.path, kPathDriveFolderTitle), c.noExtension) << c.path;
    // 7 is no known part and gives an empty string.
    EXPECT_EQ(GetPathPart(c.path, 7), "") << c.path;
    // The name's offset equals the folder's length; for "/a/" it is 3, the end of the path.
    EXPECT_EQ(FindFileNamePart(c.path), c.folder.size()) << c.path;
  }

  // The extension may come with or without its dot. The two functions differ on a name that begins
  // with its only dot: replacing treats ".profile" as an extension and leaves "/a/.bak", while the
  // title keeps ".profile" whole.
  struct Edit {
    std::string in;
    std::string extension;
    std::string replaced;
    std::string titleNoExt;
  } const edits[] = {
      {"/a/b/page.tif", ".txt", "/a/b/page.txt", "page"},
      {"/a/b.d/page", "txt", "/a/b.d/page.txt", "page"},
      {"/a/.profile", ".bak", "/a/.bak", ".profile"},
      {"/a/x.tar.gz", "zip", "/a/x.tar.zip", "x.tar"},
  };
  for (const auto& e : edits) {
    std::string path = e.in;
    ReplaceFileExtension(path, e.extension);
    EXPECT_EQ(path, e.replaced) << e.in;
    // Both functions edit the string in place, so it is set back before the second one.
    path = e.in;
    GetFileTitleNoExt(path);
    EXPECT_EQ(path, e.titleNoExt) << e.in;
  }

  std::string path = "/a/b/page.x.tif";
  // The name is cut at its first dot, so ".x" goes as well, and the number is padded to five
  // digits. 65535 fills all five.
  InsertFileNumber(path, "txt", 7);
  EXPECT_EQ(path, "/a/b/page00007.txt");
  path = "/a.d/page";
  InsertFileNumber(path, "tif", 65535);
  EXPECT_EQ(path, "/a.d/page65535.tif");

  // One trailing separator is removed, but the root "/" stays, as it would otherwise become empty.
  for (auto [in, out] : {std::pair{"/a/b/", "/a/b"}, {"/a/b", "/a/b"}, {"/", "/"}}) {
    std::string p = in;
    RemoveTrailingBackslash(p);
    EXPECT_EQ(p, out);
  }
}

TEST(PathNames, UniqueAndSerialNames) {
  test::TestHome home;
  const std::string folder = home.root().string() + "/";
  std::string path = folder + "name.tif";
  MakeUniqueFileName(path);
  EXPECT_EQ(path, folder + "name.tif") << "a free name stays";
  test::writeFile(folder + "name.tif", "1");
  // With "name.tif" and "name(2).tif" both taken, the search goes on to 3; numbering starts at 2.
  test::writeFile(folder + "name(2).tif", "2");
  MakeUniqueFileName(path);
  EXPECT_EQ(path, folder + "name(3).tif");

  path = "/x/scan.tif";
  // The flag selects the suffix, _1 for true and _2 for false, placed before the extension if
  // there is one.
  MakeSerialFileName(path, true);
  EXPECT_EQ(path, "/x/scan_1.tif");
  path = "/x/scan.tif";
  MakeSerialFileName(path, false);
  EXPECT_EQ(path, "/x/scan_2.tif");
  path = "/x/scan";
  MakeSerialFileName(path, true);
  EXPECT_EQ(path, "/x/scan_1");
}

TEST(PathNames, RemotePaths) {
  test::TestHome home;
  EXPECT_TRUE(IsRemotePath("//server/share/a.tif"));
  EXPECT_TRUE(IsRemotePath("\\\\server\\share\\a.tif"));
  // An existing local folder is the counterpart to the two share spellings above.
  EXPECT_FALSE(IsRemotePath(home.root().string()));
  // A file yet to be made lies where its folder lies.
  EXPECT_FALSE(IsRemotePath(home.root().string() + "/new/out.txt"));
}

// Letter case is ignored but the whole extension must match: "scan.Tiff" is a TIFF, while
// "a.tiff2" and "a.tif.", whose last dot has nothing after it, are not.
TEST(PathNames, FileKindsByExtension) {
  struct Case {
    const char* path;
    int kind;
  };
  const Case cases[] = {
      {"scan.Tiff", kFileKindTiff}, {"b.jpeg", kFileKindJpeg}, {"h.xdw", kFileKindDocuWorks},
      {"j.gif", kFileKindOther},    {"/a/p.BMP", kFileKindBmp}, {"x.JPE", kFileKindJpeg},
      {"d.png", kFileKindPng},      {"e.pdf", kFileKindPdf},   {"f.QVE", kFileKindOcrDocument},
      {"a.quv", kFileKindOcrDocument},
      // The extension is the file name's: a dot in a folder name is not one.
      {"/data.tif/scan", kFileKindOther}, {"C:\\in.tif\\scan", kFileKindOther},
      {"noext", kFileKindOther}, {"a.tif.", kFileKindOther}, {"a.tiff2", kFileKindOther},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileKind(c.path), c.kind) << c.path;
}

}  // namespace
}  // namespace quvel::app
