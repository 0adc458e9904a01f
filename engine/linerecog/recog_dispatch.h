#pragma once
// The page pass of recognition: the result fields of a page are cut into
// groups of consecutive fields read together (same area code, direction
// and language; a table always starts a group; in an automatic area the
// field and column numbers must not go back), each group goes to its
// reader (the Japanese path of field_recognition.h, the multi-language
// engine or the English recogniser), failures are told through the
// engine's message box, and the text cells of every group read go into the
// caller's buffers (result_stream.h).
//
// Results: 0 when every group was read and written (also for a null list);
// 99 when the user stopped (lists 1 to 4 of the layout are then freed);
// -2001 a page too large for the multi-language engine; a negative result of
// the engine's page set-up; otherwise the result of the group that failed.
// A group that its reader could not read (0) shows its message, keeps its
// fields' markers in the stream and the page goes on with the next group.

#include <cstdint>

#include "engine/core/recognition_port.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"
#include "platform/ui/engine_ui.h"

inline constexpr int kDispatchPageTooLarge = -2001;

// page       the page's recognisers and answers
// list       the sentinel of the result fields
// width, height  the page in pixels (bytes per row x 8, rows)
// flds       the page's layout
// colorImage the colour page, or null
// image      the binary page
// altImage   the layout's other page image (the closed page), or null
// window     owner of the stop window, or null
short dispatchRecgByLang(const PageContext& page, Fld* list, std::int32_t width, std::int32_t height, LayoutFlds* flds,
                         const CPICT_INFO* colorImage, CPICT_INFO* image, CPICT_INFO* altImage,
                         quvel::ui::WindowRef window = nullptr);

// Whether two fields in a row belong to one group, given the group's key
// (its first field) and the last (field number, column) of an automatic
// area. Exposed for the tests of the grouping.
struct RecgGroupKey {
  std::uint8_t code = 0;
  std::uint16_t direction = 0;
  std::int16_t language = 0;
  std::int32_t lastFieldNo = 1;
  std::int32_t lastColumn = 1;
};
RecgGroupKey recgGroupKeyOf(const Fld& first);
bool joinsRecgGroup(const RecgGroupKey& key, const Fld& field);
