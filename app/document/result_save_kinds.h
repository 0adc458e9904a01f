#pragma once
// The output kinds of the recognition-result save dialog: the two type
// lists (the full one, and the short one of the Chinese/Korean engine),
// the translation between a list position and an output kind code, the
// extension of each kind; and the rule that decides which office program
// receives a transfer.

#include <optional>
#include <string>
#include <string_view>

namespace quvel::app {

// The full type list (20 entries) and the short one (13 entries).
extern const std::string_view kResultSaveFilterFull;
extern const std::string_view kResultSaveFilterShort;

// The output kind code of list position `position` (0-based) of the list
// the engine kind chooses (the short one for engine kind 2); 1 for a
// position outside the list.
int KindFromListPosition(int position, int engineKind);
// The list position of `kind`; 0 for a kind the list does not hold.
int ListPositionFromKind(int kind, int engineKind);
// The file extension of `kind`, with its dot (".txt" for unknown kinds).
std::string_view GetKindExtension(int kind);

// ---- The office program of a transfer
// The transfer command of `kind`: 6 Excel 33018, 12 PowerPoint 33019,
// 92 Word 33017, 94 pdfFactory 33023; 0 for any other kind.
int TransferCommandForKind(int kind);
// Whether `programPath`'s file name is "WinWord.exe", ASCII case ignored.
bool IsWordProgram(std::string_view programPath);
// Two dotted versions compared component by component as numbers
// (missing components count 0): negative, 0 or positive.
int CompareDottedVersions(std::string_view a, std::string_view b);
// The number before the first "." of a product version; nullopt when it
// does not start with a digit.
std::optional<int> MajorVersion(std::string_view productVersion);

// What the transfer rule decides from the program found for `kind`
// (`programPath`, empty when none; `productVersion`, empty when it cannot
// be read): the lookup's result (0 = no program; 1 found) and, through
// `version`, the major version (12 for a PowerPoint of 12.0.0.0 and later).
int TransferTargetRule(int kind, std::string_view programPath, std::string_view productVersion, int* version);
// The program that receives a transfer of `kind`. No office program is
// reachable on this system: always 0, `version` untouched.
int FindTransferTargetApp(int kind, int* version = nullptr);

}  // namespace quvel::app
