// ocr_document_seeds: writes the seeds of the OCR document file reader and
// of the font subsetting into FOLDER/ocr_document/ and FOLDER/font_subset/,
// from the program's own writers.

#include <cstdio>
#include <exception>
#include <string>

#include "fuzz/seeds/font_subset_seeds.h"
#include "fuzz/seeds/ocr_document_seeds.h"
#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const quvel::fuzz::SeedWriter seeds(argv[1]);
    quvel::fuzz::writeOcrDocumentSeeds(seeds);
    quvel::fuzz::writeFontSubsetSeeds(seeds);
    std::fprintf(stderr, "ocr_document_seeds: %d seeds in %s\n", seeds.count(), argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ocr_document_seeds: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
