#pragma once
// Message boxes by string id: every caption is the application title
// (kIdsAppTitle), every text a string of the program's table, shown through
// the user-interface port (platform/ui: the Qt port in the program, a
// headless one that records the boxes in tests).

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "app/core/dialog_results.h"
#include "app/core/message_format.h"
#include "app/core/string_table.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {

// Box types: buttons, icon and default button, or-ed together.
inline constexpr std::uint16_t kMbOk = 0x0000;
inline constexpr std::uint16_t kMbOkCancel = 0x0001;
inline constexpr std::uint16_t kMbYesNoCancel = 0x0003;
inline constexpr std::uint16_t kMbYesNo = 0x0004;
inline constexpr std::uint16_t kMbIconError = 0x0010;
inline constexpr std::uint16_t kMbIconQuestion = 0x0020;
inline constexpr std::uint16_t kMbIconWarning = 0x0030;
inline constexpr std::uint16_t kMbIconInformation = 0x0040;
inline constexpr std::uint16_t kMbDefButton2 = 0x0100;

// Box results: the button pressed (ui::MessageResult's values), kIdOk ...
// of dialog_results.h.

// The program's main window, the owner of boxes that name no owner. Null
// (no owner) until the program sets it.
ui::WindowRef mainWindow();
void setMainWindow(ui::WindowRef window);

// The string `id` (up to 127 bytes) in a warning box owned by the main
// window; an error box with no text when the id has none.
void ShowWarningById(StringId id);
// The same owned by `owner` (no owner when null); the button pressed.
int ShowWarningByIdFor(StringId id, ui::WindowRef owner);

// The string `id` as a format (message_format.h) filled with `values`, cut
// to 159 bytes, in a box of type `boxType` owned by `owner`; the button
// pressed.
int ShowFormattedMessage(ui::WindowRef owner, std::uint16_t boxType, StringId id,
                         std::initializer_list<MessageArg> values = {});

// `prefix` (CP932, may be empty) followed by the string `id`, at most 387
// bytes in all, in an OK/Cancel warning box whose default is Cancel; the
// button pressed, or 0 without a box when the id has no text.
int ConfirmWithPrefixedText(ui::WindowRef owner, StringId id, std::string_view prefix);

// For a failure code of a file dialog, says the dialog cannot be opened:
// the codes 1-11, 0x1001-0x100B, 0x2001, 0x3001-0x3003 and 0xFFFF. Other
// codes (0 is a cancel) show nothing.
void ShowCommonDialogError(ui::WindowRef owner, std::uint32_t errorCode);

// A box of type `boxType` with CP932 `text` and the application title,
// owned by `owner`: what the functions above and the program's other
// fixed messages show through.
int showMessageBox(ui::WindowRef owner, std::string_view text, std::uint16_t boxType);

}  // namespace quvel::app
