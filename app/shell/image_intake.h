#pragma once
// What the main window hands the image document of its settings: how
// pages from files and from the scanner are prepared, the colours a page
// read from a file keeps, and the resolution of a file that states none.

#include "app/imageview/image_doc_host.h"
#include "app/settings/settings_values.h"

namespace quvel::app::shell {

// The intake settings of `settings`: for files the items 6 (rotation),
// 8 (skew) and 23 (noise) of the automatic-processing list "処理選択", for
// scanning its items 3, 5 and 22; item 28 enlarges small print; the
// binarisation by text lines (4) when its item 0 is 1, else automatic (2);
// the reversal, photograph and line-distortion switches of each source;
// "MaxColorNum", the camera and scanner colour switches and the dpi of
// "画像ﾀｲﾌﾟ".
ImageIntakeSettings imageIntakeSettingsOf(const Settings& settings);

// The source type a file opened by the main window is registered with:
// an image file counts as a camera image while "ImageDegiCame" is on.
int imageFileSourceType(const Settings& settings, int layoutImageMode);

}  // namespace quvel::app::shell
