/*
 * Supplies inline overrides for the FrameServices interface, so that code which needs a main
 * window can run in a test without one. Setters drop their arguments and getters return fixed
 * values, so nothing that is set can be read back: after SetRunMode(3), GetRunMode still answers
 * 0. Calls that fill a caller's variable through a pointer or reference leave it as it was, so the
 * caller must initialise it first. Each method is marked override, so a signature changed in
 * FrameServices stops the build here.
 */
#pragma once
// A main window for tests that need one but none of its answers: every
// call does nothing and answers 0, false or nothing. A test derives from it
// and overrides the calls it watches.

#include "app/core/frame_services.h"

namespace quvel::app {

// A pure virtual call added to FrameServices needs a body here as well, or derived test classes
// that don't override it themselves become abstract and can't be created.
class NullFrameServices : public FrameServices {
 public:
  int GetRunMode() const override { return 0; }
  void SetRunMode(int) override {}
  int GetCurPageId() const override { return 0; }
  int GetCurPageMark() const override { return 0; }
  // False even for the page id 0 that GetCurPageId answers, so a test that needs a current page
  // must override both.
  bool HasPage(int) const override { return false; }
  void SetStatusPageNumber(int, int) override {}
  void SetStatusResolution(int) override {}
  void UpdateStatusDictionary() override {}
  std::string GetStatusPaneText(int) const override { return {}; }
  void SetStatusPaneText(int, const std::string&) override {}
  int PumpWaitingMessages() override { return 0; }
  void EnableSystemMenu(int) override {}
  void SetTitleText(const std::string&) override {}
  int LoadImageToView(const std::string&, int, bool) override { return 0; }

  // The handle is not written, not even with null; a caller that goes on to use it must set it
  // beforehand.
  int GetRecognizedPageList(GHandle*) const override { return 0; }
  int GetCurPageImageMode() const override { return 0; }
  void SetCurPageImageMode(int) override {}
  int GetCurPageImageParamA() const override { return 0; }
  void SetCurPageImageParamA(int) override {}
  int GetCurPageImageParamB() const override { return 0; }

  void ChangePage(int, bool) override {}
  int DeleteSelectedPages() override { return 0; }
  int DeleteCurrentPage(bool) override { return 0; }
  int DeleteAllResults() override { return 0; }
  void RefreshPageListBar() override {}
  void ShowTrayBalloon(const std::string&, const std::string&, int) override {}
  void AnimateTrayIcon() override {}

  // The folder string is not cleared, so text already in it survives the call.
  int GetLastFolder(int, std::string&) const override { return 0; }
  bool SetLastFolder(int, const std::string&) override { return false; }
  int GetCaretShape() const override { return 0; }
  HeldFont GetTextFont() const override { return {}; }
  ImageTextFont GetImageTextFont() const override { return {}; }
  void SetImageTextFont(const ImageTextFont&) override {}
  HeldFont GetWWEditFontJ() const override { return {}; }
  HeldFont GetWWEditFontE() const override { return {}; }
  HeldFont GetCandidateFont() const override { return {}; }
  // False comes with an untouched font, whereas the font getters above return an empty HeldFont.
  bool GetTypefaceFont(int, HeldFont&) const override { return false; }
  void GetCharSpec(std::string&, std::string&) const override {}
  void SetCharSpec(const std::string&, const std::string&) override {}
  SystemPatterns GetSystemPatterns() const override { return {}; }
  void SetSystemPatterns(const SystemPatterns&) override {}
  int GetImmediateLayoutMode() const override { return 0; }
  void SetImmediateLayoutMode(int) override {}
  int GetLayoutOrder() const override { return 0; }
  AreaAttributes GetDefaultAreaAttributes() const override { return {}; }
  void SetAttrStateFromArea(const AreaAttributes&) override {}
  // Returns nothing despite its name, so there is no answer to fake here.
  void GetAreaAttrFromState() override {}
  void RefreshAttrState() override {}
  void FillAreaNumberCombo() override {}
  void SetDefaultRecogSpec(int, int) override {}
  int GetBinMethod(int) const override { return 0; }
  void SetBinMethod(int, bool) override {}
  int GetAutoReverse(int) const override { return 0; }
  void SetAutoReverse(int, int) override {}
  int GetPhotoExtract(int) const override { return 0; }
  void SetPhotoExtract(int, int) override {}
  int GetShakeCorrection(int) const override { return 0; }
  int GetLineDistortionOption(int) const override { return 0; }
  int GetCorrectionGrid(int) const override { return 0; }
  void SetCorrectionGrid(int, int) override {}
  int GetCloudFileSpec(int) const override { return 0; }
  int GetTextKindOption() const override { return 0; }
  void SetTextKindOption(int) override {}
  int GetHankakuChars(std::string&) const override { return 0; }
  bool ClearPdfPasswords() override { return false; }

  void SetTemplateMode(int, std::string_view) override {}
  // Only the return value is 0; the mode behind the reference keeps the caller's value.
  int GetTemplateMode(int&) const override { return 0; }
  int FindTemplateByName(std::string_view, const std::string&) const override { return 0; }

  // Adds no pages to the vector, so an empty one stays empty.
  int SelectInputPages(int, std::vector<int>&, const std::string&) override { return 0; }
  int AutoSaveToFile(const std::string&, const std::string&, int) override { return 0; }
  int AutoSaveByImageName(const std::string&, int) override { return 0; }
  int AutoSaveNumbered(const std::string&, const std::string&, int) override { return 0; }
  int CountFolderEntries(const std::string&) const override { return 0; }
  // The text is not parsed: any list gives 0 and no numbers.
  int ParseNumberList(std::string_view, std::vector<std::int16_t>&, std::size_t) const override { return 0; }
  // Gives an empty string for any path, not the path itself: "a.tif" becomes "". Code that builds
  // file names from the result needs an override.
  std::string StripExtension(std::string_view) const override { return {}; }
};

}  // namespace quvel::app
