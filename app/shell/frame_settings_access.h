#pragma once
// The main frame's settings as the rest of the program asks for them: small
// accessors over the frame's held settings (the catalogue's rows) and the
// application's folder slots.

#include <cstdint>
#include <string>

#include "app/core/frame_services.h"
#include "app/settings/settings_values.h"

namespace quvel::app::shell {

// ---- Folder slots 1..10 (1 OCR and text files, 2 page images, ...).
// Copies the slot into `out` and returns 1; 0, `out` untouched, for a slot
// outside 1..10 or when the slots are not made.
int GetLastFolder(int slot, std::string& out);
// Stores `path` in the slot; false for a slot outside 1..10 or a path too
// long for a slot.
bool SetLastFolder(int slot, const std::string& path);

// The caret shape of the text editors (16 bits).
std::int16_t GetCaretShape(const Settings& settings);

// The output format for a cloud or smartphone destination: 0 Evernote,
// 1 SugarSync, 2 Dropbox, 3 smartphone, 4 OneDrive; 1 for any other.
int GetCloudFileSpec(const Settings& settings, int destination);

// The grid of a camera-image correction: kind 1 rectangle correction, any
// other kind barrel correction.
int GetCorrectionGrid(const Settings& settings, int kind);
void SetCorrectionGrid(Settings& settings, int kind, int value);

// The automatic sort order of layout frames (0..3).
int GetLayoutOrder(const Settings& settings);
void SetLayoutOrder(Settings& settings, int order);

// The character-kind file and item names (CP932, at most 259 bytes each).
void GetCharSpec(const Settings& settings, std::string& file, std::string& item);
void SetCharSpec(Settings& settings, const std::string& file, const std::string& item);

// The fifth value of the default text kind.
int GetTextKindOption(const Settings& settings);
void SetTextKindOption(Settings& settings, int value);

// The text window's font.
HeldFont GetTextFont(const Settings& settings);
// The candidate window's font (name and size).
HeldFont GetCandidateFont(const Settings& settings);
// The font for a recognised typeface class: 1 Mincho, 2 Gothic, 3 rounded
// Gothic, 4 textbook. False, `out` untouched, for any other class.
bool GetTypefaceFont(const Settings& settings, int typefaceClass, HeldFont& out);

// Processing after reading an image; source 2 is a file, any other source
// the scanner.
int GetAutoReverse(const Settings& settings, int source);
void SetAutoReverse(Settings& settings, int source, int value);
int GetPhotoExtract(const Settings& settings, int source);
void SetPhotoExtract(Settings& settings, int source, int value);
// The camera-shake correction setting for sources 1 and 2; 0 otherwise.
int GetShakeCorrection(const Settings& settings, int source);

// The font of text drawn over the page image.
ImageTextFont GetImageTextFont(const Settings& settings);
void SetImageTextFont(Settings& settings, const ImageTextFont& font);
// The layout editor's Japanese and European fonts: name, style (in
// `type`), weight and italic.
HeldFont GetWWEditFontJ(const Settings& settings);
HeldFont GetWWEditFontE(const Settings& settings);

// The binarisation of a source's pages: 4 (by text lines) when the
// source's switch of "処理選択" is set (switch A for files, B for the
// scanner), else 2 (automatic); setting it sets that switch.
int GetBinMethod(const Settings& settings, int source);
void SetBinMethod(Settings& settings, int source, bool byTextLines);
// "FileRDLineDistortion" for source 2, "ScanLineDistortion" for any other.
int GetLineDistortionOption(const Settings& settings, int source);

// The system-pattern selections with their counts.
SystemPatterns GetSystemPatterns(const Settings& settings);
void SetSystemPatterns(Settings& settings, const SystemPatterns& patterns);

// Layout-processing mode: "ImmediateLayoutMode", read as 0 while a
// multi-language mode is on (`multiLangMode` not 0) and its engine's
// output option `multiLangOutput` is not 0.
int GetImmediateLayoutMode(const Settings& settings, int multiLangMode, int multiLangOutput);
void SetImmediateLayoutMode(Settings& settings, int mode);

// Stores the numbers of the default recognition attribute set and
// character-kind set (16 bits each).
void SetDefaultRecogSpec(Settings& settings, int attribute, int specNumber);

// When half-width conversion is on, the full-width symbols chosen for it
// as CP932 bytes, two a symbol, in the order of the fixed 38-symbol list;
// returns their number. 0 and `out` empty when conversion is off.
int GetHankakuChars(const Settings& settings, std::string& out);

}  // namespace quvel::app::shell
