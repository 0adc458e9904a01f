// The learning exchange file.

#include "platform/brennick/learn_exchange.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/byte_order.h"
#include "platform/brennick/feature_version.h"
#include "platform/brennick/file_io.h"
#include "platform/brennick/pseudo_codes.h"
#include "platform/brennick/statuses.h"

namespace quvel::brennick {

namespace {

constexpr char kMagic[4] = {'Q', 'V', 'L', 'X'};
// Header fields.
constexpr std::size_t kOffFormat = 4;
constexpr std::size_t kOffReserved = 6;
constexpr std::size_t kOffFeatureVersion = 8;
constexpr std::size_t kOffTemplates = 12;
constexpr std::size_t kOffLinks = 16;
constexpr std::size_t kOffStrings = 20;
constexpr std::size_t kOffReserved2 = 24;

constexpr std::size_t kMaxExchangeBytes = kExchangeHeaderSize + kMaxLearnTemplates * kTemplateRecordSize +
                                          kMaxLearnLinks * kLinkRecordSize + kPseudoCodeLast * kPseudoEntrySize;

std::uint8_t* templateAt(std::vector<std::uint8_t>& t, std::size_t i) { return t.data() + i * kTemplateRecordSize; }

bool isLivePseudoTemplate(const std::uint8_t* t) {
  return (t[kTemplateFlagByteOffset] & kTemplatePseudoCode) != 0 &&
         (readLe32(t + kTemplateFlagsOffset) & kTemplateDeleted) == 0;
}

bool linksReachTemplates(const std::vector<std::uint8_t>& links, std::size_t templateCount) {
  for (std::size_t i = 0; i < links.size(); i += kLinkRecordSize) {
    if (readLe32(links.data() + i + kLinkChildOffset) >= templateCount) return false;
  }
  return true;
}

const PseudoCodeEntry* findString(const std::vector<PseudoCodeEntry>& strings, std::uint16_t code) {
  const auto it = std::find_if(strings.begin(), strings.end(), [&](const PseudoCodeEntry& e) { return e.code == code; });
  return it != strings.end() ? &*it : nullptr;
}

// The user files as an exchange; -121, -123 or 1.
std::int16_t packUserFiles(const char* templatePath, const char* indexPath, LearnExchange& out) {
  std::int16_t status = detail::readWholeFile(templatePath, kMaxLearnTemplates * kTemplateRecordSize, out.templates);
  if (status != kBrennickOk) return status;
  status = detail::readWholeFile(indexPath, kMaxLearnLinks * kLinkRecordSize, out.links);
  if (status != kBrennickOk) return status;
  if (out.templates.size() % kTemplateRecordSize != 0 || out.links.size() % kLinkRecordSize != 0 ||
      !linksReachTemplates(out.links, out.templates.size() / kTemplateRecordSize)) {
    return kBrennickMalformed;
  }
  out.featureVersion = kFeatureVersion;
  for (std::size_t i = 0; i < out.templates.size() / kTemplateRecordSize; ++i) {
    std::uint8_t* t = templateAt(out.templates, i);
    if (!isLivePseudoTemplate(t)) continue;
    const std::uint16_t code = readLe16(t + kTemplateCodeOffset);
    if (findString(out.strings, code) != nullptr) continue;
    const PseudoCodeEntry* e = findCommonPseudoCode(code);
    if (e != nullptr) {
      out.strings.push_back(*e);
    } else {
      // Nothing can tell what it stood for: it travels as a deleted pattern.
      writeLe32(t + kTemplateFlagsOffset, readLe32(t + kTemplateFlagsOffset) | kTemplateDeleted);
    }
  }
  return kBrennickOk;
}

// Gives the live pseudo-code templates the codes of the loaded table.
std::int16_t renumberPseudoCodes(LearnExchange& exchange, std::int16_t maxLength) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> renumbered;  // exchange code -> local code
  for (const PseudoCodeEntry& e : exchange.strings) {
    std::uint16_t codes[kPseudoMaxCodes] = {};
    std::copy_n(e.codes.begin(), e.length, codes);
    const std::uint16_t local = getPseudoCode(codes, maxLength);
    if (local == kNoPseudoCode) return kBrennickNoPseudoCode;
    renumbered.emplace_back(e.code, local);
  }
  for (std::size_t i = 0; i < exchange.templates.size() / kTemplateRecordSize; ++i) {
    std::uint8_t* t = templateAt(exchange.templates, i);
    if (!isLivePseudoTemplate(t)) continue;
    const std::uint16_t code = readLe16(t + kTemplateCodeOffset);
    for (const auto& [from, to] : renumbered) {
      if (from == code) writeLe16(t + kTemplateCodeOffset, to);
    }
  }
  return kBrennickOk;
}

}  // namespace

