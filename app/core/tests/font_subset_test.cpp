// Font subsets: the characters kept, the glyph numbers, the collection's
// face and the failures, on Debian's IPA Mincho and Noto Sans CJK.

#include "app/core/font_subset.h"

#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/font_lookup.h"
#include "app/core/tests/test_home.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;

// A face of a font file, read for checking.
class Face {
 public:
  // Each handle is built from the one before, and members are initialised in declaration order, so
  // blob_, face_ and font_ must stay declared in that order. HarfBuzz returns an empty object
  // rather than null on failure, so an unreadable file shows up as a face with no characters.
  Face(const std::string& path, unsigned index)
      : blob_(hb_blob_create_from_file(path.c_str())), face_(hb_face_create(blob_, index)), font_(hb_font_create(face_)) {}
  // Gives back the three references taken in the constructor. The font holds its own reference to
  // the face and the face to the blob, so nothing is freed while still in use.
  ~Face() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
  }
  // Lists the mapped characters in ascending order, which lets the tests compare the result
  // directly with a sorted vector. Starting hb_set_next from HB_SET_VALUE_INVALID yields the
  // smallest member first.
  std::vector<hb_codepoint_t> unicodes() const {
    hb_set_t* set = hb_set_create();
    hb_face_collect_unicodes(face_, set);
    std::vector<hb_codepoint_t> list;
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(set, &c);) list.push_back(c);
    hb_set_destroy(set);
    return list;
  }
  // An unmapped character gives 0, the number of the missing-glyph shape. Two faces that both lack
  // a character would therefore compare equal, so callers must also check for a non-zero number.
  hb_codepoint_t glyph(hb_codepoint_t c) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(font_, c, &g) ? g : 0;
  }
  // On entry size is the buffer's capacity; HarfBuzz cuts a longer name to 127 bytes and
  // terminates it. With no language given it looks for the English name.
  std::string family() const {
    char name[128] = {};
    unsigned size = sizeof name;
    hb_ot_name_get_utf8(face_, HB_OT_NAME_ID_FONT_FAMILY, HB_LANGUAGE_INVALID, &size, name);
    return name;
  }

 private:
  hb_blob_t* blob_;
  hb_face_t* face_;
  hb_font_t* font_;
};

class FontSubset : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a missing font is reported once
  // instead of as a string of subset errors.
  void SetUp() override {
    mincho_ = fontFileOfFamily("IPAMincho");
    ASSERT_FALSE(mincho_.empty()) << "fonts-ipafont-mincho is not installed";
  }
  test::TestHome home_;
  std::string mincho_;
  const std::vector<std::uint16_t> chars_ = {0x3042, 0x4E00};  // あ 一
};

TEST_F(FontSubset, KeepsExactlyTheListedCharactersAtTheirGlyphNumbers) {
  const std::string out = (home_.root() / "subset.ttf").string();
  // Capturing has to start before the call, because the success line goes to standard output.
  testing::internal::CaptureStdout();
  ASSERT_EQ(SubsetFontFile(mincho_, out, chars_), kSubsetDone);
  const std::string printed = testing::internal::GetCapturedStdout();

  const Face source(mincho_, 0);
  const Face subset(out, 0);
  EXPECT_EQ(subset.unicodes(), (std::vector<hb_codepoint_t>{0x3042, 0x4E00}));
  // The source is checked for a real glyph first; otherwise 0 in both files would pass as a kept
  // number.
  for (const hb_codepoint_t c : {0x3042u, 0x4E00u}) {
    EXPECT_NE(source.glyph(c), 0u);
    EXPECT_EQ(subset.glyph(c), source.glyph(c)) << "glyph numbers must stay those of the whole font";
  }
  // Both sizes are read from the files themselves, so the check holds for whichever release of the
  // font is installed. The line ends in CR LF.
  EXPECT_EQ(printed, "Subset: '" + mincho_ + "' 2 glyphs, original size: " + std::to_string(fs::file_size(mincho_)) +
                         " bytes -> subset size: " + std::to_string(fs::file_size(out)) + " bytes\r\n");
  // The bound is loose on purpose of the kept numbering: the slots below the highest kept glyph
  // still take room in the tables even when empty.
  EXPECT_LT(fs::file_size(out), fs::file_size(mincho_) / 4);
}

TEST_F(FontSubset, TakesTheSecondFaceOfACollectionByItsNameInAnyCase) {
  const std::string collection = fontFileOfFamily("Noto Sans CJK JP");
  ASSERT_NE(collection.find(".ttc"), std::string::npos) << "fonts-noto-cjk is not installed as a collection";
  const fs::path upper = home_.root() / "NOTO.TTC";
  // The link gives the collection an upper-case extension without copying it. The face is chosen
  // by the path's extension, so .TTC has to count the same as .ttc.
  fs::create_symlink(collection, upper);
  const std::string out = (home_.root() / "noto-subset.otf").string();
  testing::internal::CaptureStdout();
  ASSERT_EQ(SubsetFontFile(upper.string(), out, chars_), kSubsetDone);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Face(out, 0).family(), Face(collection, 1).family());
  // Proves that the two faces have different family names; if they shared one, the comparison
  // above could not tell which face was taken.
  EXPECT_NE(Face(collection, 1).family(), Face(collection, 0).family());
  EXPECT_EQ(Face(out, 0).unicodes(), (std::vector<hb_codepoint_t>{0x3042, 0x4E00}));
}

// Two results are told apart: a source that can't be read or a target that can't be written, and a
// readable file that yields no usable face. The single-face font named .ttc falls in the second
// group, because the extension asks for face 1 and it has only face 0.
TEST_F(FontSubset, FailuresLeaveTheTargetAsItWas) {
  const fs::path text = home_.root() / "x.ttf";
  test::writeFile(text, "This is not a font, only some text.\n");
  const fs::path single = home_.root() / "single.ttc";  // one face, none at index 1
  fs::create_symlink(mincho_, single);
  const fs::path target = home_.root() / "target.ttf";
  struct Case {
    std::string source;
    std::string target;
    int expected;
  } const cases[] = {
      {(home_.root() / "missing.ttf").string(), target.string(), kSubsetCannotReadOrWrite},
      {home_.root().string(), target.string(), kSubsetCannotReadOrWrite},  // a folder
      {text.string(), target.string(), kSubsetNoPackage},
      {single.string(), target.string(), kSubsetNoPackage},
      {mincho_, (home_.root() / "no-folder" / "out.ttf").string(), kSubsetCannotReadOrWrite},
  };
  // The target is rewritten before each case, so damage done by one case can't hide in the next. A
  // failure must also print nothing, as the size line belongs to success alone.
  for (const Case& c : cases) {
    test::writeFile(target, "old target");
    testing::internal::CaptureStdout();
    EXPECT_EQ(SubsetFontFile(c.source, c.target, chars_), c.expected) << c.source << " -> " << c.target;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.source;
    EXPECT_EQ(test::readFile(target), "old target") << c.source;
  }
  // The last case aims at another path, so the target check says little about it; what matters
  // there is that the absent folder isn't created.
  EXPECT_FALSE(fs::exists(home_.root() / "no-folder"));
}

}  // namespace
}  // namespace quvel::app
