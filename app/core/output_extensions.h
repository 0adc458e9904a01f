#pragma once
// File extensions of the output kinds and of the image file kinds.
//
// Two tables of output kinds are in use and differ on purpose: the save
// loop's overwrite checks and the batch save paths take
// CopyOutputExtension, the one-touch transfer and its file names
// GetOutputExtension. They differ for kinds 13, 91, 93, 98, 99 and 105.

#include <string_view>

namespace quvel::app {

// Extension with its dot; ".txt" for a kind the table does not list.
std::string_view CopyOutputExtension(int outputKind);
std::string_view GetOutputExtension(int outputKind);

// Extension of an image file kind: 1 ".bmp", 10 ".pdf", 11 ".jpg",
// 12 ".png", 30 ".xdw", any other (2 TIFF and the rest) ".tif".
std::string_view CopyImageExtension(int imageKind);

}  // namespace quvel::app
