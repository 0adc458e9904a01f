#pragma once
// The program's string table: the texts of its messages, captions and
// dialog strings by numeric id.
//
// Texts are kept as UTF-8 in the source and handed out as CP932, the
// program's inner text. Inserts are written in the form their user fills:
// "%s"/"%d" for formatMessage (message_format.h), "%1!s!" for the numbered
// inserts. Ids are fixed: stored files and other programs never see them,
// but every caller passes them literally.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quvel::app {

using StringId = std::uint32_t;

// Ids of the strings used across the program.
inline constexpr StringId kIdsAppShortTitle = 4;      // the application title
inline constexpr StringId kIdsWorkInProgress = 1281;  // caption of the percent progress dialog
inline constexpr StringId kIdsMakerWebAddress = 1283;  // the about box's icon link
inline constexpr StringId kIdsFileNotFound = 1298;    // "%1!s!": the file
inline constexpr StringId kIdsNameTooLongOrTooMany = 1301;  // a chosen name or choice the open dialog refuses
inline constexpr StringId kIdsFileNameTooLong = 1302;  // "%1!s!": the path
inline constexpr StringId kIdsRecoveryQuestion = 1303;  // restore the work an abnormal end left?
inline constexpr StringId kIdsRecoveryFailed = 1304;    // "%1!s!": the work-state file
inline constexpr StringId kIdsAppTitle = 0xE000;      // 57344: caption of every message box
inline constexpr StringId kIdsDiskSpaceLow = 1305;   // not enough free disk space to go on
inline constexpr StringId kIdsNoPageToSave = 1306;   // a save found no page it could write
inline constexpr StringId kIdsDocuWorksMissing = 1316;     // DocuWorks documents cannot be read here
inline constexpr StringId kIdsDocuWorksReadFailed = 1317;  // "%1!s!": the document
inline constexpr StringId kIdsComponentNotices = 1319;  // the about box's notices
inline constexpr StringId kIdsOutOfMemory = 51477;
inline constexpr StringId kIdsCannotCreateFile = 51481;  // "%1!s!": the path
inline constexpr StringId kIdsCannotWriteFile = 51482;   // shown with the path below it
inline constexpr StringId kIdsOcrPageDuplicate = 51494;  // "%1!s!" the title, "%2!d!" the page
inline constexpr StringId kIdsImageAlreadyRegistered = 51496;  // "%1!s!": the file title
inline constexpr StringId kIdsCannotOpenFile = 51498;  // a chosen file cannot be opened
inline constexpr StringId kIdsResultAlreadyRegistered = 51504;  // "%1!s!": the file title
inline constexpr StringId kIdsSomePagesRecognised = 51505;  // re-recognise the selected pages with a result?
inline constexpr StringId kIdsLayoutPendingPages = 51506;   // all pages read: lay out the others?
inline constexpr StringId kIdsImageSaveTitle = 33560;   // the page-image save dialog
inline constexpr StringId kIdsImageSaveFilter = 41462;  // its file types
inline constexpr StringId kIdsImageOpenFilter = 41468;  // file types of the image open dialogs
inline constexpr StringId kIdsImageRegistering = 41682;  // progress text while a read image is registered
inline constexpr StringId kIdsDictionaryFull = 41681;    // the learning dictionary holds 5000 patterns
inline constexpr StringId kIdsImageReading = 41683;      // progress text while an image file is read
inline constexpr StringId kIdsPatternDictionaryTitle = 51515;  // the pattern dictionary's open dialog
inline constexpr StringId kIdsPatternDictionaryFilter = 51516;
inline constexpr StringId kIdsDeleteReferencedImage = 51523;  // a result still refers to the image
inline constexpr StringId kIdsDeleteUnrecognisedImage = 51524;
inline constexpr StringId kIdsWrongCharacterCode = 51531;  // a registration takes one character
inline constexpr StringId kIdsImageOpenTitle = 51647;
inline constexpr StringId kIdsPageListFull = 51703;
inline constexpr StringId kIdsAllPagesDone = 51721;  // "%1!s!" twice: the work ("認識")
inline constexpr StringId kIdsNoUsablePageSelected = 51722;

// The UTF-8 text of `id`; empty when the table has no such id.
std::string_view stringUtf8(StringId id);

// The CP932 text of `id`; nullopt when the table has no such id (an id with
// an empty text gives an empty string).
std::optional<std::string> loadString(StringId id);

// loadString cut to fit a buffer of `bufferSize` bytes with its terminating
// zero: at most bufferSize - 1 bytes, never half a double-byte character.
// Nullopt when the id is missing.
std::optional<std::string> loadString(StringId id, std::size_t bufferSize);

// Every id of the table in ascending order, for checks over the whole table.
std::size_t stringCount();
StringId stringIdAt(std::size_t index);

}  // namespace quvel::app
