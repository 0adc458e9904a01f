#pragma once
// The background and cell colour exports of libdorvane
// (background_colors.cpp): SetBackgroundColor, GetBackGroundColor,
// GetFirstCellBkColor, GetNextCellBkColor and CloseCellBkColor, declared in
// dorvane.h. The letter mask is the page's binary image; the cell
// measurement keeps its own picture (not part of the page state) from the
// first cell to CloseCellBkColor.

#include "engine/frame/dorvane.h"
