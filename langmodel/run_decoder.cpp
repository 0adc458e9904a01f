#include "langmodel/run_decoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/cp932.h"

namespace quvel::langmodel {

namespace {

constexpr double kLn10 = 2.302585092994046;
// Word edges starting at one position, at most.
constexpr std::size_t kMaxWordEdges = 64;
// The least likelihood an open end gives the text's going on (a model
// that is sure of the end after two words).
constexpr double kLeastGoingOn = 1e-6;

struct State {
  int a = -1, b = -1;  // word indexes of the last two characters
  double score = 0;
  int fromPosition = -1, fromState = -1;
  int edge = 0;  // >= 0: candidate index at the previous position; < 0: -(word edge + 1)
};

struct WordEdge {
  std::vector<int> picks;  // candidate index at each covered position
};

// Every lexicon word the candidates of positions start.. can spell.
void collectWordEdges(const std::vector<Position>& run, const std::vector<std::vector<std::uint16_t>>& codes,
                      const WordLexicon& lexicon, std::size_t start, std::size_t lo, std::size_t hi,
                      std::vector<int>& picks, std::vector<WordEdge>& out) {
  const std::size_t depth = picks.size();
  if (out.size() >= kMaxWordEdges || start + depth >= run.size() || depth >= lexicon.longest()) return;
  for (std::size_t k = 0; k < run[start + depth].size() && out.size() < kMaxWordEdges; ++k) {
    std::size_t l = lo, h = hi;
    if (!lexicon.narrow(l, h, depth, codes[start + depth][k])) continue;
    picks.push_back(static_cast<int>(k));
    if (depth + 1 >= 2 && lexicon.length(l) == depth + 1) out.push_back({picks});
    collectWordEdges(run, codes, lexicon, start, l, h, picks, out);
    picks.pop_back();
  }
}

void relax(std::vector<State>& states, const State& s) {
  for (State& t : states)
    if (t.a == s.a && t.b == s.b) {
      if (s.score > t.score) t = s;
      return;
    }
  states.push_back(s);
}

// The model's log10 likelihood of the run's end after the words a, b: the
// text's end, or at an open end the likelier of the end and the text going
// on (one less the end's likelihood).
double endLogProb(const NgramModel& model, int a, int b, int edge, RunEnd end) {
  const double ends = model.logProb(a, b, edge);
  if (end == RunEnd::Edge) return ends;
  const double goesOn = std::log10(std::max(kLeastGoingOn, 1.0 - std::pow(10.0, ends)));
  return std::max(ends, goesOn);
}

void prune(std::vector<State>& states, int beam) {
  if (static_cast<int>(states.size()) <= beam) return;
  std::nth_element(states.begin(), states.begin() + beam, states.end(),
                   [](const State& x, const State& y) { return x.score > y.score; });
  states.resize(static_cast<std::size_t>(beam));
}

}  // namespace

std::uint16_t modelCode(std::uint16_t code) {
  if (code > 0x20 && code < 0x7F) return unicodeToSjisCode(char32_t(code) - 0x21 + 0xFF01);
  return code;
}

std::vector<int> decodeRun(const std::vector<Position>& run, const NgramModel& model, const WordLexicon* lexicon,
                           const DecodeOptions& options, RunStart start, RunEnd end) {
  const std::size_t n = run.size();
  std::vector<int> chosen(n, 0);
  if (n == 0) return chosen;
  const NgramSettings& s = model.settings();
  const double lmWeight = double(s.lmWeight) * kLn10;
  std::vector<std::vector<std::uint16_t>> codes(n);
  std::vector<std::vector<int>> words(n);
  for (std::size_t i = 0; i < n; ++i)
    for (const Candidate& c : run[i]) {
      codes[i].push_back(modelCode(c.code));
      words[i].push_back(model.wordOf(codes[i].back()));
    }
  const bool useWords = options.useLexicon && lexicon != nullptr && lexicon->size() > 0 && s.wordBonus > 0;

  std::vector<std::vector<State>> states(n + 1);
  std::vector<std::vector<WordEdge>> edges(n);
  const int edge = model.wordOf(kRunEdge);
  states[0].push_back(State{edge, edge, 0.0, -1, -1, 0});
  // No word (-1) before an open start: the model backs off to the
  // characters' own likelihood.
  if (start == RunStart::Open) states[0].push_back(State{-1, -1, 0.0, -1, -1, 0});
  for (std::size_t i = 0; i < n; ++i) {
    prune(states[i], options.beam);
    if (useWords) {
      std::vector<int> picks;
      collectWordEdges(run, codes, *lexicon, i, 0, lexicon->size(), picks, edges[i]);
    }
    for (std::size_t si = 0; si < states[i].size(); ++si) {
      const State& from = states[i][si];
      const NgramModel::History history = model.history(from.a, from.b);
      for (std::size_t k = 0; k < run[i].size(); ++k) {
        const int c = words[i][k];
        State t{from.b, c, from.score + run[i][k].score + lmWeight * model.logProb(history, c),
                static_cast<int>(i), static_cast<int>(si), static_cast<int>(k)};
        relax(states[i + 1], t);
      }
      for (std::size_t e = 0; e < edges[i].size(); ++e) {
        const WordEdge& w = edges[i][e];
        State t{from.a, from.b, from.score, static_cast<int>(i), static_cast<int>(si), -static_cast<int>(e) - 1};
        for (std::size_t j = 0; j < w.picks.size(); ++j) {
          const auto k = static_cast<std::size_t>(w.picks[j]);
          const int c = words[i + j][k];
          t.score += run[i + j][k].score + lmWeight * model.logProb(t.a, t.b, c) + s.wordBonus;
          t.a = t.b;
          t.b = c;
        }
        relax(states[i + w.picks.size()], t);
      }
    }
  }
  // The run's end is a character of the model too.
  int best = -1;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (std::size_t si = 0; si < states[n].size(); ++si) {
    const State& t = states[n][si];
    const double score = t.score + lmWeight * endLogProb(model, t.a, t.b, edge, end);
    if (score > bestScore) {
      bestScore = score;
      best = static_cast<int>(si);
    }
  }
  // Back along the chosen edges.
  std::size_t position = n;
  while (best >= 0 && position > 0) {
    const State& t = states[position][static_cast<std::size_t>(best)];
    const auto from = static_cast<std::size_t>(t.fromPosition);
    if (t.edge >= 0) {
      chosen[from] = t.edge;
    } else {
      const WordEdge& w = edges[from][static_cast<std::size_t>(-t.edge - 1)];
      for (std::size_t j = 0; j < w.picks.size(); ++j) chosen[from + j] = w.picks[j];
    }
    best = t.fromState;
    position = from;
  }
  return chosen;
}

}  // namespace quvel::langmodel
