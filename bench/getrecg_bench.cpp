// GetRecg on an A4 page at 300 dpi with Japanese paragraphs (10.5 point)
// and a picture, drawn by the dictionary builder's renderer and laid out by
// GetLayout from a text area and a picture area before every reading (the
// layout is not timed). Argument: the recogniser's engine mode, 2 (fine
// classification when the coarse result is ambiguous) or 3 (with the
// classifier library's second opinion). Counter: characters read per
// second. Target: 3,000 characters/s or more in mode 2 on one core.
// Needs the generated dictionary set ($QUVEL_DATA_DIR, or share/quvel
// beside the build) and the IPA Gothic face.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/engine_session.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "recog_jpn/kestrun.h"

namespace {

namespace rp = recognitionpage;

void BM_GetRecg(benchmark::State& state) {
  const auto face = benchsession::gothicFaceOrSkip(state);
  if (!face) return;
  benchsession::EngineSession session("getrecg-bench");
  if (!session.openedOrSkip(state)) return;
  SetRcgEngin(static_cast<std::uint32_t>(state.range(0)));
  rp::Page page;
  rp::renderPage(*face, page);
  rp::Reading reading;
  std::int64_t characters = 0;
  for (auto _ : state) {
    if (!benchsession::layOutAndRead(state, page, reading)) break;
    state.PauseTiming();
    characters += reading.characters();
    state.ResumeTiming();
  }
  state.counters["chars_per_s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
  state.counters["chars_per_page"] = static_cast<double>(characters) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_GetRecg)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
