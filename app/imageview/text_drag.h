#pragma once
// The recognised text dragged out of the image view with delayed
// rendering: producing it means recognising the page, so the text is made
// only once a target has accepted the drag (the render flag); a target
// that only looks at the data gets a probe block instead.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quvel::app {

// The mime type offered: UTF-8 plain text when the setting
// DragDropCFFormat is on, RTF when it is off.
const char* DragTextMimeType(bool dragDropCFFormat);

// The text of the current page for a drop: recognised by the application
// (RTF when `rtf`); nothing refuses the request.
using DragTextSource = std::function<std::optional<std::string>(bool rtf)>;

// The probe answered before a target accepted the drag: "Ocr Delay Render
// Test" in a zero-filled block of 1,000 bytes.
std::vector<std::uint8_t> DragTextProbe();

// The data for a request of `mimeType`: the probe while `rendering` is
// off (the page is not recognised), else the source's text; nothing when
// the source refuses.
std::optional<std::vector<std::uint8_t>> RenderDragText(bool rendering, const std::string& mimeType,
                                                        const DragTextSource& source);

}  // namespace quvel::app