std::vector<std::uint8_t> serialiseLearnExchange(const LearnExchange& x) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kExchangeHeaderSize + x.templates.size() + x.links.size() + x.strings.size() * kPseudoEntrySize);
  ByteWriter w(bytes);
  for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
  w.u16(kExchangeFormatVersion);
  w.u16(0);
  w.u32(x.featureVersion);
  w.u32(static_cast<std::uint32_t>(x.templates.size() / kTemplateRecordSize));
  w.u32(static_cast<std::uint32_t>(x.links.size() / kLinkRecordSize));
  w.u32(static_cast<std::uint32_t>(x.strings.size()));
  w.u32(0);
  w.bytes(x.templates);
  w.bytes(x.links);
  for (const PseudoCodeEntry& e : x.strings) appendPseudoEntry(bytes, e);
  return bytes;
}

std::int16_t parseLearnExchange(std::span<const std::uint8_t> bytes, LearnExchange& out) {
  out = LearnExchange{};
  if (bytes.size() < kExchangeHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0 ||
      readLe16(bytes.data() + kOffFormat) != kExchangeFormatVersion || readLe16(bytes.data() + kOffReserved) != 0 ||
      readLe32(bytes.data() + kOffReserved2) != 0) {
    return kBrennickMalformed;
  }
  const std::uint32_t t = readLe32(bytes.data() + kOffTemplates);
  const std::uint32_t l = readLe32(bytes.data() + kOffLinks);
  const std::uint32_t s = readLe32(bytes.data() + kOffStrings);
  // The counts are checked against their limits and the bytes present
  // before anything is sized by them.
  if (t > kMaxLearnTemplates || l > kMaxLearnLinks || s > kPseudoCodeLast ||
      bytes.size() != kExchangeHeaderSize + t * kTemplateRecordSize + l * kLinkRecordSize + s * kPseudoEntrySize) {
    return kBrennickMalformed;
  }
  LearnExchange x;
  x.featureVersion = readLe32(bytes.data() + kOffFeatureVersion);
  const std::uint8_t* p = bytes.data() + kExchangeHeaderSize;
  x.templates.assign(p, p + t * kTemplateRecordSize);
  p += t * kTemplateRecordSize;
  x.links.assign(p, p + l * kLinkRecordSize);
  p += l * kLinkRecordSize;
  for (std::uint32_t i = 0; i < s; ++i, p += kPseudoEntrySize) {
    const PseudoCodeEntry e = readPseudoEntry(p);
    if (!isValidPseudoEntry(e) || findString(x.strings, e.code) != nullptr) return kBrennickMalformed;
    x.strings.push_back(e);
  }
  if (!linksReachTemplates(x.links, t)) return kBrennickMalformed;
  for (std::uint32_t i = 0; i < t; ++i) {
    const std::uint8_t* tp = templateAt(x.templates, i);
    if (isLivePseudoTemplate(tp) && findString(x.strings, readLe16(tp + kTemplateCodeOffset)) == nullptr) {
      return kBrennickMalformed;
    }
  }
  out = std::move(x);
  return kBrennickOk;
}

}  // namespace quvel::brennick

using namespace quvel::brennick;

std::int16_t exportUserLearnDic(const char* templatePath, const char* indexPath, const char* exchangePath,
                                std::int16_t /*maxLength*/) {
  if (templatePath == nullptr || indexPath == nullptr || exchangePath == nullptr) return kBrennickFailed;
  try {
    LearnExchange exchange;
    const std::int16_t status = packUserFiles(templatePath, indexPath, exchange);
    if (status != kBrennickOk) return status;
    return detail::replaceFile(exchangePath, serialiseLearnExchange(exchange)) ? kBrennickOk : kBrennickCannotOpen;
  } catch (const std::bad_alloc&) {
    return kBrennickNoMemory;
  }
}

std::int16_t importUserLearnDic(const char* templatePath, const char* indexPath, const char* exchangePath,
                                std::int16_t maxLength) {
  if (templatePath == nullptr || indexPath == nullptr || exchangePath == nullptr) return kBrennickFailed;
  try {
    std::vector<std::uint8_t> bytes;
    std::int16_t status = detail::readWholeFile(exchangePath, kMaxExchangeBytes, bytes);
    if (status != kBrennickOk) return status;
    LearnExchange exchange;
    status = parseLearnExchange(bytes, exchange);
    if (status != kBrennickOk) return status;
    // Templates of other feature code would be compared with features they
    // were never made from.
    if (exchange.featureVersion != kFeatureVersion) return kBrennickMalformed;
    status = renumberPseudoCodes(exchange, maxLength);
    if (status != kBrennickOk) return status;
    // Both files are written in full before either replaces its target.
    detail::PendingFile templates, index;
    if (!templates.write(templatePath, exchange.templates) || !index.write(indexPath, exchange.links) ||
        !templates.commit() || !index.commit()) {
      return kBrennickCannotOpen;
    }
    return kBrennickOk;
  } catch (const std::bad_alloc&) {
    return kBrennickNoMemory;
  }
}
