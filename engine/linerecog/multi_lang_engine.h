#pragma once
// The outside multi-language engine that reads European text when its
// library lies beside the layout engine ("libdunmarl.so" in the folder of
// libdorvane). It is loaded at run time by its absolute path only, its
// entry points bound by name ("dunmarl_<ordinal>"), started once per
// process, and per page given the page image and then every European group
// of fields with a page block that tells it where to write its text cells.
// No such engine ships with this system: without its library European
// groups go to the English recogniser.
//
// Process-wide binding state: the library handle, the bound entries, the
// started flag and the settings the engine reports.

#include <array>
#include <cstdint>

#include "records/multi_lang_block.h"
#include "records/records.h"
#include "platform/imageio/cpict_info.h"

// Loads the library when it is not loaded and binds its entries. 1 when
// every required entry was bound; 0 when the library is missing or an
// entry is (the library then stays loaded: a missing entry answers -1).
int bindMultiLangEngine();
// Releases the library and clears the entries. 1 when one was loaded.
int unbindMultiLangEngine(const char* unused);
// 1 while the library is loaded.
int multiLangEngineLoaded();
// Why the library could not be loaded (UTF-8: its path and the loader's
// reason), the first time it is asked after a failed binding; null
// otherwise, so that the user is told once per process.
const char* takeMultiLangEngineMissing();

// The settings call on every call; the first call in the process also
// starts the engine with `name` and `folder`. The settings call's result
// (the start's on the first call); -1 when not bound.
int startMultiLangEngine(void* window, const char* unused, const char* name, const char* folder);

// Per page: the window, the page image, the page end. -1 when not bound.
int multiLangPageWindow(void* window);
int multiLangPageImage(const CPICT_INFO& image);
int multiLangPageEnd();

// Fills the block for the next group from the output state and the page.
void fillMultiLangBlock(MultiLangPageBlock& block, const CPICT_INFO& image, void* window);
// Adds the cells and rectangles the engine reports to the output counts,
// each cut to the room the block offered.
void takeMultiLangCounts(const MultiLangPageBlock& block, std::uint16_t offeredCells, std::uint16_t offeredRects);
// Reads one European group: the block is filled, the engine reads, its
// counts are taken. The engine's result; -1 when not bound.
int multiLangRecognizeGroup(void* window, Fld* first, int count, const CPICT_INFO& image, std::int32_t* fldCounter,
                            std::int16_t language, std::int32_t option);
