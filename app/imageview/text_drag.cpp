/*
 * Answers a drag target's request for data with a fixed probe block until rendering is switched
 * on, and after that with the bytes of the text the source returns.
 */
#include "app/imageview/text_drag.h"

#include <algorithm>
#include <cstring>

namespace quvel::app {

namespace {
constexpr char kProbeText[] = "Ocr Delay Render Test";
constexpr std::size_t kProbeBytes = 1000;
constexpr char kRtfMime[] = "text/rtf";
}  // namespace

const char* DragTextMimeType(bool dragDropCFFormat) { return dragDropCFFormat ? "text/plain" : kRtfMime; }

std::vector<std::uint8_t> DragTextProbe() {
  std::vector<std::uint8_t> block(kProbeBytes, 0);
  std::memcpy(block.data(), kProbeText, sizeof kProbeText - 1);
  return block;
}

std::optional<std::vector<std::uint8_t>> RenderDragText(bool rendering, const std::string& mimeType,
                                                        const DragTextSource& source) {
  // Tested before the source, so a probe is answered even when no source is set.
  if (!rendering) return DragTextProbe();
  if (!source) return std::nullopt;
  // Only an exact "text/rtf" asks for RTF; other types get plain text.
  const std::optional<std::string> text = source(mimeType == kRtfMime);
  if (!text) return std::nullopt;
  return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace quvel::app
