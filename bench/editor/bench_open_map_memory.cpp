// The memory of the map before, kept for the next map or given back to the
// system after every opening, side by side in one run: ten openings of a
// cap-sized map (181×181, all seven layers drawn in every cell) one after
// another, as a map maker opens map after map. Each repetition reports the
// time of one opening (real time, over the ten), faults_per_opening, the
// minor page faults of one opening (what giving the memory back costs is
// these faults times the machine's price of one: BM_FreshPages), and
// held_MiB, the resident memory once the ten are done. Run the two ways
// interleaved, with the price beside them:
//   tilesmith_bench --benchmark_filter='TenOpenings|BM_FreshPages'
//                   --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include "bench_fixture.h"
#include "page_faults.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Freed = tilesmith::Main::FreedMapMemory;

void TenOpenings(benchmark::State& state)
{
    const Freed way = state.range(0) ? Freed::GivenBack : Freed::Kept;
    const QString path = benchfx::MapFile(181, true);
    tilesmith::Main::SetFreedMapMemory(way);
    for (auto _ : state) {
        const long faults = MinorFaultsSoFar();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i) {
            if (!benchfx::main().OpenMapFile(path)) {
                state.SkipWithError("open failed");
                break;
            }
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        state.counters["ms_per_opening"] = took.count() / 10;
        state.counters["faults_per_opening"] = static_cast<double>(MinorFaultsSoFar() - faults) / 10;
        state.counters["held_MiB"] = benchfx::ResidentMiB();
    }
    tilesmith::Main::SetFreedMapMemory(Freed::Kept);
    state.SetLabel(way == Freed::Kept ? "kept" : "given back every time");
}

BENCHMARK(TenOpenings)->ArgName("given_back")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
