#pragma once
// The page image work files: each page's image as a PackBits TIFF, with its
// ruled lines beside it in a ".drw" file of the same name.
//
// The ".drw" file (little-endian): i16 record count n, then n records of 14
// bytes as the layout engine hands them out (NativeKeisenData: i16 x1, y1,
// x2, y2, flag, u16 attribute, i16 orientation), horizontal lines first.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/global_memory.h"

namespace quvel::app {

// The ".drw" path of a work image: its extension replaced by ".drw".
std::string drwPathOf(const std::string& imagePath);

// Saves the packed bitmap in `dib` to `path` as a TIFF with PackBits
// compression; with `withLines` set, also writes the engine's ruled lines to
// the ".drw" file beside it, whatever the image save gave. 1 when the TIFF
// was saved, else 0.
int SavePageImageFile(GHandle dib, const std::string& path, int withLines);

// Loads the image file `path` into a new block stored in *dib (what *dib
// held before is not freed: the caller keeps it); with `withLines` set, also
// hands the ".drw" file beside it to the engine (a missing or unreadable one
// leaves the engine's lines as they were). 1; 0 when the image cannot be
// loaded or converted (*dib untouched).
int LoadPageImageFile(GHandle* dib, const std::string& path, int withLines);

// Writes the engine's current ruled lines to `path`, replacing the file
// whole. 1, or 0 when the file cannot be written.
int WriteDrwFile(const std::string& path);

// Hands the ruled lines of the ".drw" file `path` to the engine, which
// replaces its own by them: 1 when the file could be read, 0 when not. A
// count of 0 empties the engine's lines; a negative count, or a file too
// short for one, leaves them as they were; a file shorter than its count
// gives the records it holds, no more.
int ReadDrwFile(const std::string& path);

// What a ".drw" file holds: the records' bytes (whole records only, at most
// as many as the count says) and their number. False, nothing set, for a
// file too short for its count field or with a negative count.
bool parseDrwFile(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& records, int& count);

}  // namespace quvel::app
