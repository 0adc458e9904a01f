// Fuzz driver of the learning exchange parser (parseLearnExchange). The
// input is a whole exchange file. The stored form is exact, so an accepted
// exchange must serialise back to the input byte for byte; its links must
// name its templates.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/base/byte_order.h"
#include "platform/brennick/learn_exchange.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quvel::brennick;
  using quvel::fuzz::fuzzCheck;
  const std::span<const std::uint8_t> input(data, size);
  LearnExchange exchange;
  if (parseLearnExchange(input, exchange) != 1) {
    fuzzCheck(exchange.templates.empty() && exchange.links.empty() && exchange.strings.empty(),
              "a refused exchange kept records");
    return 0;
  }
  fuzzCheck(exchange.templates.size() % kTemplateRecordSize == 0 && exchange.links.size() % kLinkRecordSize == 0,
            "partial records");
  const std::size_t templates = exchange.templates.size() / kTemplateRecordSize;
  for (std::size_t at = 0; at < exchange.links.size(); at += kLinkRecordSize)
    fuzzCheck(quvel::readLe32(exchange.links.data() + at + kLinkChildOffset) < templates,
              "a link names no template");
  const std::vector<std::uint8_t> again = serialiseLearnExchange(exchange);
  fuzzCheck(std::equal(again.begin(), again.end(), input.begin(), input.end()),
            "an exchange does not write back as read");
  return 0;
}
