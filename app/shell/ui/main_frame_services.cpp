// The main frame's services for the rest of the program: the current
// page's record, the settings it holds, the template matching of the
// recognition loop and the small file services (frame_services.h).

#include "app/core/folder_slots.h"
#include "app/document/text_document.h"
#include "app/shell/frame_host.h"
#include "app/shell/frame_settings_access.h"
#include "app/shell/ui/main_frame.h"

namespace quvel::app::shell {

// ---- The current page's record

int CMainFrame::GetRecognizedPageList(GHandle* block) const {
  return model_->PageList().GetRecognizedPageList(block);
}

// The id is asked for again on every call, so the answer follows a change of page; nothing is
// cached in the frame.
int CMainFrame::GetCurPageImageMode() const { return model_->PageList().GetPageImageMode(GetCurPageId()); }

// The page list's result is dropped, so a caller that must know whether the mode was taken has to
// read it back with GetCurPageImageMode.
void CMainFrame::SetCurPageImageMode(int mode) { (void)model_->PageList().SetPageImageMode(GetCurPageId(), mode); }

int CMainFrame::GetCurPageImageParamA() const { return model_->PageList().GetPageImageParamA(GetCurPageId()); }

void CMainFrame::SetCurPageImageParamA(int value) {
  (void)model_->PageList().SetPageImageParamA(GetCurPageId(), value);
}

int CMainFrame::GetCurPageImageParamB() const { return model_->PageList().GetPageImageParamB(GetCurPageId()); }

// ---- Settings

int CMainFrame::GetLastFolder(int slot, std::string& out) const { return shell::GetLastFolder(slot, out); }

// The shell:: prefix is needed here and in the wrappers like it: inside the class the bare name
// finds the member first, and the call would then recurse into itself. The folder slots are also
// reached without the frame's settings, unlike the fonts and options below.
bool CMainFrame::SetLastFolder(int slot, const std::string& path) { return shell::SetLastFolder(slot, path); }

int CMainFrame::GetCaretShape() const { return shell::GetCaretShape(model_->FrameSettings()); }

HeldFont CMainFrame::GetTextFont() const { return shell::GetTextFont(model_->FrameSettings()); }

ImageTextFont CMainFrame::GetImageTextFont() const { return shell::GetImageTextFont(model_->FrameSettings()); }

void CMainFrame::SetImageTextFont(const ImageTextFont& font) { shell::SetImageTextFont(model_->FrameSettings(), font); }

HeldFont CMainFrame::GetWWEditFontJ() const { return shell::GetWWEditFontJ(model_->FrameSettings()); }

HeldFont CMainFrame::GetWWEditFontE() const { return shell::GetWWEditFontE(model_->FrameSettings()); }

HeldFont CMainFrame::GetCandidateFont() const { return shell::GetCandidateFont(model_->FrameSettings()); }

bool CMainFrame::GetTypefaceFont(int typefaceClass, HeldFont& out) const {
  return shell::GetTypefaceFont(model_->FrameSettings(), typefaceClass, out);
}

void CMainFrame::GetCharSpec(std::string& file, std::string& item) const {
  shell::GetCharSpec(model_->FrameSettings(), file, item);
}

void CMainFrame::SetCharSpec(const std::string& file, const std::string& item) {
  shell::SetCharSpec(model_->FrameSettings(), file, item);
}

SystemPatterns CMainFrame::GetSystemPatterns() const { return shell::GetSystemPatterns(model_->FrameSettings()); }

// The patterns are passed as one set. To change a single one, start from what GetSystemPatterns
// returns and hand the whole set back.
void CMainFrame::SetSystemPatterns(const SystemPatterns& patterns) {
  shell::SetSystemPatterns(model_->FrameSettings(), patterns);
}

int CMainFrame::GetImmediateLayoutMode() const {
  // The two language values are read from the host at each call, so the mode stored by
  // SetImmediateLayoutMode is only one of the inputs to this answer.
  return shell::GetImmediateLayoutMode(model_->FrameSettings(), host_.MultiLanguageMode(), host_.MultiLanguageOutput());
}

void CMainFrame::SetImmediateLayoutMode(int mode) { shell::SetImmediateLayoutMode(model_->FrameSettings(), mode); }

int CMainFrame::GetLayoutOrder() const { return shell::GetLayoutOrder(model_->FrameSettings()); }

// This one is asked of the model itself and not worked out from the settings by a shell function.
AreaAttributes CMainFrame::GetDefaultAreaAttributes() const { return model_->DefaultAreaAttributes(); }

void CMainFrame::SetDefaultRecogSpec(int attribute, int specNumber) {
  shell::SetDefaultRecogSpec(model_->FrameSettings(), attribute, specNumber);
}

// The source number is handed on unchecked, here and in the other options kept per source below,
// so its valid range is the shell function's business.
int CMainFrame::GetBinMethod(int source) const { return shell::GetBinMethod(model_->FrameSettings(), source); }

// GetBinMethod returns an int but this takes a bool: a value read there and passed back here turns
// into true for anything other than 0.
void CMainFrame::SetBinMethod(int source, bool byTextLines) {
  shell::SetBinMethod(model_->FrameSettings(), source, byTextLines);
}

int CMainFrame::GetAutoReverse(int source) const { return shell::GetAutoReverse(model_->FrameSettings(), source); }

void CMainFrame::SetAutoReverse(int source, int value) { shell::SetAutoReverse(model_->FrameSettings(), source, value); }

int CMainFrame::GetPhotoExtract(int source) const { return shell::GetPhotoExtract(model_->FrameSettings(), source); }

void CMainFrame::SetPhotoExtract(int source, int value) {
  shell::SetPhotoExtract(model_->FrameSettings(), source, value);
}

int CMainFrame::GetShakeCorrection(int source) const {
  return shell::GetShakeCorrection(model_->FrameSettings(), source);
}

int CMainFrame::GetLineDistortionOption(int source) const {
  return shell::GetLineDistortionOption(model_->FrameSettings(), source);
}

int CMainFrame::GetCorrectionGrid(int kind) const { return shell::GetCorrectionGrid(model_->FrameSettings(), kind); }

void CMainFrame::SetCorrectionGrid(int kind, int value) {
  shell::SetCorrectionGrid(model_->FrameSettings(), kind, value);
}

int CMainFrame::GetCloudFileSpec(int destination) const {
  return shell::GetCloudFileSpec(model_->FrameSettings(), destination);
}

int CMainFrame::GetTextKindOption() const { return shell::GetTextKindOption(model_->FrameSettings()); }

void CMainFrame::SetTextKindOption(int value) { shell::SetTextKindOption(model_->FrameSettings(), value); }

int CMainFrame::GetHankakuChars(std::string& out) const { return shell::GetHankakuChars(model_->FrameSettings(), out); }

// The profile is handed over along with the settings, which no other settings call here does. Its
// address is taken from the host at the call, so the host must still be there.
bool CMainFrame::ClearPdfPasswords() { return shell::ClearPdfPasswords(model_->FrameSettings(), &host_.Profile()); }

// ---- Templates

void CMainFrame::SetTemplateMode(int mode, std::string_view name) {
  // The result of the slot lookup is dropped. The string starts empty, so a lookup that writes
  // nothing leaves an empty folder for the call below.
  std::string folder;
  (void)GetFolderSlot(kSlotTemplateFolder, folder);
  // The folder is a local string, so the pointer from c_str() ends with this call and must not be
  // kept in templateSelection_.
  shell::SetTemplateMode(templateSelection_, mode, name, folder.c_str());
}

int CMainFrame::GetTemplateMode(int& templateNumber) const {
  // The number is handed out whatever the mode is, so a caller has to look at the returned mode
  // before relying on it.
  templateNumber = templateSelection_.templateNumber;
  return templateSelection_.mode;
}

// The search uses the caller's folder; the template folder slot that SetTemplateMode reads plays
// no part here.
int CMainFrame::FindTemplateByName(std::string_view name, const std::string& folder) const {
  return shell::FindTemplateByName(name, folder.c_str());
}

// ---- Files

int CMainFrame::SelectInputPages(int pageCount, std::vector<int>& pages, const std::string& fileName) {
  // The frame adds its settings and its page chooser to the caller's arguments, and the chosen
  // pages come back through `pages`.
  return shell::SelectInputPages(pageCount, pages, fileName, model_->FrameSettings(), PageChooser());
}

int CMainFrame::AutoSaveToFile(const std::string& folder, const std::string& name, int code) {
  COcrTxDoc* document = TextViewDocument();
  // Without a text document nothing is tried and the result is 0. The two saves below keep the
  // same rule, so a caller can treat a missing document alike for all three.
  return document != nullptr ? document->AutoSaveAllToFile(folder, name, code) : 0;
}

int CMainFrame::AutoSaveByImageName(const std::string& folder, int code) {
  COcrTxDoc* document = TextViewDocument();
  return document != nullptr ? document->AutoSaveByImageName(folder, code) : 0;
}

int CMainFrame::AutoSaveNumbered(const std::string& folder, const std::string& baseName, int code) {
  COcrTxDoc* document = TextViewDocument();
  return document != nullptr ? document->AutoSaveNumbered(folder, baseName, code) : 0;
}

int CMainFrame::CountFolderEntries(const std::string& folder) const { return shell::CountFolderEntries(folder); }

// The values land in 16-bit integers, so what a caller can get back lies between -32768 and 32767.
int CMainFrame::ParseNumberList(std::string_view text, std::vector<std::int16_t>& out, std::size_t maxValues) const {
  return shell::ParseNumberList(text, out, maxValues);
}

// The result is a string of its own, so it stays valid after the text behind `name` has gone.
std::string CMainFrame::StripExtension(std::string_view name) const { return shell::StripExtension(name); }

}  // namespace quvel::app::shell
