#pragma once
// The kind of a file the program opens, from its name's extension: what the
// command line, the running instance's open requests, the recent-file list
// and the main window's open paths decide their opener by.

#include <string_view>

namespace quvel::app {

// File kinds.
inline constexpr int kFileKindOther = 0;
inline constexpr int kFileKindBmp = 1;
inline constexpr int kFileKindTiff = 2;          // .tif, .tiff
inline constexpr int kFileKindPdf = 10;
inline constexpr int kFileKindJpeg = 11;         // .jpg, .jpe, .jpeg
inline constexpr int kFileKindPng = 12;
inline constexpr int kFileKindOcrDocument = 20;  // .quv, .qve
inline constexpr int kFileKindDocuWorks = 30;    // .xdw

// The kind of `path` (UTF-8) by the extension of its file name (from the
// last dot after the last "/" or "\"), compared without case; kFileKindOther
// for any other extension or none.
int GetFileKind(std::string_view path);

// True for the kinds the image opener takes (BMP, TIFF, JPEG, PNG).
bool isImageFileKind(int kind);

}  // namespace quvel::app
