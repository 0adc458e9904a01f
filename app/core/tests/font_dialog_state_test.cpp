// The font dialogs' state: the chooser's locked lists and listed faces,
// and the three Asian display fonts.

#include "app/core/font_choices.h"

#include <gtest/gtest.h>

#include "app/core/tests/mincho_font.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

std::string sjis(std::string_view utf8) { return utf8ToCp932(utf8).value(); }

using test::mincho12;

TEST(FontChooser, LockedListsAreGreyedAndKeepTheInitialChoice) {
  // The description is taken over because the start flag is given. The size is locked and the
  // style is free; the second chooser below has it the other way round.
  FontChooser chooser(mincho12(), kCfScreenFonts | kCfInitToLogFontStruct, /*sizeAllowed=*/false,
                      /*styleAllowed=*/true);
  EXPECT_FALSE(chooser.controlEnabled(FontChooser::kIdSizeList));
  EXPECT_FALSE(chooser.controlEnabled(FontChooser::kIdSizeLabel));
  EXPECT_TRUE(chooser.controlEnabled(FontChooser::kIdStyleList));
  EXPECT_TRUE(chooser.controlEnabled(FontChooser::kIdStyleLabel));
  // Sizes are in tenths of a point, so this asks for 24 points. The locked list ignores it and the
  // initial 12 points remain.
  chooser.chooseSize(240);
  chooser.chooseStyle(kFontWeightBold, true);
  chooser.chooseFamily("Noto Sans CJK JP");
  EXPECT_EQ(chooser.chosen().height, -16) << "the initial size stays";
  EXPECT_EQ(chooser.pointSize(), 120);
  EXPECT_EQ(chooser.chosen().weight, kFontWeightBold);
  EXPECT_EQ(chooser.chosen().italic, 1);
  EXPECT_EQ(chooser.chosen().faceName, "Noto Sans CJK JP");
  // Choosing another family changes the face name but keeps the character set of the description.
  EXPECT_EQ(chooser.chosen().charSet, kShiftJisCharset);

  FontChooser styleLocked(mincho12(), kCfInitToLogFontStruct, true, false);
  EXPECT_FALSE(styleLocked.controlEnabled(FontChooser::kIdStyleList));
  EXPECT_FALSE(styleLocked.controlEnabled(FontChooser::kIdStyleLabel));
  styleLocked.chooseStyle(kFontWeightBold, true);
  styleLocked.chooseSize(240);
  EXPECT_EQ(styleLocked.chosen().weight, kFontWeightRegular);
  // The free size list takes the 24 points: at 96 dots per inch that is 24 x 96 / 72 = 32 pixels,
  // negative because a negative height measures the character without its internal leading.
  EXPECT_EQ(styleLocked.chosen().height, -32);

  FontChooser fresh(mincho12(), kCfScreenFonts, true, true);
  EXPECT_EQ(fresh.chosen().faceName, "") << "without the start flag the description is not taken";
}

TEST(FontChooser, ListsScalableFacesOnceWithoutVerticalFaces) {
  const FontFamilyInfo families[] = {
      {"IPAMincho", true}, {"@IPAMincho", true}, {"Fixed", false}, {"DejaVu Sans", true}, {"IPAMincho", true}, {"", true}};
  // Of the six entries two names are left, in sorted order. The vertical face (starting with "@"),
  // the face that is not scalable, the repeated one and the empty name drop out.
  EXPECT_EQ(FontChooser::listedFamilies(families), (std::vector<std::string>{"DejaVu Sans", "IPAMincho"}));
}

TEST(AsianLangFonts, DefaultsButtonsAndTheChoiceTakenBack) {
  AsianLangFonts fonts;
  // The place in the array identifies the language, and the buttons and sample texts below use the
  // same index.
  EXPECT_EQ(fonts.choices[0].charSet, 134);
  EXPECT_EQ(fonts.choices[0].faceName, "SimSun");
  EXPECT_EQ(fonts.choices[1].charSet, 136);
  EXPECT_EQ(fonts.choices[1].faceName, "MingLiU");
  EXPECT_EQ(fonts.choices[2].charSet, 129);
  EXPECT_EQ(fonts.choices[2].faceName, "Guilm");
  EXPECT_EQ(AsianLangFonts::kChooserFlags, 17040449u);
  EXPECT_EQ(AsianLangFonts::choiceOfControl(1237), 1);
  EXPECT_EQ(AsianLangFonts::choiceOfControl(1539), 2);
  // A control that is not one of the font buttons gives -1, so the result has to be checked before
  // it is used as an index.
  EXPECT_EQ(AsianLangFonts::choiceOfControl(1), -1);
  EXPECT_STREQ(AsianLangFonts::sampleText(0), "ABCDEabcd12345");
  EXPECT_STREQ(AsianLangFonts::sampleText(2), "ABCDEabcde12345");

  // A face name in a LogFont has room for 31 bytes and a zero. The 29 letters and "明" make exactly
  // 31; "朝" would need 33, so it is dropped whole instead of being cut between its two bytes.
  fonts.choices[1].faceName = std::string(29, 'M') + sjis("明朝");  // 33 bytes
  fonts.choices[1].height = -20;
  const LogFont handed = fonts.logFontOf(1);
  EXPECT_EQ(handed.faceName, std::string(29, 'M') + sjis("明"));
  EXPECT_EQ(handed.height, -20);
  EXPECT_EQ(handed.charSet, 136);
  EXPECT_EQ(handed.width, 0);
  // Handing out a description is not a change; only apply sets the mark.
  EXPECT_EQ(fonts.changed, 0);

  LogFont chosen = handed;
  chosen.faceName = "Noto Serif CJK TC";
  chosen.weight = kFontWeightBold;
  chosen.italic = 1;
  chosen.height = -24;
  // Copies face, weight, italic and height into entry 1 alone and marks the fonts as changed.
  fonts.apply(1, chosen);
  EXPECT_EQ(fonts.changed, 1);
  EXPECT_EQ(fonts.choices[1].faceName, "Noto Serif CJK TC");
  EXPECT_EQ(fonts.choices[1].weight, kFontWeightBold);
  EXPECT_EQ(fonts.choices[1].italic, 1);
  EXPECT_EQ(fonts.choices[1].height, -24);
  EXPECT_EQ(fonts.choices[0].faceName, "SimSun") << "the others stay";
}

}  // namespace
}  // namespace quvel::app
