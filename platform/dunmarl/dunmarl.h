#pragma once
// dunmarl, the multi-language engine: European text read by Tesseract with
// Debian's language data, loaded by the layout engine at run time from its
// own folder (libdunmarl.so beside libdorvane.so) and bound by name.
//
// The entries are named "dunmarl_<n>" after the engine's entry numbers:
//   2 start, 3 end of the Western mode, 4 the page's window, 5 page end,
//   6 read a group of fields, 7 settings, 8 and 9 the character input
//   window (not available), 10 the display font (not available), 11 the
//   font block, 13 the error-display option, 70 the page image.
// The engine calls them on one thread, one call at a time.
//
// Language data: Tesseract's, from $TESSDATA_PREFIX when set, else Debian's
// folder. The language code of a group (1 English, 1002.. the program's
// European languages, languages.h) chooses the data; a language whose data
// is missing cannot be read: its fields keep their markers and no text, and
// a message names the Debian package that holds the data, once per language.
// Letters are written as bytes of the language's code page
// (platform/base/language_code_page.h), in text cells with negative
// rectangle indices, as the engine writes European text.

#include <cstdint>

#include "records/multi_lang_block.h"
#include "records/records.h"
#include "platform/base/export.h"

// Starts the engine; name and folder are the caller's (the user data
// folder). 0.
QUVEL_C_EXPORT int dunmarl_2(void* window, std::int16_t language, int zero, std::int16_t q, std::int16_t p,
                             const char* name, const char* folder);
// Ends the Western mode: the readers are closed until the next group. 0.
QUVEL_C_EXPORT int dunmarl_3(void);
// The window of the page to come. 0.
QUVEL_C_EXPORT int dunmarl_4(void* window);
// The page ends: its image is let go. 0.
QUVEL_C_EXPORT int dunmarl_5(void);
// Reads `count` fields from `first`: text cells and rectangles go where
// the block says, within the room it offers; their numbers come back at
// block->freeCells and block->freeRects; *fldCounter rises once per field.
// 0 done (also for a language that cannot be read); -1 without a page
// image, a block or a counter.
QUVEL_C_EXPORT int dunmarl_6(void* window, Fld* first, int count, MultiLangPageBlock* block,
                             std::int32_t* fldCounter, std::int16_t language, std::int32_t option);
// The settings: language setting, value, P, Q and O are all 0; the
// settings buffer, whose size the call does not give, is left alone. 0.
QUVEL_C_EXPORT int dunmarl_7(int zero, std::int16_t* language, std::int32_t* value, std::int16_t* p,
                             std::int16_t* q, char* buffer, std::int16_t* o);
// The character input window and the display font: not available, -1.
QUVEL_C_EXPORT int dunmarl_8(void);
QUVEL_C_EXPORT int dunmarl_9(void);
QUVEL_C_EXPORT int dunmarl_10(void);
// The 60-byte font block: accepted and not used. 0.
QUVEL_C_EXPORT int dunmarl_11(std::uint8_t* block);
// The error-display option: kept, not used.
QUVEL_C_EXPORT void dunmarl_13(std::int16_t option);
// The page image: 1-bit pixels, rows of width / 8 bytes (MSB leftmost,
// 1 = black), width a multiple of 8, height rows, resolution in dpi. The
// pixels stay the caller's until the page end. 0, or -1 for a bad image.
QUVEL_C_EXPORT int dunmarl_70(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                              std::int32_t resolution);
