#pragma once
// A page's field file with its images: SaveFldToFile and LoadFldFromFile
// (exports, engine/frame/dorvane.h), and the names of the files.
//
// For a field file P = F/B.ext the page images lie at
//   F/B.fld.rcg      rcgImage, carrying the page's working resolution in its
//                    y resolution
//   F/Image/B.bpc    layoutImage
//   F/Image/B.gpc    gimg0
//   F/Image/B.cpc    colorImage
//   F/Image/B.mpc    closedImage
// as TIFF with PackBits through the image layer. A save writes the images
// that hold pixels and removes the files of those that hold none, so the
// files always describe the page last saved.

#include <filesystem>

// The image files beside a field file.
enum FieldImageFile : int {
  kFieldImageRcg = 0,     // ".fld.rcg" beside the field file
  kFieldImageLayout = 1,  // "Image/B.bpc"
  kFieldImageGray = 2,    // "Image/B.gpc"
  kFieldImageColor = 3,   // "Image/B.cpc"
  kFieldImageClosed = 4,  // "Image/B.mpc"
  kFieldImageFiles = 5,
};

// Bits of LoadFldFromFile's missing-image mask, by FieldImageFile.
inline constexpr int kFieldImageMissingBits[kFieldImageFiles] = {1, 2, 4, 8, 8};

// The path of one image file of the field file `fieldFile`.
std::filesystem::path fieldImagePath(const std::filesystem::path& fieldFile, FieldImageFile which);
