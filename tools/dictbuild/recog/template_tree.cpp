#include "tools/dictbuild/recog/template_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>

#include "tools/dictbuild/recog/coarse_model.h"
#include "tools/dictbuild/parallel_work.h"
#include "tools/dictbuild/recog/kmeans.h"

namespace quvel::dictbuild::recog {

using kestrun::CentroidRecord;
using kestrun::CharTemplate;
using kestrun::ClusterLink;
using kestrun::kFeatureBytes;

namespace {

constexpr int kDim = static_cast<int>(kFeatureBytes);

std::uint8_t roundByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void toRows(std::span<const TrainingSample* const> samples, std::vector<float>& rows) {
  rows.resize(samples.size() * kDim);
  for (std::size_t i = 0; i < samples.size(); ++i)
    for (int j = 0; j < kDim; ++j) rows[i * kDim + j] = samples[i]->directional[j];
}

// The template of `members` at `feature`: its shape classes are those of
// its samples.
CharTemplate makeTemplate(std::uint16_t code, const float* feature, const std::vector<std::uint8_t>& masks,
                          std::uint8_t directionBit, double maskShare) {
  CharTemplate t{};
  t.code = code;
  t.shapeMask = static_cast<std::uint8_t>(directionBit | commonShapeClasses(masks, maskShare));
  for (int j = 0; j < kDim; ++j) t.feature[j] = roundByte(feature[j]);
  t.norm = kestrun::featureNorm(t.feature);
  t.param1 = t.param2 = 0.1f;
  return t;
}

std::uint64_t featureKey(const TrainingSample& s) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (std::uint8_t b : s.directional) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// The directional features that samples of more than one class share
// exactly. A box its ink fills, whatever its proportions, normalises to one
// and the same feature: every bar of a Gothic face (ー, ―, －, 一, ─)
// lands there, and so does a box-drawing glyph or a kanji whose other
// strokes a small size or a degradation lost.
std::unordered_set<std::uint64_t> sharedFeatures(std::span<const TrainingSample> samples) {
  std::vector<std::pair<std::uint64_t, std::uint16_t>> keys;
  keys.reserve(samples.size());
  for (const auto& s : samples) keys.push_back({featureKey(s), s.code});
  std::sort(keys.begin(), keys.end());
  std::unordered_set<std::uint64_t> shared;
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (keys[i].first == keys[i - 1].first && keys[i].second != keys[i - 1].second) shared.insert(keys[i].first);
  return shared;
}

// Templates of one class and orientation. Samples on a shared feature are
// taken apart first: where the class has at least `sharedShare` of its
// samples, that feature is a template of its own (a k-means centroid would
// drift off it with the class's other samples, and the bar classes, which
// the coarse list can only tell apart by their shape classes, would lose it
// to classes that reach it by accident); where it has fewer, those samples
// are a rendering that lost what tells the class apart and stay out of its
// templates.
void groupTemplates(std::span<const TrainingSample* const> group, std::uint8_t directionBit,
                    const std::unordered_set<std::uint64_t>& shared, const TemplateSettings& settings,
                    std::vector<CharTemplate>& out) {
  const std::uint16_t code = group.front()->code;
  std::map<std::uint64_t, std::vector<const TrainingSample*>> onShared;
  std::vector<const TrainingSample*> rest;
  for (const TrainingSample* s : group) {
    const std::uint64_t key = featureKey(*s);
    if (shared.count(key)) {
      onShared[key].push_back(s);
    } else {
      rest.push_back(s);
    }
  }
  int pointTemplates = 0;
  for (const auto& [key, members] : onShared) {
    if (static_cast<double>(members.size()) < settings.sharedShare * static_cast<double>(group.size()) ||
        static_cast<int>(members.size()) < settings.minSamplesPerTemplate) {
      continue;
    }
    std::vector<float> row(members.front()->directional.begin(), members.front()->directional.end());
    std::vector<std::uint8_t> masks;
    for (const TrainingSample* s : members) masks.push_back(s->shapeMask);
    out.push_back(makeTemplate(code, row.data(), masks, directionBit, settings.maskShare));
    ++pointTemplates;
  }
  // A class whose samples all lie on shared features, none of them with
  // the share, keeps k-means templates of them all.
  if (rest.empty() && pointTemplates > 0) return;
  if (rest.empty()) rest.assign(group.begin(), group.end());
  std::vector<float> rows;
  toRows(rest, rows);
  Clustering c = kMeans(rows.data(), rest.size(), kDim, 1, 0, 1);
  const int most = std::min<int>(std::max(1, settings.maxPerGroup - pointTemplates),
                                 static_cast<int>(rest.size()) / std::max(1, settings.minSamplesPerTemplate));
  for (int k = 2; k <= most && c.meanSquaredDistance > settings.splitSpread; ++k)
    c = kMeans(rows.data(), rest.size(), kDim, k, 12, 0x9E3779B9u + code);
  for (int k = 0; k < c.k; ++k) {
    std::vector<std::uint8_t> masks;
    for (std::size_t i = 0; i < rest.size(); ++i)
      if (c.assignment[i] == k) masks.push_back(rest[i]->shapeMask);
    out.push_back(makeTemplate(code, c.centroid(k), masks, directionBit, settings.maskShare));
  }
}

void toCentroid(const float* row, std::uint32_t id, CentroidRecord& out) {
  out.id = id;
  for (int j = 0; j < kDim; ++j) out.feature[j] = roundByte(row[j]);
}

// Links each child under its nearest parents among `candidates`: the nearest
// and every other within the slack factor, at most `most`.
void linkUnderNearest(const std::uint8_t* child, std::uint32_t childIndex, std::span<const std::uint32_t> candidates,
                      std::span<const CentroidRecord> parents, double slack, int most,
                      std::vector<ClusterLink>& links) {
  std::vector<std::pair<std::int32_t, std::uint32_t>> d;
  for (std::uint32_t p : candidates) d.push_back({featureDistance(child, parents[p].feature), p});
  std::sort(d.begin(), d.end());
  for (std::size_t i = 0; i < d.size() && static_cast<int>(i) < most; ++i) {
    if (i > 0 && d[i].first > d[0].first * slack) break;
    links.push_back(ClusterLink{0, 0, d[i].second, childIndex});
  }
}

std::vector<std::uint32_t> allIndexes(std::size_t n) {
  std::vector<std::uint32_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint32_t>(i);
  return v;
}

}  // namespace

std::vector<CharTemplate> buildTemplates(std::span<const TrainingSample> samples, const TemplateSettings& settings) {
  // Groups by class, vertical forms apart.
  std::map<std::pair<std::uint16_t, int>, std::vector<const TrainingSample*>> groups;
  for (const auto& s : samples) groups[{s.code, s.flags & 0x01}].push_back(&s);
  // Without a share, the shared features are not taken apart.
  const std::unordered_set<std::uint64_t> shared =
      settings.sharedShare > 0 ? sharedFeatures(samples) : std::unordered_set<std::uint64_t>{};
  std::vector<CharTemplate> out;
  for (const auto& [key, group] : groups) {
    const bool vertical = key.second != 0;
    const bool hasVertical = groups.count({key.first, 1}) != 0;
    const std::uint8_t directionBit = vertical ? 0x40 : (hasVertical ? 0x80 : 0);
    groupTemplates(group, directionBit, shared, settings, out);
  }
  return out;
}

void buildTree(CoarseSet& set, const TreeSettings& settings) {
  const std::size_t n = set.templates.size();
  std::vector<float> rows(n * kDim);
  for (std::size_t i = 0; i < n; ++i)
    for (int j = 0; j < kDim; ++j) rows[i * kDim + j] = set.templates[i].feature[j];

  const Clustering red = kMeans(rows.data(), n, kDim, settings.red, 15, 11);
  set.red.resize(red.k);
  for (int r = 0; r < red.k; ++r) toCentroid(red.centroid(r), r, set.red[r]);

  // Yellow inside each red cluster, green inside each yellow one.
  set.yellow.clear();
  set.green.clear();
  std::vector<std::uint32_t> greenOfTemplate(n);
  std::vector<std::uint32_t> yellowOfGreen;
  std::vector<std::uint32_t> redOfYellow;
  for (int r = 0; r < red.k; ++r) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < n; ++i)
      if (red.assignment[i] == r) members.push_back(i);
    std::vector<float> sub(members.size() * kDim);
    for (std::size_t i = 0; i < members.size(); ++i)
      std::copy_n(rows.data() + members[i] * kDim, kDim, sub.data() + i * kDim);
    const Clustering yellow = kMeans(sub.data(), members.size(), kDim, settings.yellowPerRed, 12, 100 + r);
    for (int y = 0; y < yellow.k; ++y) {
      const auto yid = static_cast<std::uint32_t>(set.yellow.size());
      set.yellow.emplace_back();
      toCentroid(yellow.centroid(y), yid, set.yellow.back());
      redOfYellow.push_back(r);
      std::vector<std::size_t> ym;
      for (std::size_t i = 0; i < members.size(); ++i)
        if (yellow.assignment[i] == y) ym.push_back(members[i]);
      std::vector<float> ysub(ym.size() * kDim);
      for (std::size_t i = 0; i < ym.size(); ++i) std::copy_n(rows.data() + ym[i] * kDim, kDim, ysub.data() + i * kDim);
      const int gk = static_cast<int>((ym.size() + settings.templatesPerGreen - 1) / settings.templatesPerGreen);
      const Clustering green = kMeans(ysub.data(), ym.size(), kDim, std::max(1, gk), 10, 1000 + yid);
      for (int g = 0; g < green.k; ++g) {
        const auto gid = static_cast<std::uint32_t>(set.green.size());
        set.green.emplace_back();
        toCentroid(green.centroid(g), gid, set.green.back());
        yellowOfGreen.push_back(yid);
        for (std::size_t i = 0; i < ym.size(); ++i)
          if (green.assignment[i] == g) greenOfTemplate[ym[i]] = gid;
      }
    }
  }

  // Links: each child under its own parent's level neighbours within the slack.
  set.redLinks.clear();
  set.yellowLinks.clear();
  set.greenLinks.clear();
  const auto allRed = allIndexes(set.red.size());
  for (std::uint32_t y = 0; y < set.yellow.size(); ++y)
    linkUnderNearest(set.yellow[y].feature, y, allRed, set.red, settings.linkSlack, settings.parentsConsidered,
                     set.redLinks);
  const auto allYellow = allIndexes(set.yellow.size());
  for (std::uint32_t g = 0; g < set.green.size(); ++g)
    linkUnderNearest(set.green[g].feature, g, allYellow, set.yellow, settings.linkSlack, settings.parentsConsidered,
                     set.yellowLinks);
  // Templates: the greens under the yellow parents of the template's own
  // green are the candidates.
  std::vector<std::vector<std::uint32_t>> greensOfYellow(set.yellow.size());
  for (std::uint32_t g = 0; g < set.green.size(); ++g) greensOfYellow[yellowOfGreen[g]].push_back(g);
  for (std::uint32_t t = 0; t < n; ++t) {
    const std::uint32_t own = greenOfTemplate[t];
    std::vector<std::uint32_t> candidates = greensOfYellow[yellowOfGreen[own]];
    const std::size_t before = set.greenLinks.size();
    linkUnderNearest(set.templates[t].feature, t, candidates, set.green, settings.linkSlack,
                     settings.parentsConsidered, set.greenLinks);
    const bool linkedOwn = std::any_of(set.greenLinks.begin() + static_cast<std::ptrdiff_t>(before),
                                       set.greenLinks.end(), [&](const ClusterLink& l) { return l.parent == own; });
    if (!linkedOwn) set.greenLinks.push_back(ClusterLink{0, 0, own, t});
  }
  // A yellow centroid always hangs under its own red one as well.
  for (std::uint32_t y = 0; y < set.yellow.size(); ++y) {
    const bool linked = std::any_of(set.redLinks.begin(), set.redLinks.end(), [&](const ClusterLink& l) {
      return l.child == y && l.parent == redOfYellow[y];
    });
    if (!linked) set.redLinks.push_back(ClusterLink{0, 0, redOfYellow[y], y});
  }
}

