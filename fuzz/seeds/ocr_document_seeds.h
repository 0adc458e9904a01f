#pragma once
// Seeds of the OCR document file reader: files written by the program's own
// writer from a small work folder.

#include "fuzz/seeds/seed_writer.h"

namespace quvel::fuzz {

void writeOcrDocumentSeeds(const SeedWriter& seeds);

}  // namespace quvel::fuzz
