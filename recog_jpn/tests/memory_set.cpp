/*
 * Turns a DictionarySetImage into the tables of a DictionarySet in memory. Centroids are copied
 * level by level, and each level's size sets how many parents the index of the links below it
 * covers. System and user green links are gathered into one list with a parallel list of offsets,
 * then sorted and indexed together. The fine dictionary and feature tables come last. A failed
 * step throws and leaves the set partly filled, so a test should drop it then.
 */
#include "recog_jpn/tests/memory_set.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/brennick/brennick.h"
#include "recog_jpn/cluster_tree.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun::testing {

namespace {

template <typename T>
void copyInto(const std::vector<T>& from, alloc::AllocArray<T>& to) {
  if (!to.allocate(from.size())) throw std::runtime_error("out of memory");
  std::copy(from.begin(), from.end(), to.begin());
}

void buildLinkTable(const std::vector<ClusterLink>& links, std::size_t parentCount, LinkTable& out) {
  // One entry more than the links, for the end mark that closes the list; count leaves the mark
  // out.
  if (!out.links.allocate(links.size() + 1)) throw std::runtime_error("out of memory");
  std::copy(links.begin(), links.end(), out.links.begin());
  out.links[links.size()] = kLinkEndMark;
  out.count = links.size();
  // The sort must come before the index, which records where each parent's links start. Both work
  // on the first count entries, so the end mark keeps its place at the end.
  sortLinksByParent(out.links.span().first(out.count));
  if (!buildParentIndex(out.links.span().first(out.count), parentCount, out.parentIndex))
    throw std::runtime_error("out of memory");
}

void check(std::int16_t status, const char* what) {
  if (status != kRcgOk) throw std::runtime_error(std::string("cannot build ") + what);
}

}  // namespace

void buildMemorySet(const DictionarySetImage& f, DictionarySet& s) {
  copyInto(f.red, s.red);
  copyInto(f.yellow, s.yellow);
  copyInto(f.green, s.green);
  buildLinkTable(f.redLinks, f.red.size(), s.redLinks);
  buildLinkTable(f.yellowLinks, f.yellow.size(), s.yellowLinks);
  copyInto(f.templates, s.templates);
  for (auto& t : s.templates) applyTemplateLoadFixes(t);
  if (!s.templateTaken.allocate(s.templates.size()) || !s.reachedTemplates.allocate(s.templates.size() + 1))
    throw std::runtime_error("out of memory");

  // System green links, then the user's with children counted in the
  // learning table.
  std::vector<ClusterLink> green = f.greenLinks;
  // Runs parallel to green: entry i belongs to link i, so both lists must grow together. A user
  // link gets its byte position in a packed list of user links; the third one gets 2 *
  // kClusterLinkSize.
  std::vector<std::uint32_t> offsets(green.size(), kSystemLinkOffset);
  if (f.writeUser) {
    copyInto(f.user.templates, s.learning.templates);
    if (!s.learning.selection.allocate(f.user.templates.size())) throw std::runtime_error("out of memory");
    s.learning.attached = s.learning.userAttached = true;
    for (std::size_t i = 0; i < f.user.links.size(); ++i) {
      green.push_back(f.user.links[i]);
      offsets.push_back(static_cast<std::uint32_t>(i * kClusterLinkSize));
    }
  }
  GreenLinkTable& g = s.greenLinks;
  if (!g.links.allocate(green.size() + 1)) throw std::runtime_error("out of memory");
  std::copy(green.begin(), green.end(), g.links.begin());
  g.links[green.size()] = kLinkEndMark;
  g.count = green.size();
  copyInto(offsets, g.offsets);
  check(sortAndIndexGreenLinks(s), "green links");

  // Static, so the tables outlive this call; each later build works on the same two arrays.
  static std::array<std::uint8_t, 65536> widthRates, heightRates;
  const SizeRateTables rates{std::span<std::uint8_t, 65536>(widthRates), std::span<std::uint8_t, 65536>(heightRates)};
  check(parseFineDictionary(fineDictionaryBytes(f.fine), s.fine, rates), "fine dictionary");
  check(buildFeatureTables(s.features), "feature tables");
  s.charAttrFlags = getCharAttrFlagTable();
}

// The bound is ignored and the whole length summed. A byte pair adds at most 255 * 255 = 65025, so
// the 32-bit sum cannot overflow below 66052 bytes.
std::uint32_t fullByteDistance(const std::uint8_t* a, const std::uint8_t* b, std::int32_t length, std::uint32_t) {
  std::uint32_t sum = 0;
  for (std::int32_t i = 0; i < length; ++i) {
    const std::int32_t d = std::int32_t{a[i]} - b[i];
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

float fullFloatDistance(const float* a, const float* b, std::int32_t length, float) {
  float sum = 0;
  for (std::int32_t i = 0; i < length; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

BoxContext openContext(std::uint32_t engineMode, std::uint8_t shapeMask, std::int32_t directionMask) {
  // Static because the context keeps a bare pointer to it, which must stay valid after the return.
  static const std::array<std::uint8_t, 65536> allowAll = [] {
    std::array<std::uint8_t, 65536> m;
    m.fill(1);
    return m;
  }();
  BoxContext ctx;
  ctx.shapeMask = shapeMask;
  ctx.exclusionMask = directionExclusionMask(directionMask);
  ctx.smallBox = true;
  ctx.kindMap = allowAll.data();
  ctx.attributeFlags = nullptr;
  ctx.engineMode = engineMode;
  ctx.byteDistance = fullByteDistance;
  ctx.floatDistance = fullFloatDistance;
  return ctx;
}

CharTemplate templateWithFirst(std::uint16_t code, std::uint8_t value, std::uint8_t first) {
  CharTemplate t = fixtureTemplate(code, value);
  t.feature[0] = first;
  t.norm = 0.0f;  // the load fixes compute it
  return t;
}

}  // namespace quvel::kestrun::testing
