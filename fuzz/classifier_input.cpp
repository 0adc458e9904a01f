/*
 * Converts between one flat byte string and the sizes and leading bytes of three files, where
 * decoding takes input of any length and caps the sizes, while encoding writes the same layout
 * without applying the cap.
 */
#include "fuzz/classifier_input.h"

#include <algorithm>

#include "platform/base/byte_order.h"

namespace quvel::fuzz {

ClassifierInput decodeClassifierInput(std::span<const std::uint8_t> input) {
  // Missing bytes read as zeros.
  std::vector<std::uint8_t> fixed(kClassifierCharTableOffset, 0);
  // Copies at most the 28 fixed bytes, so the reads below stay in range even for empty input.
  std::copy_n(input.begin(), std::min(input.size(), fixed.size()), fixed.begin());
  ClassifierInput files;
  auto size = [&](std::size_t field) {
    return std::min<std::uint64_t>(readLe32(fixed.data() + kClassifierSizesOffset + 4 * field), kClassifierMaxFileSize);
  };
  files.goldSize = size(0);
  files.subspaceSize = size(1);
  files.charTableSize = size(2);
  files.goldHead.assign(fixed.begin() + kClassifierGoldHeadOffset, fixed.end());
  if (input.size() > kClassifierCharTableOffset)
    files.charTableHead.assign(input.begin() + kClassifierCharTableOffset, input.end());
  return files;
}

std::vector<std::uint8_t> encodeClassifierInput(const ClassifierInput& files) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u32(static_cast<std::uint32_t>(files.goldSize));
  w.u32(static_cast<std::uint32_t>(files.subspaceSize));
  w.u32(static_cast<std::uint32_t>(files.charTableSize));
  std::vector<std::uint8_t> head(files.goldHead);
  // Pads or cuts to exactly 16 bytes, so that the character table starts at offset 28, where
  // decoding looks for it.
  head.resize(kClassifierGoldHeadSize, 0);
  w.bytes(head);
  w.bytes(files.charTableHead);
  return out;
}

}  // namespace quvel::fuzz