namespace {

bool classReached(const TreeModel& tree, const CoarseResult& r, const TrainingSample& s) {
  const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
  for (std::uint32_t t : r.reached) {
    const auto& tp = tree.templates[t];
    if (tp.code == s.code && templateQualifies(tp.shapeMask, s.shapeMask, exclusion)) return true;
  }
  return false;
}

TreeModel modelOf(const CoarseSet& set) {
  return makeTreeModel(set.red, set.yellow, set.green, set.templates, set.redLinks, set.yellowLinks, set.greenLinks);
}

}  // namespace

RecallFigures measureRecall(const CoarseSet& set, std::span<const TrainingSample> samples) {
  const TreeModel tree = modelOf(set);
  RecallFigures f;
  for (const auto& s : samples) {
    ++f.samples;
    if (classReached(tree, coarseSearch(tree, s.directional.data(), s.shapeMask, sampleDirection(s)), s)) ++f.reached;
  }
  return f;
}

RecallFigures repairRecall(CoarseSet& set, std::span<const TrainingSample> samples, const TreeSettings& settings) {
  std::map<std::uint16_t, std::vector<std::uint32_t>> templatesOfCode;
  for (std::uint32_t t = 0; t < set.templates.size(); ++t) templatesOfCode[set.templates[t].code].push_back(t);
  constexpr std::size_t kBlock = 4096;
  const std::size_t blocks = (samples.size() + kBlock - 1) / kBlock;
  std::size_t added = 0;
  RecallFigures f;
  for (int round = 0; round < settings.repairRounds; ++round) {
    const TreeModel tree = modelOf(set);
    // Each block of samples collects its own links and counts, so the
    // result does not depend on the threads.
    std::vector<std::vector<ClusterLink>> blockLinks(blocks);
    std::vector<std::size_t> blockReached(blocks, 0);
    runOnWorkers(static_cast<std::size_t>(workerCount(settings.threads)), blocks, [&](std::size_t, std::size_t b) {
      const std::size_t end = std::min(samples.size(), (b + 1) * kBlock);
      for (std::size_t i = b * kBlock; i < end; ++i) {
        const TrainingSample& s = samples[i];
        const CoarseResult r = coarseSearch(tree, s.directional.data(), s.shapeMask, sampleDirection(s));
        if (classReached(tree, r, s)) {
          ++blockReached[b];
          continue;
        }
        if (r.greens.empty()) continue;
        const std::uint8_t exclusion = directionExclusion(sampleDirection(s));
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        std::int64_t bestTemplate = -1;
        const auto own = templatesOfCode.find(s.code);
        if (own == templatesOfCode.end()) continue;
        for (std::uint32_t t : own->second) {
          if (!templateQualifies(set.templates[t].shapeMask, s.shapeMask, exclusion)) continue;
          const std::int32_t d = featureDistance(s.directional.data(), set.templates[t].feature);
          if (d < best) {
            best = d;
            bestTemplate = t;
          }
        }
        if (bestTemplate < 0) continue;
        // Under the best surviving greens: a glyph of another design that
        // lands near this one then finds its class too.
        const std::size_t greens = std::min<std::size_t>(r.greens.size(), std::max(1, settings.repairGreens));
        for (std::size_t g = 0; g < greens; ++g)
          blockLinks[b].push_back(ClusterLink{0, 0, r.greens[g], static_cast<std::uint32_t>(bestTemplate)});
      }
    });
    f = RecallFigures{};
    f.samples = samples.size();
    std::vector<ClusterLink> newLinks;
    for (std::size_t b = 0; b < blocks; ++b) {
      f.reached += blockReached[b];
      newLinks.insert(newLinks.end(), blockLinks[b].begin(), blockLinks[b].end());
    }
    if (f.recall() >= settings.recallTarget || newLinks.empty() || round + 1 == settings.repairRounds) break;
    std::sort(newLinks.begin(), newLinks.end(), [](const ClusterLink& a, const ClusterLink& b) {
      return std::pair(a.parent, a.child) < std::pair(b.parent, b.child);
    });
    newLinks.erase(std::unique(newLinks.begin(), newLinks.end(),
                               [](const ClusterLink& a, const ClusterLink& b) {
                                 return a.parent == b.parent && a.child == b.child;
                               }),
                   newLinks.end());
    // A link the tree already has is not added twice.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> existing;
    for (const ClusterLink& l : set.greenLinks) existing.push_back({l.parent, l.child});
    std::sort(existing.begin(), existing.end());
    for (const ClusterLink& l : newLinks) {
      if (std::binary_search(existing.begin(), existing.end(), std::pair(l.parent, l.child))) continue;
      set.greenLinks.push_back(l);
      ++added;
    }
  }
  f.linksAdded = added;
  return f;
}

}  // namespace quvel::dictbuild::recog
